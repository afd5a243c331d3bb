/*
 * Builds grid row texts by appending digits straight into wide strings: type words with dimension
 * lists, bracketed subscripts cut at 256 characters, and a line count for comment row heights.
 */
#include "browser/tagrowtext.h"

namespace devodi2 {

namespace {

constexpr std::size_t kMaxSubscriptsText = 256;
constexpr std::size_t kMaxLineRead = 255;

// Decimal digits without the C library's wide formatting, which dominates a million-row fill.
void AppendDecimal(std::wstring& out, std::int32_t value) {
    wchar_t digits[12];
    wchar_t* end = digits + 12;
    wchar_t* at = end;
    // Negating in unsigned arithmetic keeps the lowest int32 correct: -2147483648 becomes
    // magnitude 2147483648, ten digits plus the sign within the 12 slots.
    std::uint32_t magnitude =
        value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        *--at = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--at = L'-';
    out.append(at, end);
}

void AppendList(std::wstring& out, const std::vector<std::int32_t>& values) {
    out += L'[';
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i > 0) out += L',';
        AppendDecimal(out, values[i]);
    }
    out += L']';
}

}  // namespace

std::wstring FormatTypeText(int code, const std::vector<std::int32_t>& dimensions) {
    std::wstring text(TypeWord(code));
    if (!dimensions.empty()) AppendList(text, dimensions);
    return text;
}

std::wstring FormatSubscripts(const ArrayElementCursor& cursor) {
    if (cursor.counters.empty()) return {};
    std::wstring text;
    AppendList(text, cursor.counters);
    // The cut may drop the closing bracket of a very long subscript list.
    if (text.size() > kMaxSubscriptsText) text.resize(kMaxSubscriptsText);
    return text;
}

int CommentLineCount(std::wstring_view comment) {
    if (comment.empty()) return 1;
    int lines = 0;
    std::size_t at = 0;
    // A trailing line feed adds no line: "ab\ncd" counts 2, but "ab\n" counts 1, since the loop
    // ends once at reaches the size.
    while (at < comment.size()) {
        const std::size_t end = comment.find(L'\n', at);
        const std::size_t length = (end == std::wstring_view::npos ? comment.size() : end) - at;
        ++lines;
        if (length > kMaxLineRead) break;
        if (end == std::wstring_view::npos) break;
        at = end + 1;
    }
    return lines;
}

}  // namespace devodi2
