/*
 * Turns the byte encodings and `$`-escapes of tag exports into UTF-8 text. DecodeDollarEscapes
 * reads escapes left to right and passes its output to NormalizeLineEnds, so escaped and raw line
 * ends alike come out as LF. HasEscapesOrCr lets DecodeDollarEscapes and KeepDecoded return early
 * on text that decoding would leave unchanged.
 */
#include "platform/labelservice/text_decoding.h"

#include <array>

#include "platform/labelservice/tag_declaration.h"
#include "platform/text/ascii.h"
#include "platform/text/text.h"

namespace labelservice {
namespace {

// 0x80..0x9F of Windows-1252; 0 marks the unassigned bytes.
constexpr std::array<char16_t, 32> kWindows1252High{
    u'\u20AC', 0,         u'\u201A', u'\u0192', u'\u201E', u'\u2026', u'\u2020', u'\u2021',
    u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', 0,         u'\u017D', 0,
    0,         u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014',
    u'\u02DC', u'\u2122', u'\u0161', u'\u203A', u'\u0153', 0,         u'\u017E', u'\u0178'};

// The value of `count` hex digits at `at`, or -1.
long HexRun(std::string_view text, std::size_t at, std::size_t count) {
    // The bounds check comes first so that a run cut short by the end of the text fails instead of
    // reading past it.
    if (at + count > text.size()) return -1;
    long value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const int digit = text::HexDigitValue(text[at + i]);
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// Whether decoding changes the text: only an escape or a CR does.
bool HasEscapesOrCr(std::string_view text) {
    return text.find_first_of("$\r") != std::string_view::npos;
}

}  // namespace

std::string_view StripUtf8Bom(std::string_view bytes) {
    return bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes;
}

std::string FromWindows1252(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char byte : bytes) {
        const auto value = static_cast<unsigned char>(byte);
        // Only bytes 0x80..0x9F go through the table; every other byte becomes the code point of
        // the same value, so 0xE9 becomes U+00E9 as two UTF-8 bytes.
        if (value >= 0x80 && value < 0xA0 && kWindows1252High[value - 0x80] != 0) {
            text::AppendUtf8(out, kWindows1252High[value - 0x80]);
        } else {
            text::AppendUtf8(out, value);
        }
    }
    return out;
}

std::string DecodeDollarEscapes(std::string_view text) {
    if (!HasEscapesOrCr(text)) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // A `$` as the last character has nothing to escape and is kept.
        if (c != '$' || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const char next = text[i + 1];
        // Four hex digits are tried before two, so "$4142" is the single character U+4142, not
        // "AB", while "$41x" falls through to two digits and gives "Ax". The index stops on the
        // last digit, and the loop's own step moves past it.
        if (const long wide = HexRun(text, i + 1, 4); wide >= 0) {
            if (wide != 0)
                text::AppendUtf8(out, static_cast<char32_t>(wide));  // a NUL would cut the text short
            i += 4;
            continue;
        }
        if (const long narrow = HexRun(text, i + 1, 2); narrow >= 0) {
            if (narrow != 0) text::AppendUtf8(out, static_cast<char32_t>(narrow));
            i += 2;
            continue;
        }
        switch (next) {
            case 'N':
            case 'n':
            case 'L':
            case 'l':
                out += '\n';
                break;
            case 'R':
            case 'r':
                out += '\r';
                break;
            case 'T':
            case 't':
                out += '\t';
                break;
            case 'P':
            case 'p':
                out += '\f';
                break;
            case 'Q':
            case 'q':
            case '"':
                out += '"';
                break;
            case '\'':
                out += '\'';
                break;
            case '$':
                out += '$';
                break;
            default:
                out += '$';
                out += next;
                break;
        }
        ++i;
    }
    // Normalizing after decoding also joins an escaped pair: "A$R$LB" becomes "A\r\nB" and then
    // "A\nB".
    return NormalizeLineEnds(out);
}

std::string_view KeepDecoded(std::string_view text, DeclarationTexts& texts) {
    // Unchanged text comes back as the same view with nothing stored; otherwise the decoded copy
    // is handed to texts.Keep, and the view that call returns is what the caller holds.
    if (!HasEscapesOrCr(text)) return text;
    return texts.Keep(DecodeDollarEscapes(text));
}

std::string NormalizeLineEnds(std::string_view text) {
    if (text.find('\r') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            out += text[i];
        } else {
            out += '\n';
            // A CR followed by an LF yields one LF, so "a\r\nb" and "a\rb" both become "a\nb".
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        }
    }
    return out;
}

}  // namespace labelservice
