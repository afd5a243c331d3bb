#pragma once

// Character rules on bytes of ASCII-based text, for the readers of files and catalogs.

#include <string_view>

namespace text {

// The text without the given characters at either end. Each format says which count as space.
constexpr std::string_view Trim(std::string_view text, std::string_view space) {
    const auto first = text.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

// The value of a hex digit of either case, or -1.
constexpr int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace text
