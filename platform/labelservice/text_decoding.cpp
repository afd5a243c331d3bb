#include "platform/labelservice/text_decoding.h"

#include <array>

namespace labelservice {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks the unassigned bytes.
constexpr std::array<char16_t, 32> kWindows1252High{
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178'};

int HexValue(wchar_t c) {
    if (c >= L'0' && c <= L'9') return c - L'0';
    if (c >= L'a' && c <= L'f') return c - L'a' + 10;
    if (c >= L'A' && c <= L'F') return c - L'A' + 10;
    return -1;
}

// The value of `count` hex digits at `at`, or -1.
long HexRun(std::wstring_view text, std::size_t at, std::size_t count) {
    if (at + count > text.size()) return -1;
    long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = HexValue(text[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

std::string_view StripUtf8Bom(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
}

std::wstring FromWindows1252(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        if (value >= 0x80 && value < 0xA0 && kWindows1252High[value - 0x80] != 0) {
            out += static_cast<wchar_t>(kWindows1252High[value - 0x80]);
        } else {
            out += static_cast<wchar_t>(value);
        }
    }
    return out;
}

std::wstring DecodeDollarEscapes(std::wstring_view text) {
    if (text.find_first_of(L"$\r") == std::wstring_view::npos) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const wchar_t c = text[i];
        if (c != L'$' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const wchar_t next = text[i + 1];
        if (const long wide = HexRun(text, i + 1, 4); wide >= 0) {
            if (wide != 0) out += static_cast<wchar_t>(wide);  // a NUL would cut the text short
            i += 4;
            continue;
        }
        if (const long narrow = HexRun(text, i + 1, 2); narrow >= 0) {
            if (narrow != 0) out += static_cast<wchar_t>(narrow);
            i += 2;
            continue;
        }
        switch (next) {
            case L'N':
            case L'n':
            case L'L':
            case L'l':
                out += L'\n';
                break;
            case L'R':
            case L'r':
                out += L'\r';
                break;
            case L'T':
            case L't':
                out += L'\t';
                break;
            case L'P':
            case L'p':
                out += L'\f';
                break;
            case L'Q':
            case L'q':
            case L'"':
                out += L'"';
                break;
            case L'\'':
                out += L'\'';
                break;
            case L'$':
                out += L'$';
                break;
            default:
                out += L'$';
                out += next;
                break;
        }
        ++i;
    }
    return NormalizeLineEnds(out);
}

std::wstring NormalizeLineEnds(std::wstring_view text) {
    if (text.find(L'\r') == std::wstring_view::npos) return std::wstring(text);
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != L'\r') {
            out += text[i];
        } else {
            out += L'\n';
            if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
        }
    }
    return out;
}

}  // namespace labelservice
