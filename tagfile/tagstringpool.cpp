#include "tagfile/tagstringpool.h"

#include "platform/text/text.h"
#include "tagfile/tagdataformat.h"

namespace devodi2 {
namespace {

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

CTagStringPool::CTagStringPool() : buckets_(kBucketCount) {}

std::uint32_t CTagStringPool::Intern(const wchar_t* text) {
    if (text == nullptr || *text == L'\0') return tagdata::kEmptyText;
    std::u16string units = text::ToUtf16(text);
    CutToEntryLength(units);

    std::vector<std::uint32_t>& bucket = buckets_[HashBucket(units)];
    for (const std::uint32_t index : bucket) {
        if (entries_[index] == units) return index;
    }
    const auto index = static_cast<std::uint32_t>(entries_.size());
    bucket.push_back(index);
    entries_.push_back(std::move(units));
    return index;
}

std::uint32_t CTagStringPool::HashBucket(std::u16string_view units) {
    std::uint32_t h = 0;
    for (const char16_t unit : units) h = h * 137u + unit;
    return static_cast<std::uint32_t>(h % kBucketCount);
}

const std::u16string* CTagStringPool::GetString(std::uint32_t index) const {
    return index < entries_.size() ? &entries_[index] : nullptr;
}

}  // namespace devodi2
