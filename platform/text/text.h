#pragma once

// Conversions between the wide strings of the library (one code point per wchar_t on Linux), UTF-8
// and UTF-16. A lone surrogate value survives every round trip: UTF-16 keeps it as a unit, UTF-8
// carries it as a three-byte sequence. Texts for other programs go through ReplaceLoneSurrogates first.

#include <cstddef>
#include <string>
#include <string_view>

namespace text {

std::string ToUtf8(std::wstring_view wide);
// The text with every surrogate value (alone on Linux: pairs are joined) and every value beyond
// U+10FFFF as U+FFFD, for texts that other programs read (files, the clipboard): its ToUtf8 is valid
// UTF-8 and its ToUtf16 well-formed UTF-16.
std::wstring ReplaceLoneSurrogates(std::wstring_view wide);
// Appends the UTF-8 form of one code point; a surrogate gets its three-byte sequence.
void AppendUtf8(std::string& out, char32_t c);
// Invalid sequences become U+FFFD, except encoded lone surrogates, which are kept.
std::wstring FromUtf8(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);
// Where the run of bytes below 0x80 that starts at from ends.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t from);
// Whether every byte is below 0x80.
bool IsAscii(std::string_view bytes);
// The length of the UTF-8 sequence at bytes[i] as FromUtf8 reads it, its code point in c; 0 when the
// byte there starts no valid sequence (FromUtf8 makes it one U+FFFD).
std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& c);

// File names on Linux are bytes, not text. A path's bytes that are not valid UTF-8 (encoded surrogates
// included) come in one by one as U+DC80..U+DCFF, byte 0x80 + n as U+DC80 + n, and go out as the bytes
// again, so every path reaches the file it names. Other characters are UTF-8 both ways.
std::wstring PathFromBytes(std::string_view bytes);
std::string PathToBytes(std::wstring_view path);

// Characters above U+FFFF become surrogate pairs; a value beyond U+10FFFF becomes U+FFFD.
std::u16string ToUtf16(std::wstring_view wide);
// The number of UTF-16 units of a text, and its units one by one to out(char16_t), for callers that
// store them in place (the grid's text pool).
std::size_t Utf16Length(std::wstring_view wide);
template <typename Out>
void EncodeUtf16(std::wstring_view wide, Out out) {
    for (const wchar_t w : wide) {
        const auto c = static_cast<char32_t>(w);
        if (c <= 0xFFFF) {
            out(static_cast<char16_t>(c));
        } else if (c <= 0x10FFFF) {
            out(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
            out(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        } else {
            out(u'\xFFFD');
        }
    }
}
// The same, appended to out (which keeps its capacity, for callers that convert many texts).
void AppendUtf16(std::wstring_view wide, std::u16string& out);
// Valid surrogate pairs are joined; an unpaired surrogate unit is kept as it is.
std::wstring FromUtf16(std::u16string_view units);

}  // namespace text
