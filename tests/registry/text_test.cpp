/*
 * Checks the text conversions between wide strings, UTF-16 and UTF-8. Characters above U+FFFF
 * become surrogate pairs, and lone or reversed surrogates pass through both encodings unit for
 * unit. UTF-8 input is checked for stray, overlong, surrogate and cut-short sequences.
 */
#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace {

TEST(Text, Utf16UsesSurrogatePairsAboveTheBasicPlane) {
    const std::wstring wide = L"a\u00e9\uD55C\U0001F600";
    const std::u16string units = text::ToUtf16(wide);
    // U+1F600 minus 0x10000 is 0xF600; its top ten bits, 0x3D, give 0xD83D, and its low ten bits,
    // 0x200, give 0xDE00.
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
        // Each unpaired surrogate stays one wide character, neither combined nor dropped.
        EXPECT_EQ(wide.size(), units.size());
        EXPECT_EQ(text::ToUtf16(wide), units);
        EXPECT_EQ(text::FromUtf8(text::ToUtf8(wide)), wide);
    }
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
    // The invalid byte reads as U+FFFD, and the bytes around it are kept.
    EXPECT_EQ(text::FromUtf8("a\xb0z"), L"a\uFFFDz");
}

}  // namespace
