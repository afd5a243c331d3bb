#pragma once

// Conversions between the wide strings of the library (one code point per wchar_t on Linux), UTF-8
// and UTF-16. A lone surrogate value survives every round trip: UTF-16 keeps it as a unit, UTF-8
// carries it as a three-byte sequence.

#include <string>
#include <string_view>

namespace text {

std::string ToUtf8(std::wstring_view wide);
// Appends the UTF-8 form of one code point; a surrogate gets its three-byte sequence.
void AppendUtf8(std::string& out, char32_t c);
// Invalid sequences become U+FFFD, except encoded lone surrogates, which are kept.
std::wstring FromUtf8(std::string_view utf8);
bool IsValidUtf8(std::string_view bytes);

// File names on Linux are bytes, not text. A path's bytes that are not valid UTF-8 (encoded surrogates
// included) come in one by one as U+DC80..U+DCFF, byte 0x80 + n as U+DC80 + n, and go out as the bytes
// again, so every path reaches the file it names. Other characters are UTF-8 both ways.
std::wstring PathFromBytes(std::string_view bytes);
std::string PathToBytes(std::wstring_view path);

// Characters above U+FFFF become surrogate pairs.
std::u16string ToUtf16(std::wstring_view wide);
// The same, appended to out (which keeps its capacity, for callers that convert many texts).
void AppendUtf16(std::wstring_view wide, std::u16string& out);
// Valid surrogate pairs are joined; an unpaired surrogate unit is kept as it is.
std::wstring FromUtf16(std::u16string_view units);

}  // namespace text
