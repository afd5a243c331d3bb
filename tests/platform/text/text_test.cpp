#include <gtest/gtest.h>

#include "platform/text/backslashescapes.h"
#include "platform/text/text.h"

namespace {

TEST(Text, Utf16UsesSurrogatePairsAboveTheBasicPlane) {
    const std::wstring wide = L"a\u00e9\uD55C\U0001F600";
    const std::u16string units = text::ToUtf16(wide);
    EXPECT_EQ(units, (std::u16string{u'a', u'\u00e9', u'\uD55C', 0xD83D, 0xDE00}));
    EXPECT_EQ(text::FromUtf16(units), wide);
}

TEST(Text, UnpairedSurrogatesRoundTrip) {
    const std::u16string cases[] = {
        {0xD800},              // lone high
        {0xDC00, u'x'},        // lone low
        {0xDE00, 0xD83D},      // reversed pair
        {u'a', 0xD83D, u'b'},  // high followed by a non-surrogate
    };
    for (const auto& units : cases) {
        const std::wstring wide = text::FromUtf16(units);
        EXPECT_EQ(wide.size(), units.size());
        EXPECT_EQ(text::ToUtf16(wide), units);
        EXPECT_EQ(text::FromUtf8(text::ToUtf8(wide)), wide);
    }
}

// Texts for other programs: what the round trips keep is replaced, the rest stays as it is.
TEST(Text, ReplacingLoneSurrogatesGivesValidUtf8) {
    const std::wstring lone{L'a', wchar_t(0xD800), L'b', wchar_t(0xDFFF), wchar_t(0x110000)};
    EXPECT_FALSE(text::IsValidUtf8(text::ToUtf8(lone)));
    const std::wstring replaced = text::ReplaceLoneSurrogates(lone);
    EXPECT_EQ(replaced, L"a\uFFFDb\uFFFD\uFFFD");
    EXPECT_TRUE(text::IsValidUtf8(text::ToUtf8(replaced)));
    const std::wstring valid = L"Motor \u00b0C \uD55C \U0001F600 \uE000\uFFFF";
    EXPECT_EQ(text::ReplaceLoneSurrogates(valid), valid);
}

TEST(Text, Utf8RoundTripAndValidation) {
    const std::wstring wide = L"Motor \u00b0C \uD55C\uAE00 \U0001F600";
    EXPECT_EQ(text::FromUtf8(text::ToUtf8(wide)), wide);
    EXPECT_TRUE(text::IsValidUtf8(text::ToUtf8(wide)));
    EXPECT_FALSE(
        text::IsValidUtf8("\xb0"
                          "F"));                      // Windows-1252 degree sign
    EXPECT_FALSE(text::IsValidUtf8("\xC0\xAF"));      // overlong
    EXPECT_FALSE(text::IsValidUtf8("\xED\xA0\x80"));  // encoded surrogate
    EXPECT_FALSE(text::IsValidUtf8("\xE2\x82"));      // cut short
    // After runs of ASCII that are read eight bytes at a time.
    EXPECT_FALSE(text::IsValidUtf8(std::string(16, 'a') + "\xB0" + std::string(9, 'b')));
    EXPECT_FALSE(text::IsValidUtf8(std::string(23, 'a') + "\xC3"));
    EXPECT_TRUE(text::IsValidUtf8(std::string(13, 'a') + "\xC3\xA9" + std::string(8, 'b')));
    EXPECT_EQ(text::FromUtf8("a\xb0z"), L"a\uFFFDz");
}

// Path bytes that do not decode come in as U+DC80..U+DCFF and go out as the same bytes.
TEST(Text, PathBytesRoundTripWhetherOrNotTheyAreUtf8) {
    struct Case {
        std::string bytes;
        std::wstring wide;
    };
    const auto escaped = [](unsigned char byte) {
        return std::wstring(1, static_cast<wchar_t>(0xDC00 + byte));
    };
    const Case cases[] = {
        {"p\xff.vxproj", L"p" + escaped(0xFF) + L".vxproj"},  // Latin-1 byte
        {"caf\xc3\xa9/\xb0"
         "F.csv",
         L"caf\u00e9/" + escaped(0xB0) + L"F.csv"},                       // next to valid UTF-8
        {"\xed\xa0\x80", escaped(0xED) + escaped(0xA0) + escaped(0x80)},  // encoded surrogate
        {"\xc3", escaped(0xC3)},                                          // cut short
        {"\xf0\x9f\x98\x80", L"\U0001F600"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text::PathFromBytes(c.bytes), c.wide) << c.bytes;
        EXPECT_EQ(text::PathToBytes(c.wide), c.bytes) << c.bytes;
    }
    // Through UTF-16 (the tag data file) the escaped bytes survive as unpaired surrogate units.
    const std::wstring wide = text::PathFromBytes("dir/\x80\xfe.L5X");
    EXPECT_EQ(text::PathToBytes(text::FromUtf16(text::ToUtf16(wide))), "dir/\x80\xfe.L5X");
}

TEST(Text, Utf16LengthCountsTheUnitsTheEncodingWrites) {
    // A pair above U+FFFF, one unit for a lone surrogate, one U+FFFD for a value beyond Unicode.
    for (const std::wstring& wide :
         {std::wstring(L"a\U0001F600b"), std::wstring(1, static_cast<wchar_t>(0xD800)),
          std::wstring(1, static_cast<wchar_t>(0x110000)), std::wstring()}) {
        EXPECT_EQ(text::Utf16Length(wide), text::ToUtf16(wide).size());
    }
    EXPECT_EQ(text::ToUtf16(std::wstring(1, static_cast<wchar_t>(0x110000))), u"\xFFFD");
}

TEST(BackslashEscapes, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
    const std::string escaped = text::EscapeBackslashes(all);
    EXPECT_EQ(escaped.find('\n'), std::string::npos);
    EXPECT_EQ(escaped.find('\r'), std::string::npos);
    EXPECT_EQ(escaped.find('\t'), std::string::npos);
    EXPECT_EQ(text::UnescapeBackslashes(escaped), all);
}

TEST(BackslashEscapes, BadEscapesAreRefused) {
    for (const char* escaped : {"\\", "a\\", "\\q", "\\x", "\\x4", "\\xG0", "\\X41", "\\\"", "\\0"}) {
        EXPECT_FALSE(text::UnescapeBackslashes(escaped).has_value()) << escaped;
    }
    EXPECT_EQ(text::UnescapeBackslashes("a\\\\b\\x41\\n\\t\\r"), std::string("a\\bA\n\t\r"));
}

}  // namespace
