// The stored form of tag texts read from UTF-8: the same bytes as decoding the UTF-8 first.

#include <gtest/gtest.h>

#include <string>

#include "platform/text/tagtext.h"
#include "platform/text/text.h"
#include "support/testsupport.h"

namespace {

// A label for the test name and the UTF-8 input bytes, which may be invalid UTF-8.
struct Utf8Case {
    const char* label;
    std::string utf8;
};

class TagTextFromUtf8 : public ::testing::TestWithParam<Utf8Case> {};

// AppendTagTextFromUtf8 must append exactly the bytes AppendTagText appends for FromUtf8 of the
// same input. It adds them after the existing "kept:" prefix and returns the decoded length in
// wide characters. substr(5) skips the prefix, so the round trip back to wide text and the UTF-16
// unit count cover only the appended part.
TEST_P(TagTextFromUtf8, StoresWhatDecodingFirstStores) {
    const std::string& utf8 = GetParam().utf8;
    const std::wstring decoded = text::FromUtf8(utf8);
    std::string expected = "kept:";
    devodi2::AppendTagText(decoded, expected);
    std::string stored = "kept:";
    EXPECT_EQ(devodi2::AppendTagTextFromUtf8(utf8, stored), decoded.size());
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(devodi2::TagTextToWide(std::string_view(stored).substr(5)), decoded);
    std::u16string units;
    devodi2::AppendTagTextAsUtf16(std::string_view(stored).substr(5), units);
    EXPECT_EQ(devodi2::TagTextUtf16Units(std::string_view(stored).substr(5)), units.size());
}

// The units counted are the units written, for values UTF-8 cannot carry too.
TEST(TagTextUtf16Units, CountsWhatTheUtf16FormHolds) {
    // Expected UTF-16 units: 'a' 1, U+00E9 1, U+1F600 2 (above U+FFFF), the lone 0xD800 1, and
    // 0x12FFFF 1 as its existing comment says, for 6 in all.
    std::wstring wide = L"a\u00e9\U0001F600";
    wide += static_cast<wchar_t>(0xD800);
    wide += static_cast<wchar_t>(0x12FFFF);  // written as one U+FFFD
    std::string stored;
    devodi2::AppendTagText(wide, stored);
    std::u16string units;
    devodi2::AppendTagTextAsUtf16(stored, units);
    EXPECT_EQ(units.size(), 6u);
    EXPECT_EQ(devodi2::TagTextUtf16Units(stored), units.size());
}

// 37 = 2 × 16 + 5, so five bytes remain after the last full block.
const std::string kLong(37, 'a');  // over two blocks of sixteen

INSTANTIATE_TEST_SUITE_P(
    Inputs, TagTextFromUtf8,
    ::testing::Values(Utf8Case{"Empty", ""}, Utf8Case{"Ascii", "Program:Main.Motor_1.PRE"},
                      Utf8Case{"LongAscii", kLong}, Utf8Case{"ZeroInside", std::string("a\0b", 3)},
                      Utf8Case{"TwoToFourBytes",
                               "\xC2\xB0"
                               "C \xED\x95\x9C \xF0\x9F\x98\x80"},
                      Utf8Case{"NonAsciiAfterALongRun", kLong + "\xC3\xA9" + kLong},
                      Utf8Case{"Windows1252Byte", kLong + "\xB0"
                                                          "F"},
                      Utf8Case{"Overlong", "a\xC0\xAFz"}, Utf8Case{"EncodedLoneSurrogate", "\xED\xA0\x80x"},
                      Utf8Case{"CutShortAtTheEnd", kLong + "\xE2\x82"},
                      Utf8Case{"AboveU10FFFF", "\xF4\x90\x80\x80"},
                      Utf8Case{"StrayContinuation", "\x80\x80"}),
    testsupport::CaseLabel());

}  // namespace
