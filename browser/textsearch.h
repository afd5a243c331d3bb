#pragma once

// The text match of the tag browser's search: case-blind substring search over the first 160
// characters of a cell.

#include <string>
#include <string_view>

namespace devodi2 {

inline constexpr std::size_t kSearchTextLimit = 160;

// The first 160 characters in lower case (Unicode case mapping, whatever the process locale).
std::wstring SearchFolded(std::wstring_view text);
// Whether a cell text matches a pattern made by SearchFolded; an empty cell never matches.
bool CellMatches(std::wstring_view cell, std::wstring_view foldedPattern);

}  // namespace devodi2
