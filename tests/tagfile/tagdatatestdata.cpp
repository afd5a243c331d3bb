/*
 * Builds fixtures for the tag data tests. Hex turns spaced hex text into bytes. ImageBuilder
 * appends fields to a byte vector little-endian, each method returning the builder so that fields
 * chain in file order. Tag, List and Table assemble in-memory tables, and ExampleTable and
 * ExampleBytes pair one table with a hand-written image. PatchU32 lets a test write an offset
 * after the section it points at has been appended and its position is known from Size.
 */
#include "tagfile/tagdatatestdata.h"

#include <stdexcept>

namespace tagfiletest {

Bytes Hex(std::string_view text) {
    Bytes out;
    // high is -1 while no digit of the current byte has been seen; otherwise it holds the first
    // digit, waiting for its partner.
    int high = -1;
    for (const char c : text) {
        int nibble = -1;
        if (c >= '0' && c <= '9') nibble = c - '0';
        if (c >= 'A' && c <= 'F') nibble = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') nibble = c - 'a' + 10;
        // Any non-hex character, spaces included, is skipped, so digits pair across gaps: "5 4"
        // sets high to 5, skips the space, then gives 5*16+4 = 0x54, the same as "54".
        if (nibble < 0) continue;
        if (high < 0) {
            high = nibble;
        } else {
            out.push_back(static_cast<std::uint8_t>(high * 16 + nibble));
            high = -1;
        }
    }
    // A leftover first digit means the text had an odd digit count; it throws rather than guess
    // the missing digit.
    if (high >= 0) throw std::invalid_argument("odd number of hex digits");
    return out;
}

ImageBuilder& ImageBuilder::U8(std::uint32_t value) {
    // The cast keeps only the low 8 bits, which the wider writers rely on when they pass shifted
    // values.
    bytes_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

ImageBuilder& ImageBuilder::U16(std::uint32_t value) {
    // Low byte first: U16(0xABCD) appends CD, then the shift hands AB to the second U8.
    return U8(value).U8(value >> 8);
}

ImageBuilder& ImageBuilder::U32(std::uint32_t value) {
    // Composed from two U16 calls, U32(0x78ABCDEF) appends EF CD AB 78.
    return U16(value).U16(value >> 16);
}

ImageBuilder& ImageBuilder::Entry(std::u16string_view units) {
    // The count is in char16_t code units, not characters, so a surrogate pair counts as 2.
    U16(static_cast<std::uint32_t>(units.size()));
    for (const char16_t unit : units) U16(unit);
    return *this;
}

ImageBuilder& ImageBuilder::Header(std::uint32_t listCount, std::uint32_t lists, std::uint32_t tags,
                                   std::uint32_t strings, std::uint32_t version) {
    // Writes 2 + 2 + 4 * 4 = 20 bytes, so a section placed right after the header starts at offset
    // 20.
    return U16(0x4D54).U16(version).U32(listCount).U32(lists).U32(tags).U32(strings);
}

ImageBuilder& ImageBuilder::ListRecord(std::uint32_t name, std::uint32_t channel, std::uint32_t sourcePath,
                                       std::uint32_t segment, std::uint32_t timeHigh, std::uint32_t timeLow,
                                       std::uint32_t tagCount) {
    // A fixed 4+1+1+2+4*5 = 28-byte record: zero-filled fields surround the channel byte, and the
    // 64-bit source time is written as two 32-bit halves, high first.
    return U32(name)
        .U8(0)
        .U8(channel)
        .U16(0)
        .U32(sourcePath)
        .U32(segment)
        .U32(timeHigh)
        .U32(timeLow)
        .U32(tagCount);
}

ImageBuilder& ImageBuilder::TagRecord(std::uint32_t name, std::uint32_t dataType, std::uint32_t dim1,
                                      std::uint32_t dim2, std::uint32_t dim3, std::uint32_t comment) {
    // A fixed 24-byte record: the data type takes 16 bits and is followed by a zero 16-bit field,
    // then three dimensions and the comment index.
    return U32(name).U16(dataType).U16(0).U32(dim1).U32(dim2).U32(dim3).U32(comment);
}

ImageBuilder& ImageBuilder::PatchU32(std::size_t offset, std::uint32_t value) {
    // Writes low byte first into bytes already appended; at() throws std::out_of_range if the four
    // bytes reach past the end, and the image never grows.
    for (std::size_t i = 0; i < 4; ++i) bytes_.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
    return *this;
}

devodi2::TagInfo Tag(std::wstring name, std::int32_t dataType, std::vector<std::int32_t> dimensions,
                     std::wstring comment) {
    devodi2::TagInfo tag;
    tag.name = std::move(name);
    tag.dataType = dataType;
    tag.dimensions = std::move(dimensions);
    tag.comment = std::move(comment);
    return tag;
}

devodi2::TagListInfo List(std::wstring name, std::int32_t channel, std::wstring sourcePath,
                          std::wstring segment, std::uint64_t sourceTime,
                          std::vector<devodi2::TagInfo> tags) {
    devodi2::TagListInfo list;
    list.name = std::move(name);
    list.channel = channel;
    list.sourcePath = std::move(sourcePath);
    list.segment = std::move(segment);
    list.sourceTime = sourceTime;
    list.tags = std::move(tags);
    return list;
}

devodi2::TagListInfoTable Table(std::vector<devodi2::TagListInfo> lists) {
    devodi2::TagListInfoTable table;
    // Lists are appended in vector order, so the table's order matches the argument's.
    for (auto& list : lists) table.Append(std::move(list));
    return table;
}

devodi2::TagListInfoTable ExampleTable() {
    // One list holding one tag with a single dimension of 10, and a source time that fills both
    // 32-bit halves.
    return Table({List(L"Tags", 1, L"a.csv", L"", 0x01D2345678ABCDEFull, {Tag(L"Motor", 151, {10})})});
}

Bytes ExampleBytes() {
    // Literal bytes grouped as the trailing comments label them: header, list record, tag record,
    // three string entries and a closing zero field.
    return Hex(
        "54 4D 03 00 01 00 00 00 14 00 00 00 30 00 00 00 48 00 00 00"  // header
        "00 00 00 00 00 01 00 00 01 00 00 00 FF FF FF FF"              // list: name, channel, path, segment
        "56 34 D2 01 EF CD AB 78 01 00 00 00"                          // source time high, low; tag count
        "02 00 00 00 97 00 00 00 0A 00 00 00 00 00 00 00 00 00 00 00 FF FF FF FF"  // tag Motor
        "04 00 54 00 61 00 67 00 73 00"                                            // Tags
        "05 00 61 00 2E 00 63 00 73 00 76 00"                                      // a.csv
        "05 00 4D 00 6F 00 74 00 6F 00 72 00"                                      // Motor
        "00 00 00 00");
}

}  // namespace tagfiletest
