#include "tagfile/tagstringpool.h"

#include <algorithm>

#include "platform/memory/hugepages.h"
#include "platform/text/tagtext.h"
#include "platform/text/text.h"
#include "tagfile/tagdataformat.h"

namespace devodi2 {
namespace {

constexpr unsigned kInitialIndexBits = 10;

bool IsHighSurrogate(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLowSurrogate(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Keeps the length field of an entry truthful: an over-long text is cut, never a pair in two.
void CutToEntryLength(std::u16string& units) {
    if (units.size() <= tagdata::kMaxTextUnits) return;
    std::size_t keep = tagdata::kMaxTextUnits;
    if (IsHighSurrogate(units[keep - 1]) && IsLowSurrogate(units[keep])) --keep;
    units.resize(keep);
}

}  // namespace

CTagStringPool::CTagStringPool()
    : buckets_(kBucketCount), index_(std::size_t{1} << kInitialIndexBits), indexBits_(kInitialIndexBits) {}

std::uint32_t CTagStringPool::Intern(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') return tagdata::kEmptyText;
    scratch_.clear();
    text::AppendUtf16(text, scratch_);
    return InternScratch();
}

// Stored texts that are ASCII, as PLC tag names and most comments are, are their own UTF-16 code
// units byte for byte: they are hashed and compared where they lie, and only a new entry is widened.
// Any other text goes through its UTF-16 form.
// Stored texts that are ASCII, as PLC tag names and most comments are, are their own UTF-16 code
// units byte for byte: they are hashed and compared where they lie and copied once, into a new entry.
// Any other text goes through its UTF-16 form.
std::uint32_t CTagStringPool::InternStored(std::string_view stored) {
    stored = stored.substr(0, std::min(stored.find('\0'), stored.size()));
    if (stored.empty()) return tagdata::kEmptyText;
    if (stored.size() <= tagdata::kMaxTextUnits) {
        std::uint32_t hash = 0;
        unsigned char high = 0;
        for (const char byte : stored) {
            const auto unit = static_cast<unsigned char>(byte);
            hash = hash * 137u + unit;
            high |= unit;
        }
        if (high < 0x80) {
            const std::basic_string_view<unsigned char> units(
                reinterpret_cast<const unsigned char*>(stored.data()), stored.size());
            const std::size_t slot = Find(hash, units);
            if (index_[slot] != 0) return index_[slot] - 1;
            return Add(hash, slot, units);
        }
    }
    scratch_.clear();
    AppendTagTextAsUtf16(stored, scratch_);
    if (scratch_.empty()) return tagdata::kEmptyText;
    return InternScratch();
}

std::uint32_t CTagStringPool::InternScratch() {
    CutToEntryLength(scratch_);
    const std::uint32_t hash = FullHash(scratch_);
    const std::size_t slot = Find(hash, scratch_);
    if (index_[slot] != 0) return index_[slot] - 1;
    return Add(hash, slot, scratch_);
}

void CTagStringPool::ReserveEntryBytes(std::size_t bytes) {
    bytes_.reserve(bytes_.size() + bytes);
    memory::AdviseHugePages(bytes_.data(), bytes_.capacity());
}

std::vector<std::uint8_t> CTagStringPool::TakeEntryBytes() {
    std::vector<std::uint8_t> bytes = std::move(bytes_);
    *this = CTagStringPool();
    return bytes;
}

std::size_t CTagStringPool::UnitsAt(std::size_t start) const {
    return bytes_[start] | std::size_t{bytes_[start + 1]} << 8;
}

template <typename Units>
std::size_t CTagStringPool::Find(std::uint32_t hash, const Units& text) const {
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = SlotOf(hash);
    for (; index_[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint32_t index = index_[slot] - 1;
        if (hashes_[index] != hash || UnitsAt(starts_[index]) != text.size()) continue;
        const std::uint8_t* unit = bytes_.data() + starts_[index] + 2;
        std::size_t i = 0;
        for (; i < text.size(); ++i, unit += 2) {
            if ((unit[0] | unit[1] << 8) != text[i]) break;
        }
        if (i == text.size()) break;
    }
    return slot;
}

template <typename Units>
std::uint32_t CTagStringPool::Add(std::uint32_t hash, std::size_t freeSlot, const Units& text) {
    const auto index = static_cast<std::uint32_t>(starts_.size());
    const std::size_t start = bytes_.size();
    // Appended a block at a time (the room is reserved ahead): sizing the vector first would clear
    // every byte before it is written.
    std::uint8_t block[512];
    std::size_t filled = 0;
    block[filled++] = static_cast<std::uint8_t>(text.size());
    block[filled++] = static_cast<std::uint8_t>(text.size() >> 8);
    for (const auto unit : text) {
        if (filled == sizeof block) {
            bytes_.insert(bytes_.end(), block, block + filled);
            filled = 0;
        }
        block[filled++] = static_cast<std::uint8_t>(unit);
        block[filled++] = static_cast<std::uint8_t>(unit >> 8);
    }
    bytes_.insert(bytes_.end(), block, block + filled);
    starts_.push_back(start);
    index_[freeSlot] = index + 1;
    buckets_[hash % kBucketCount].push_back(index);
    hashes_.push_back(hash);
    if (starts_.size() * 2 > index_.size()) GrowIndex();
    return index;
}

std::uint32_t CTagStringPool::FullHash(std::u16string_view units) {
    std::uint32_t h = 0;
    for (const char16_t unit : units) h = h * 137u + unit;
    return h;
}

std::uint32_t CTagStringPool::HashBucket(std::u16string_view units) {
    return static_cast<std::uint32_t>(FullHash(units) % kBucketCount);
}

// The hash's bits are spread over the index by a multiplication (texts that differ in their last
// unit differ in the low bits of the hash only).
std::size_t CTagStringPool::SlotOf(std::uint32_t hash) const {
    return static_cast<std::size_t>((std::uint64_t{hash} * 0x9E3779B97F4A7C15ull) >> (64 - indexBits_));
}

void CTagStringPool::GrowIndex() {
    ++indexBits_;
    index_.assign(std::size_t{1} << indexBits_, 0);
    const std::size_t mask = index_.size() - 1;
    for (std::uint32_t index = 0; index < hashes_.size(); ++index) {
        std::size_t slot = SlotOf(hashes_[index]);
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = index + 1;
    }
}

std::optional<std::u16string> CTagStringPool::GetString(std::uint32_t index) const {
    if (index >= starts_.size()) return std::nullopt;
    const std::size_t start = starts_[index];
    std::u16string units(UnitsAt(start), u'\0');
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i] = static_cast<char16_t>(bytes_[start + 2 + 2 * i] | bytes_[start + 3 + 2 * i] << 8);
    return units;
}

std::vector<std::u16string> CTagStringPool::Entries() const {
    std::vector<std::u16string> entries;
    entries.reserve(Count());
    for (std::uint32_t index = 0; index < Count(); ++index) entries.push_back(*GetString(index));
    return entries;
}

}  // namespace devodi2
