#include "tagfile/tagstringpool.h"

#include <algorithm>

#include "platform/text/text.h"
#include "registry/tagtext.h"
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

std::uint32_t CTagStringPool::InternStored(std::string_view stored) {
    if (stored.empty()) return tagdata::kEmptyText;
    scratch_.clear();
    AppendTagTextAsUtf16(stored.substr(0, std::min(stored.find('\0'), stored.size())), scratch_);
    if (scratch_.empty()) return tagdata::kEmptyText;
    return InternScratch();
}

std::uint32_t CTagStringPool::InternScratch() {
    CutToEntryLength(scratch_);

    const std::uint32_t hash = FullHash(scratch_);
    const std::size_t mask = index_.size() - 1;
    std::size_t slot = SlotOf(hash);
    for (; index_[slot] != 0; slot = (slot + 1) & mask) {
        const std::uint32_t index = index_[slot] - 1;
        if (hashes_[index] == hash && entries_[index] == scratch_) return index;
    }
    const auto index = static_cast<std::uint32_t>(entries_.size());
    index_[slot] = index + 1;
    buckets_[hash % kBucketCount].push_back(index);
    hashes_.push_back(hash);
    entries_.push_back(scratch_);
    if (entries_.size() * 2 > index_.size()) GrowIndex();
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
    for (std::uint32_t index = 0; index < entries_.size(); ++index) {
        std::size_t slot = SlotOf(hashes_[index]);
        while (index_[slot] != 0) slot = (slot + 1) & mask;
        index_[slot] = index + 1;
    }
}

const std::u16string* CTagStringPool::GetString(std::uint32_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
}

}  // namespace devodi2
