#pragma once

// The caller's previous tag name, split into the tag's name and its subscripts, so that the
// browser can select that tag or array element again.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace devodi2 {

struct ParsedTagName {
    std::wstring baseName;
    std::vector<int> subscripts;

    bool operator==(const ParsedTagName&) const = default;
};

// Accepts a name alone ("Motor1") or a name followed by bracketed, comma-separated decimal
// subscripts ("Speeds[2,5]", "Motor1 [ 3 ]"); what follows the closing bracket is ignored. Blanks
// and tabs separate tokens; "[", "]" and "," are tokens of their own. A subscript is "0", a digit
// 1-9 followed by digits, or "-" followed by digits (a lone "-" is 0), and must fit an int. A name is
// any other word. Nothing for every other text ("", "Motor 1", "Motor1[3", "Motor1[x]").
std::optional<ParsedTagName> ParseTagName(std::wstring_view text);

}  // namespace devodi2
