#include "platform/text/tagtext.h"

#include "platform/text/text.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace devodi2 {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr unsigned char kWideLead = 0xF8;

char Continuation(std::uint32_t bits) {
    return static_cast<char>(0x80 | (bits & 0x3F));
}

void AppendChar(std::uint32_t c, std::string& out) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        const char bytes[] = {static_cast<char>(0xC0 | (c >> 6)), Continuation(c)};
        out.append(bytes, sizeof bytes);
    } else if (c < 0x10000) {
        const char bytes[] = {static_cast<char>(0xE0 | (c >> 12)), Continuation(c >> 6), Continuation(c)};
        out.append(bytes, sizeof bytes);
    } else if (c <= 0x10FFFF) {
        const char bytes[] = {static_cast<char>(0xF0 | (c >> 18)), Continuation(c >> 12),
                              Continuation(c >> 6), Continuation(c)};
        out.append(bytes, sizeof bytes);
    } else {
        const char bytes[] = {
            static_cast<char>(kWideLead), Continuation(c >> 30), Continuation(c >> 24), Continuation(c >> 18),
            Continuation(c >> 12),        Continuation(c >> 6),  Continuation(c)};
        out.append(bytes, sizeof bytes);
    }
}

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

// Calls take(c) for each character of a stored form, which this file wrote and so trusts.
template <typename Take>
void Decode(std::string_view stored, Take take) {
    const auto* at = reinterpret_cast<const unsigned char*>(stored.data());
    const unsigned char* const end = at + stored.size();
    while (at < end) {
        const unsigned char lead = *at++;
        if (lead < 0x80) {
            take(lead);
            continue;
        }
        std::size_t more = lead >= kWideLead ? 6 : lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
        std::uint32_t c = lead >= kWideLead ? 0 : lead & (0x3F >> more);
        for (; more > 0 && at < end; --more) c = (c << 6) | (*at++ & 0x3F);
        take(c);
    }
}

#ifdef __SSE2__
// Sixteen ASCII bytes as sixteen wide characters.
void WidenAscii(__m128i bytes, wchar_t* to) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_unpacklo_epi8(bytes, zero);
    const __m128i high = _mm_unpackhi_epi8(bytes, zero);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 4), _mm_unpackhi_epi16(low, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpacklo_epi16(high, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 12), _mm_unpackhi_epi16(high, zero));
}
#endif

}  // namespace

void AppendTagText(std::wstring_view wide, std::string& out) {
    out.reserve(out.size() + wide.size());
    for (const wchar_t w : wide) {
        const auto c = static_cast<std::uint32_t>(w);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            AppendChar(c, out);
        }
    }
}

std::size_t AppendTagTextFromUtf8(std::string_view utf8, std::string& out) {
    // Valid UTF-8 is its own stored form: it is checked and copied, a run of ASCII at a time.
    std::size_t chars = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const std::size_t ascii = text::AsciiRunEnd(utf8, i);
        out.append(utf8.data() + i, ascii - i);
        chars += ascii - i;
        i = ascii;
        if (i == utf8.size()) break;
        char32_t c = 0;
        const std::size_t length = text::Utf8SequenceAt(utf8, i, c);
        if (length == 0) {
            AppendChar(kReplacement, out);
            ++i;
        } else {
            out.append(utf8.data() + i, length);
            i += length;
        }
        ++chars;
    }
    return chars;
}

void AppendTagTextFromUtf16(std::u16string_view units, std::string& out) {
    out.reserve(out.size() + units.size());
    std::size_t i = 0;
#ifdef __SSE2__
    // Runs of ASCII, eight units at a time: tag names and most comments are nothing else.
    const __m128i nonAscii = _mm_set1_epi16(static_cast<short>(0xFF80));
    char bytes[128 + 8];
    std::size_t packed = 0;
    while (units.size() - i >= 8) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(units.data() + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_and_si128(block, nonAscii), _mm_setzero_si128())) != 0xFFFF)
            break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(bytes + packed), _mm_packus_epi16(block, block));
        packed += 8;
        i += 8;
        if (packed == 128) {
            out.append(bytes, packed);
            packed = 0;
        }
    }
    out.append(bytes, packed);
#endif
    for (; i < units.size(); ++i) {
        const char16_t u = units[i];
        if (u < 0x80) {
            out.push_back(static_cast<char>(u));
        } else if (u >= 0xD800 && u <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
                   units[i + 1] <= 0xDFFF) {
            AppendChar(0x10000 + ((std::uint32_t{u} - 0xD800) << 10) + (std::uint32_t{units[i + 1]} - 0xDC00),
                       out);
            ++i;
        } else {
            AppendChar(u, out);
        }
    }
}

void AssignTagText(std::string_view stored, std::wstring& out) {
    // A character takes at least one byte: room for the bytes is enough, and is cut to size after.
    if (out.size() < stored.size()) out.resize(stored.size());
    wchar_t* to = out.data();
    const auto* at = reinterpret_cast<const unsigned char*>(stored.data());
    const unsigned char* const end = at + stored.size();
#ifdef __SSE2__
    // Runs of ASCII, sixteen bytes at a time: tag names and most comments are nothing else.
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (_mm_movemask_epi8(bytes) != 0) break;
        WidenAscii(bytes, to);
        at += 16;
        to += 16;
    }
    // The last bytes of a text that was ASCII so far (the loop ran out of whole blocks, so a character
    // is a byte up to here) as one more block, overlapping what is done.
    if (at < end && end - at < 16 && stored.size() >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(end - 16));
        if (_mm_movemask_epi8(bytes) == 0) {
            wchar_t* last = out.data() + stored.size() - 16;
            WidenAscii(bytes, last);
            at = end;
            to = out.data() + stored.size();
        }
    }
#endif
    Decode(std::string_view(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at)),
           [&to](std::uint32_t c) { *to++ = static_cast<wchar_t>(c); });
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::wstring TagTextToWide(std::string_view stored) {
    std::wstring wide;
    AssignTagText(stored, wide);
    return wide;
}

void AppendTagTextAsUtf16(std::string_view stored, std::u16string& out) {
    // A unit takes at least one byte: room for the bytes is enough, and is cut to size after.
    const std::size_t start = out.size();
    out.resize(start + stored.size());
    char16_t* to = out.data() + start;
    const auto* at = reinterpret_cast<const unsigned char*>(stored.data());
    const unsigned char* const end = at + stored.size();
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    while (end - at >= 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if (_mm_movemask_epi8(bytes) != 0) break;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to), _mm_unpacklo_epi8(bytes, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 8), _mm_unpackhi_epi8(bytes, zero));
        at += 16;
        to += 16;
    }
#endif
    Decode(std::string_view(reinterpret_cast<const char*>(at), static_cast<std::size_t>(end - at)),
           [&to](std::uint32_t c) {
               if (c > 0x10FFFF) c = kReplacement;
               if (c >= 0x10000) {
                   c -= 0x10000;
                   *to++ = static_cast<char16_t>(0xD800 + (c >> 10));
                   *to++ = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
               } else {
                   *to++ = static_cast<char16_t>(c);
               }
           });
    out.resize(static_cast<std::size_t>(to - out.data()));
}

std::size_t TagTextUtf16Units(std::string_view stored) {
    // One for each byte that leads a character, two for a four-byte sequence (above U+FFFF); the wide
    // lead of a value above U+10FFFF stands for one U+FFFD.
    std::size_t units = 0;
    for (const char byte : stored) {
        const auto value = static_cast<unsigned char>(byte);
        if (!IsContinuation(byte)) units += value >= 0xF0 && value < kWideLead ? 2 : 1;
    }
    return units;
}

std::size_t TagTextChars(std::string_view stored) {
    std::size_t chars = 0;
    for (const char byte : stored) chars += IsContinuation(byte) ? 0 : 1;
    return chars;
}

}  // namespace devodi2
