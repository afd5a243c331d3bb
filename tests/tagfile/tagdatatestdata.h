#pragma once

// Small fixtures for the tag data file tests: tables built inline and byte images assembled field by field.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace tagfiletest {

using Bytes = std::vector<std::uint8_t>;

// "54 4D 03 00" -> bytes; spaces and line breaks are ignored.
Bytes Hex(std::string_view text);

// Assembles an image little-endian, field by field.
class ImageBuilder {
public:
    ImageBuilder& U8(std::uint32_t value);
    ImageBuilder& U16(std::uint32_t value);
    ImageBuilder& U32(std::uint32_t value);
    // One string entry: its length in code units, then the units.
    ImageBuilder& Entry(std::u16string_view units);
    // A header with the version, list count and three section offsets.
    ImageBuilder& Header(std::uint32_t listCount, std::uint32_t lists, std::uint32_t tags,
                         std::uint32_t strings, std::uint32_t version = 3);
    ImageBuilder& ListRecord(std::uint32_t name, std::uint32_t channel, std::uint32_t sourcePath,
                             std::uint32_t segment, std::uint32_t timeHigh, std::uint32_t timeLow,
                             std::uint32_t tagCount);
    ImageBuilder& TagRecord(std::uint32_t name, std::uint32_t dataType, std::uint32_t dim1,
                            std::uint32_t dim2, std::uint32_t dim3, std::uint32_t comment);
    // Overwrites 4 bytes at offset (for fixing up offsets and counts afterwards).
    ImageBuilder& PatchU32(std::size_t offset, std::uint32_t value);

    std::size_t Size() const { return bytes_.size(); }
    const Bytes& Get() const { return bytes_; }

private:
    Bytes bytes_;
};

devodi2::TagInfo Tag(std::wstring name, std::int32_t dataType, std::vector<std::int32_t> dimensions = {},
                     std::wstring comment = {});
devodi2::TagListInfo List(std::wstring name, std::int32_t channel, std::wstring sourcePath,
                          std::wstring segment, std::uint64_t sourceTime,
                          std::vector<devodi2::TagInfo> tags = {});
devodi2::TagListInfoTable Table(std::vector<devodi2::TagListInfo> lists);

// The table of the documented example: list Tags on channel 1 from a.csv with the tag Motor, DINT[10].
devodi2::TagListInfoTable ExampleTable();
// Its 110 bytes.
Bytes ExampleBytes();

using testsupport::CaseLabel;

}  // namespace tagfiletest
