#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileapi/wholefile.h"
#include "platform/memory/hugepages.h"

namespace devodi2 {

// A cursor over a tag data file's bytes in memory. The main cursor owns the image; a section cursor,
// made by OpenSection, reads the same image from the section's offset and must not outlive the main
// cursor. Reading past the end never fails: missing bytes read as 0 and the position stays put.
class CTagDataReader {
public:
    CTagDataReader() = default;
    explicit CTagDataReader(std::vector<std::uint8_t> image);
    CTagDataReader(const CTagDataReader&) = delete;
    CTagDataReader& operator=(const CTagDataReader&) = delete;

    // How a tag data file is read: a regular file of at most 4 GiB (its offsets are 32-bit) that
    // begins with the magic.
    static const fileapi::ReadRule& FileRule();

    // Reads the file into the image and starts over at position 0. On failure the image is empty, so
    // nothing half-read is decoded. Where the sections lie as a writer lays them out (the string
    // section last, every list and tag record before it), the string section, most of a file, is
    // not held: LoadStringTable decodes it from the file in steps.
    fileapi::WholeFileResult LoadFromFile(const std::wstring& path);
    // The bytes of the file (or image) the cursor reads, held or not.
    std::uint64_t FileBytes() const { return opened_.IsOpen() ? opened_.Size() : source_.size(); }

    // An unsigned value of width bytes, least significant first.
    std::uint32_t ReadUInt(unsigned width);

    // Reads a 4-byte offset; null when it is 0 (section absent), else a cursor at that offset.
    std::unique_ptr<CTagDataReader> OpenSection();

    // Reads string entries (a 16-bit length, then that many UTF-16 code units) from the section
    // cursor into this cursor's string table, up to the first length of 0. Surrogate pairs are
    // joined; an unpaired surrogate is kept as it is.
    // Returns false when the section ends inside an entry or before its end marker (the entries read
    // are kept all the same, an entry cut short completed with zero units).
    bool LoadStringTable(CTagDataReader& section);
    // The entry at the index, or the empty text for any index not below the entry count.
    std::wstring GetString(std::uint32_t index) const;
    // The same in the form a tag list stores its texts (platform/text/tagtext.h), and its wide characters.
    std::string_view StoredString(std::uint32_t index) const;
    std::size_t StringChars(std::uint32_t index) const;
    std::size_t StringCount() const { return chars_.size(); }

    std::size_t Position() const { return position_; }
    // Bytes between the position and the end of the image.
    std::size_t Remaining() const { return position_ < source_.size() ? source_.size() - position_ : 0; }

private:
    CTagDataReader(std::span<const std::uint8_t> source, std::size_t position);
    void ReserveStringTable(const CTagDataReader& section);
    // Whether the image read so far holds the header and every list and tag record before the string
    // section, so that the section can be decoded from the file.
    bool StringSectionIsLast() const;
    // One entry from the image's cursor, or from the file in steps; `whole` turns false at a cut.
    template <typename Source>
    bool LoadStrings(Source& source);

    std::vector<std::uint8_t> image_;       // the main cursor's own bytes, when given as a vector
    fileapi::WholeFile file_;               // or when read from a file
    fileapi::CheckedFile opened_;           // the file whose string section is decoded from it
    std::size_t streamFrom_ = 0;            // where that section starts
    std::span<const std::uint8_t> source_;  // the bytes this cursor reads
    std::size_t position_ = 0;
    // The string table: the entries' stored forms one after the other, where each starts (and one
    // more: where the last ends) and its wide characters. A file of a million tags holds millions of
    // entries: their starts and counts grow in huge pages where the system has them.
    std::string texts_;
    std::vector<std::size_t, memory::HugePageAllocator<std::size_t>> starts_;
    std::vector<std::uint32_t, memory::HugePageAllocator<std::uint32_t>> chars_;
};

}  // namespace devodi2
