#include "listrules/listorder.h"

#include <algorithm>
#include <cwctype>
#include <limits>

namespace devodi2 {
namespace {

// The next token of text from pos on: leading delimiters are skipped, the token runs up to the next
// delimiter, and pos moves past that delimiter. An empty token once the text is used up.
std::wstring NextToken(const std::wstring& text, std::size_t& pos, wchar_t delimiter) {
    while (pos < text.size() && text[pos] == delimiter) ++pos;
    if (pos >= text.size()) return {};
    const std::size_t end = std::min(text.find(delimiter, pos), text.size());
    std::wstring token = text.substr(pos, end - pos);
    pos = end < text.size() ? end + 1 : end;
    return token;
}

// Leading white space, an optional sign and the digits that follow; no digits give 0. Values
// beyond the 32-bit range saturate.
std::int64_t DecimalValue(const std::wstring& text) {
    std::size_t i = 0;
    while (i < text.size() && std::iswspace(static_cast<std::wint_t>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-')) negative = text[i++] == L'-';
    std::int64_t value = 0;
    constexpr std::int64_t kLimit = static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i) {
        value = std::min(value * 10 + (text[i] - L'0'), kLimit);
    }
    if (negative) return -value;
    return std::min<std::int64_t>(value, std::numeric_limits<std::int32_t>::max());
}

bool IsDefaultStation(const std::wstring& token) {
    return token.size() == 2 && std::towupper(static_cast<std::wint_t>(token[0])) == L'F' &&
           std::towupper(static_cast<std::wint_t>(token[1])) == L'F';
}

}  // namespace

std::pair<std::int64_t, std::int64_t> SegmentSortKey(const std::wstring& segment) {
    if (segment.empty()) return {0, 0};
    std::size_t pos = 0;
    const std::wstring first = NextToken(segment, pos, L'-');
    const std::wstring second = NextToken(segment, pos, L'/');
    const std::int64_t a = first.empty() ? 0 : DecimalValue(first);
    const std::int64_t b = second.empty() || IsDefaultStation(second) ? 0 : DecimalValue(second) + 1;
    return {a, b};
}

std::tuple<std::int32_t, std::int64_t, std::int64_t> ListOrderKey(std::int32_t channel,
                                                                  const std::wstring& segment) {
    const auto [a, b] = SegmentSortKey(segment);
    return {channel, a, b};
}

}  // namespace devodi2
