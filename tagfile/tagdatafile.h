#pragma once

// Writing the tag-list table to a tag data file and rebuilding it from one. The exports
// TagDataFileWriteW and TagDataFileReadW run these on the process-wide table; tagctl and the tests
// call them directly to learn why something failed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fileapi/filereplace.h"
#include "registry/taglistinfotable.h"

namespace devodi2 {

class CTagDataBuffer;
class CTagDataReader;

enum TagDataWriteStatus {
    write_ok,
    write_nothing,  // the table has no list: no file is created and an existing one is left alone
    write_failed,   // the file could not be written; the previous file, if any, is intact
};

struct [[nodiscard]] TagDataWriteResult {
    TagDataWriteStatus status = write_ok;
    fileapi::FileReplaceResult file;  // the failed step when status is write_failed

    std::string Description() const;
};

enum TagDataReadStatus {
    read_ok,
    read_cannot_open,          // error holds errno
    read_cannot_read,          // a read failed; error holds errno
    read_not_tag_data,         // wrong magic
    read_unsupported_version,  // value holds the version
    read_refused,              // not read at all: not a regular file, or too large; reason says why
    read_damaged,              // see damage; what could be read is in the table
};

enum TagDataDamage {
    damage_none,
    damage_list_count,      // larger than the file can hold; no list was read
    damage_tag_count,       // of list listIndex, larger than the file can hold; the lists before it were read
    damage_text_volume,     // the tags' texts of list listIndex add up to more than ListTextLimit allows
    damage_file_texts,      // the texts up to list listIndex take more than the file's size allows
    damage_string_section,  // cut short or without its end marker; every list was read
};

struct [[nodiscard]] TagDataReadResult {
    TagDataReadStatus status = read_ok;
    int error = 0;
    std::int64_t value = 0;     // the version, the damaged count, or the text limit
    std::size_t listIndex = 0;  // for a damaged tag count or text volume: the list where reading
                                // stopped (the lists before it were kept)
    TagDataDamage damage = damage_none;
    std::string
        reason;  // for read_cannot_open, read_cannot_read and read_refused: the whole-file read's words

    // Whether the file was a tag data file that could be read (possibly damaged).
    bool IsTagDataFile() const { return status == read_ok || status == read_damaged; }
    std::string Description() const;
};

// The complete file image of a table with at least one list (an empty table gives a header alone,
// which the writer never saves).
void EncodeTagDataImage(const TagListInfoTable& table, CTagDataBuffer& image);
std::vector<std::uint8_t> EncodeTagDataImage(const TagListInfoTable& table);

TagDataWriteResult WriteTagDataFile(const std::wstring& path, const TagListInfoTable& table);

// How many characters the texts of the tags and lists read from a file may add up to: a tag data file
// stores each distinct text once, and every record that uses it gets its own copy, so a small file
// could otherwise make the table hold gigabytes. 64 characters per byte of the file, and 16 Mi more,
// are far above what real tables reach (200,000 tags that all share a 300-character comment take
// 61 M characters from a 9 MB file, a tenth of the limit's ratio part alone), and three times what a
// list within labelservice::ListTextLimit takes from its own tag records (24 bytes a tag). Each list's
// tags are held to that limit too: it bounds what one list takes and is the limit the import applies.
std::uint64_t TagDataTextLimit(std::size_t fileBytes);

// Empties the table, then rebuilds it from the image read by the main cursor.
TagDataReadResult ReadTagDataImage(CTagDataReader& image, TagListInfoTable& table);
TagDataReadResult ReadTagDataImage(std::vector<std::uint8_t> bytes, TagListInfoTable& table);

// Empties the table in every case, then rebuilds it from the file.
TagDataReadResult ReadTagDataFile(const std::wstring& path, TagListInfoTable& table);

}  // namespace devodi2
