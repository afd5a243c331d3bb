#pragma once

// Typing in the tag browser's grid jumps to a tag by the start of its name: letters typed in quick
// succession make one prefix, a pause starts a new one, and the same letter typed again moves on to
// the next tag starting with it.

#include <cstdint>
#include <string>
#include <string_view>

namespace devodi2 {

class TypeAhead {
public:
    explicit TypeAhead(std::int64_t pauseMs) : pauseMs_(pauseMs) {}

    // Text typed at a time in milliseconds; returns the prefix to look for now.
    const std::wstring& Type(std::wstring_view typed, std::int64_t nowMs);
    // Whether the search includes the current row (the prefix grew) or starts after it.
    bool FromCurrentRow() const { return fromCurrent_; }

private:
    std::int64_t pauseMs_;
    std::int64_t lastMs_ = 0;
    std::wstring typed_;
    std::wstring lookFor_;
    bool fromCurrent_ = false;
};

// Whether a name cell of the grid (SEGMENT::Name) names a tag whose name starts with prefix, case-blind.
// Element rows ([0,1]) name no tag.
bool TagNameStartsWith(std::wstring_view cell, std::wstring_view prefix);

}  // namespace devodi2
