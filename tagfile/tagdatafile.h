#pragma once

// Writing the tag-list table to a tag data file and rebuilding it from one. The exports
// TagDataFileWriteW and TagDataFileReadW run these on the process-wide table; tagctl and the tests
// call them directly to learn why something failed.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "registry/taglistinfotable.h"
#include "platform/fileapi/filereplace.h"

namespace devodi2 {

class CTagDataBuffer;
class CTagDataReader;

enum TagDataWriteStatus {
    write_ok,
    write_nothing,  // the table has no list: no file is created and an existing one is left alone
    write_failed,   // the file could not be written; the previous file, if any, is intact
};

struct TagDataWriteResult {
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
    read_damaged,              // a record count is larger than the file can hold; see ReadTagDataImage
};

struct TagDataReadResult {
    TagDataReadStatus status = read_ok;
    int error = 0;
    std::int64_t value = 0;     // the version, or the damaged count
    std::size_t listIndex = 0;  // for read_damaged: the list whose tag count is damaged (the lists
                                // before it were kept), or the list count when that is damaged
    bool listCountDamaged = false;

    // Whether the file was a tag data file that could be read (possibly damaged).
    bool IsTagDataFile() const { return status == read_ok || status == read_damaged; }
    std::string Description() const;
};

// The complete file image of a table with at least one list (an empty table gives a header alone,
// which the writer never saves).
void EncodeTagDataImage(const TagListInfoTable& table, CTagDataBuffer& image);
std::vector<std::uint8_t> EncodeTagDataImage(const TagListInfoTable& table);

TagDataWriteResult WriteTagDataFile(const std::wstring& path, const TagListInfoTable& table);

// Empties the table, then rebuilds it from the image read by the main cursor.
TagDataReadResult ReadTagDataImage(CTagDataReader& image, TagListInfoTable& table);
TagDataReadResult ReadTagDataImage(std::vector<std::uint8_t> bytes, TagListInfoTable& table);

// Empties the table in every case, then rebuilds it from the file.
TagDataReadResult ReadTagDataFile(const std::wstring& path, TagListInfoTable& table);

}  // namespace devodi2
