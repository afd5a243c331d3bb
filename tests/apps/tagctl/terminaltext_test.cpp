// What tagctl prints of a text from a file: nothing a terminal acts on, every escape read one way.

#include "apps/tagctl/terminaltext.h"

#include <gtest/gtest.h>

#include <sstream>

#include "apps/tagctl/changeprint.h"
#include "platform/text/text.h"

namespace {

struct ShownCase {
    const char* label;
    std::string utf8;
    std::string shown;
};

void PrintTo(const ShownCase& c, std::ostream* os) {
    *os << c.label;
}

class TerminalTextTest : public testing::TestWithParam<ShownCase> {};

TEST_P(TerminalTextTest, EscapesEveryControlAndNothingElse) {
    const ShownCase& c = GetParam();
    const std::string shown = tagctl::TerminalText(c.utf8);
    EXPECT_EQ(shown, c.shown);
    EXPECT_TRUE(text::IsValidUtf8(shown));
    for (const char byte : shown) {
        const auto b = static_cast<unsigned char>(byte);
        EXPECT_TRUE(b >= 0x20 && b != 0x7F) << static_cast<int>(b);
    }
    // The wide texts of the library take the same way.
    EXPECT_EQ(tagctl::TerminalText(text::FromUtf8(c.utf8)), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TerminalTextTest,
    testing::Values(
        ShownCase{"plain", "Line3_Speed: conveyor speed [m/s]", "Line3_Speed: conveyor speed [m/s]"},
        ShownCase{"non_ascii",
                  "Gr\xC3\xB6\xC3\x9F"
                  "e \xED\x83\x9C\xEA\xB7\xB8 \xF0\x9F\x98\x80",
                  "Gr\xC3\xB6\xC3\x9F"
                  "e \xED\x83\x9C\xEA\xB7\xB8 \xF0\x9F\x98\x80"},
        ShownCase{"erase_lines", "ok\x1b[2K\x1b[1A\x1b[2Kfine", "ok\\x1b[2K\\x1b[1A\\x1b[2Kfine"},
        ShownCase{"title_sequence", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07"},
        ShownCase{"bell_and_null",
                  std::string("a\x07"
                              "b\0c",
                              5),
                  "a\\x07b\\x00c"},
        ShownCase{"delete",
                  "a\x7F"
                  "b",
                  "a\\x7fb"},
        ShownCase{"c1_csi",
                  "a\xC2\x9B"
                  "2J",
                  "a\\u009b2J"},
        ShownCase{"c1_edges", "\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009f\xC2\xA0"},
        ShownCase{"backslash", "C:\\tags\\n.csv", "C:\\\\tags\\\\n.csv"},
        ShownCase{"line_breaks_and_tab", "one\ntwo\r\nthree\tfour", "one\\ntwo\\r\\nthree\\tfour"}),
    [](const testing::TestParamInfo<ShownCase>& param) { return std::string(param.param.label); });

// Bytes that are not UTF-8 (a path, a Latin-1 export) are shown one by one; a raw C1 byte among them
// is no control either.
TEST(TerminalText, ShowsBytesThatAreNotUtf8AsHex) {
    EXPECT_EQ(tagctl::TerminalText(std::string_view("caf\xE9/\x9B"
                                                    "2J.csv")),
              "caf\\xe9/\\x9b2J.csv");
    EXPECT_EQ(tagctl::TerminalText(std::string_view("\xC3")), "\\xc3");
}

// A lone surrogate in a wide text (an L5K "$D800") is shown as its code, so the line stays UTF-8.
TEST(TerminalText, ShowsLoneSurrogatesAsTheirCode) {
    const std::wstring lone{L'a', wchar_t(0xD800), L'b', wchar_t(0xDFFF)};
    EXPECT_EQ(tagctl::TerminalText(lone), "a\\ud800b\\udfff");
    EXPECT_EQ(tagctl::TerminalText(text::ToUtf8(lone)), "a\\ud800b\\udfff");
}

// A change is one line: a line break shows as "\n" whether it was LF or CR LF; a lone CR is shown too.
TEST(TerminalText, ChangeLinesKeepTheirLineBreakForm) {
    std::ostringstream out;
    tagctl::PrintChanges(out, "Line\x1b[2J", {{L"", 5, L"Valve", L"a\r\nb\rc\nd\\", L"\x1b[1A"}}, true);
    EXPECT_EQ(out.str(),
              "Line\\x1b[2J: 1 comment changed\n"
              "  comment changed    Valve: a\\nb\\rc\\nd\\\\ -> \\x1b[1A\n");
}

// An empty value is marked, so a comment made or cleared reads as such.
TEST(TerminalText, ChangeLinesMarkEmptyValues) {
    std::ostringstream out;
    tagctl::PrintChanges(out, "L",
                         {{L"", 5, L"Toggle_1", L"", L"Toggle one"},
                          {L"", 4, L"Speeds", L"[4]", L""},
                          {L"", 3, L"Flash", L"DINT", L"structure"}},
                         true);
    EXPECT_EQ(out.str(),
              "L: 1 data type changed, 1 dimensions changed, 1 comment changed\n"
              "  comment changed    Toggle_1: (empty) -> Toggle one\n"
              "  dimensions changed Speeds: [4] -> (none)\n"
              "  data type changed  Flash: DINT -> structure\n");
}

}  // namespace
