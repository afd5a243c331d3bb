/*
 * Converts between wide strings, UTF-8 and UTF-16, and between file-name bytes and wide paths.
 * Every UTF-8 read goes through DecodeOne. FromUtf8 and Utf8SequenceAt let it accept encoded
 * surrogates, while IsValidUtf8 and PathFromBytes refuse them. UTF-8 output goes through
 * AppendUtf8, and UTF-16 output through the header's EncodeUtf16.
 */
#include "text.h"

#include <cstdint>
#include <cstring>

namespace text {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kEscapedByteBase = 0xDC00;  // byte b (0x80..0xFF) of a path that does not decode

bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}

// Decodes one sequence at bytes[i]; returns its length, 0 when it is not a valid sequence.
// allowSurrogates accepts the three-byte forms of U+D800..U+DFFF.
std::size_t DecodeOne(std::string_view bytes, std::size_t i, char32_t& out, bool allowSurrogates) {
    const auto b0 = static_cast<unsigned char>(bytes[i]);
    if (b0 < 0x80) {
        out = b0;
        return 1;
    }
    std::size_t len = 0;
    char32_t c = 0;
    char32_t min = 0;
    if ((b0 & 0xE0) == 0xC0) {
        len = 2, c = b0 & 0x1F, min = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        len = 3, c = b0 & 0x0F, min = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        len = 4, c = b0 & 0x07, min = 0x10000;
    } else {
        return 0;
    }
    // A sequence cut short by the end of the bytes is invalid, so the loop never reads past the
    // end.
    if (i + len > bytes.size()) return 0;
    for (std::size_t k = 1; k < len; ++k) {
        const auto b = static_cast<unsigned char>(bytes[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits: C3 A9 gives 0x03, then (0x03 << 6) | 0x29 = 0xE9.
        c = (c << 6) | (b & 0x3F);
    }
    // Rejects overlong forms, such as C0 80 for U+0000 (0 < 0x80), and any four-byte value above
    // U+10FFFF, such as one led by F5.
    if (c < min || c > 0x10FFFF) return 0;
    if (IsSurrogate(c) && !allowSurrogates) return 0;
    out = c;
    return len;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t c) {
    // Each range gets its shortest form, and surrogates are written in the three-byte range like
    // any other value. ToUtf8 and PathToBytes pass U+FFFD in place of values above U+10FFFF.
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        // U+20AC gives 0xE0 | 0x2, 0x80 | 0x02 and 0x80 | 0x2C, that is E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::string ToUtf8(std::wstring_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (wchar_t w : wide) {
        auto c = static_cast<char32_t>(w);
        AppendUtf8(out, c > 0x10FFFF ? kReplacement : c);
    }
    return out;
}

std::wstring ReplaceLoneSurrogates(std::wstring_view wide) {
    std::wstring out(wide);
    for (wchar_t& w : out) {
        const auto c = static_cast<char32_t>(w);
        if (IsSurrogate(c) || c > 0x10FFFF) w = static_cast<wchar_t>(kReplacement);
    }
    return out;
}

std::wstring FromUtf8(std::string_view utf8) {
    // Never more characters than bytes: written in place, then cut to what was decoded.
    std::wstring out(utf8.size(), L'\0');
    wchar_t* next = out.data();
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto byte = static_cast<unsigned char>(utf8[i]);
        if (byte < 0x80) {
            *next++ = static_cast<wchar_t>(byte);
            ++i;
            continue;
        }
        char32_t c = 0;
        // Accepting encoded surrogates lets a lone surrogate that AppendUtf8 wrote read back as
        // itself.
        const std::size_t len = DecodeOne(utf8, i, c, true);
        // Only the first byte of an invalid run is used up, so E9 41 becomes U+FFFD and then 'A'.
        if (len == 0) {
            *next++ = static_cast<wchar_t>(kReplacement);
            ++i;
        } else {
            *next++ = static_cast<wchar_t>(c);
            i += len;
        }
    }
    out.resize(static_cast<std::size_t>(next - out.data()));
    return out;
}

std::size_t Utf8SequenceAt(std::string_view bytes, std::size_t i, char32_t& c) {
    return DecodeOne(bytes, i, c, true);
}

// Eight bytes at a time: most texts are little else.
std::size_t AsciiRunEnd(std::string_view bytes, std::size_t i) {
    // A word with any byte at 0x80 or above stops the fast loop. The byte loop then finds exactly
    // where the run ends and also covers the last few bytes. memcpy reads the word with no
    // alignment requirement.
    while (bytes.size() - i >= 8) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, bytes.data() + i, sizeof eight);
        if ((eight & 0x8080808080808080ull) != 0) break;
        i += 8;
    }
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80) ++i;
    return i;
}

bool IsAscii(std::string_view bytes) {
    return AsciiRunEnd(bytes, 0) == bytes.size();
}

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        i = AsciiRunEnd(bytes, i);
        if (i == bytes.size()) break;
        char32_t c = 0;
        // Here, unlike in FromUtf8, an encoded surrogate makes the text invalid.
        std::size_t len = DecodeOne(bytes, i, c, false);
        if (len == 0) return false;
        i += len;
    }
    return true;
}

std::wstring PathFromBytes(std::string_view bytes) {
    std::wstring out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        char32_t c = 0;
        // Each byte of an invalid run, encoded surrogates included, is escaped alone, and the next
        // byte is tried afresh: ED B2 80 becomes U+DCED, U+DCB2, U+DC80. Bytes below 0x80 always
        // decode, so only 0x80..0xFF are ever escaped.
        const std::size_t len = DecodeOne(bytes, i, c, false);
        if (len == 0) {
            out.push_back(static_cast<wchar_t>(kEscapedByteBase + static_cast<unsigned char>(bytes[i])));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(c));
            i += len;
        }
    }
    return out;
}

std::string PathToBytes(std::wstring_view path) {
    std::string out;
    out.reserve(path.size());
    for (wchar_t w : path) {
        auto c = static_cast<char32_t>(w);
        // Only U+DC80..U+DCFF turn back into single bytes; U+DC00..U+DC7F are written as
        // three-byte UTF-8.
        if (c >= kEscapedByteBase + 0x80 && c <= kEscapedByteBase + 0xFF) {
            out.push_back(static_cast<char>(c - kEscapedByteBase));
        } else {
            AppendUtf8(out, c > 0x10FFFF ? kReplacement : c);
        }
    }
    return out;
}

std::u16string ToUtf16(std::wstring_view wide) {
    std::u16string out;
    AppendUtf16(wide, out);
    return out;
}

void AppendUtf16(std::wstring_view wide, std::u16string& out) {
    out.reserve(out.size() + wide.size());
    EncodeUtf16(wide, [&out](char16_t unit) { out.push_back(unit); });
}

std::size_t Utf16Length(std::wstring_view wide) {
    std::size_t length = wide.size();
    for (const wchar_t c : wide) {
        // Each value in U+10000..U+10FFFF adds a second unit for its pair. A larger value counts
        // as the one U+FFFD that EncodeUtf16 writes.
        if (static_cast<std::uint32_t>(c) > 0xFFFF && static_cast<std::uint32_t>(c) <= 0x10FFFF) ++length;
    }
    return length;
}

std::wstring FromUtf16(std::u16string_view units) {
    std::wstring out;
    out.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high unit is joined only with a low unit right after it: D83D DE00 gives 0x10000 +
        // (0x3D << 10) + 0x200 = U+1F600.
        if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            const char32_t c =
                0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            out.push_back(static_cast<wchar_t>(c));
            ++i;
        } else {
            out.push_back(static_cast<wchar_t>(u));
        }
    }
    return out;
}

}  // namespace text
