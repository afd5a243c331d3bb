#pragma once

// Layout constants of the tag data file: a 20-byte header, then list records, tag records and a
// pool of UTF-16 texts. Every integer is little-endian.

#include <cstddef>
#include <cstdint>

namespace devodi2::tagdata {

constexpr std::uint32_t kMagic = 0x4D54;  // the bytes "T", "M"
constexpr std::uint32_t kVersion = 3;

constexpr std::uint32_t kHeaderSize = 20;
constexpr std::uint32_t kListRecordSize = 28;
constexpr std::uint32_t kTagRecordSize = 24;

// A string index that stands for the empty text; empty texts are never pooled.
constexpr std::uint32_t kEmptyText = 0xFFFFFFFF;
// The longest text an entry's 16-bit length field can describe, in UTF-16 code units.
constexpr std::size_t kMaxTextUnits = 0xFFFF;
// Only this many dimensions of a tag are stored.
constexpr std::size_t kStoredDimensions = 3;

}  // namespace devodi2::tagdata
