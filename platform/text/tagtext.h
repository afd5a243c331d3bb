#pragma once

// The form in which a tag list keeps its names and comments: UTF-8, a quarter of a wide string's
// bytes for the Latin names of PLC tags. It keeps every wchar_t value exactly: a lone surrogate is a
// three-byte sequence (as UTF-16 files and text:: carry it) and a value above U+10FFFF, which UTF-16
// cannot hold, is 0xF8 and six continuation bytes. Equal texts have equal bytes, so texts compare as
// bytes, and a character is every byte that is not a continuation byte.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devodi2 {

// Appends the stored form of the wide text.
void AppendTagText(std::wstring_view wide, std::string& out);
// Appends the stored form of UTF-8 text as text::FromUtf8 reads it (a byte that starts no valid
// sequence as U+FFFD, an encoded lone surrogate kept); returns the characters appended.
std::size_t AppendTagTextFromUtf8(std::string_view utf8, std::string& out);
// Appends the stored form of UTF-16 units as a tag data file holds them: pairs joined, a lone
// surrogate kept as it is.
void AppendTagTextFromUtf16(std::u16string_view units, std::string& out);

// The wide text of a stored form, replacing out's content (its capacity is kept).
void AssignTagText(std::string_view stored, std::wstring& out);
std::wstring TagTextToWide(std::string_view stored);
// Appends the UTF-16 units of a stored form; a value above U+10FFFF becomes U+FFFD, as text:: does.
void AppendTagTextAsUtf16(std::string_view stored, std::u16string& out);

// The wide characters of a stored form.
std::size_t TagTextChars(std::string_view stored);
// The UTF-16 units AppendTagTextAsUtf16 makes of a stored form.
std::size_t TagTextUtf16Units(std::string_view stored);

}  // namespace devodi2
