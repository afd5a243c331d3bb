// The changes of a refresh as taghost and tagctl count, copy and save them.

#include "apps/hostsession/tagchanges.h"

#include <gtest/gtest.h>

#include "platform/text/text.h"

namespace {

using hostsession::TagChangeRow;

// Each row gives the tag list, a kind code, the tag name, the value before and the value after.
// Kind 1 shows as Added, 3 as Data type changed, 5 as Comment changed and 6 as Renamed. The fourth
// row carries a comma, quotes and a line break so the CSV quoting is exercised. The rename row
// holds the old name before and the new name after.
const std::vector<TagChangeRow> kRows{
    {L"Filler", 1, L"NewTag", L"", L"DINT"},
    {L"Filler", 1, L"Other", L"", L"BOOL[8]"},
    {L"Filler", 3, L"Speed", L"DINT", L"REAL"},
    {L"Packer, line 2", 5, L"Count", L"Bottles \"per\" lane", L"two\nlines"},
    {L"Packer, line 2", 6, L"Program:B.X", L"Program:A.X", L"Program:B.X"},
};

// The summary follows the order of the kind codes, not the order of the rows. Kinds with no rows,
// such as 2 and 4 here, are left out.
TEST(TagChangeRows, AreCountedInTheOrderOfTheirKinds) {
    EXPECT_EQ(hostsession::CountChanges(kRows), "2 added, 1 data type changed, 1 comment changed, 1 renamed");
    // An empty list gives a sentence of its own instead of an empty string.
    EXPECT_EQ(hostsession::CountChanges({}), "no tag changed");
}

// The CSV opens with the UTF-8 byte order mark and ends every record with CR LF. A field holding a
// comma, a quote or a line break is wrapped in quotes, with inner quotes doubled. A line break
// inside a quoted field is kept as it is.
TEST(TagChangeRows, SaveAsCsvThatASpreadsheetReadsBack) {
    EXPECT_EQ(hostsession::ChangesCsv(kRows),
              "\xEF\xBB\xBFTag list,Change,Tag,Before,After\r\n"
              "Filler,Added,NewTag,,DINT\r\n"
              "Filler,Added,Other,,BOOL[8]\r\n"
              "Filler,Data type changed,Speed,DINT,REAL\r\n"
              "\"Packer, line 2\",Comment changed,Count,\"Bottles \"\"per\"\" lane\",\"two\nlines\"\r\n"
              "\"Packer, line 2\",Renamed,Program:B.X,Program:A.X,Program:B.X\r\n");
}

TEST(TagChangeRows, CsvSpeaksThePanesWords) {
    // Five header words, then six kind words picked by kind code minus one, then two empty
    // strings. Row kRows[2] has kind 3, so only the third kind word reaches the output.
    hostsession::ChangeWords korean{
        {L"\uD0DC\uADF8 \uBAA9\uB85D", L"\uBCC0\uACBD", L"\uD0DC\uADF8", L"\uC774\uC804", L"\uC774\uD6C4"},
        {L"A", L"R", L"\uB370\uC774\uD130 \uD615\uC2DD \uBCC0\uACBD", L"S", L"C", L"N"},
        L"",
        L""};
    // The expected text is written wide and converted with text::ToUtf8. U+FEFF becomes the same
    // three-byte mark the English CSV starts with.
    EXPECT_EQ(hostsession::ChangesCsv({kRows[2]}, korean),
              text::ToUtf8(
                  L"\uFEFF\uD0DC\uADF8 \uBAA9\uB85D,\uBCC0\uACBD,\uD0DC\uADF8,\uC774\uC804,\uC774\uD6C4\r\n"
                  L"Filler,\uB370\uC774\uD130 \uD615\uC2DD \uBCC0\uACBD,Speed,DINT,REAL\r\n"));
}

// One row with the text expected for its before value and for its after value.
struct ShownCase {
    const char* label;
    TagChangeRow row;
    std::wstring before;
    std::wstring after;
};

// An empty comment (kind 5) shows as "(empty)" and empty dimensions (kind 4) show as "(none)". The
// missing before of an addition (kind 1) and the missing after of a removal (kind 2) stay empty.
TEST(TagChangeRows, ValuesAreShownOnOneLineWithEmptyOnesMarked) {
    // Control characters are escaped as \n, \t and \r, and a literal backslash is doubled. The
    // typed text "a\nb" (backslash, n) therefore shows as "a\\nb" and cannot be mistaken for an
    // escaped line break.
    const ShownCase cases[] = {
        {"comment made", {L"L", 5, L"Toggle_1", L"", L"Toggle one"}, L"(empty)", L"Toggle one"},
        {"comment cleared", {L"L", 5, L"Toggle_1", L"Toggle one", L""}, L"Toggle one", L"(empty)"},
        {"made an array", {L"L", 4, L"A", L"", L"[4]"}, L"(none)", L"[4]"},
        {"made a scalar", {L"L", 4, L"A", L"[4,8]", L""}, L"[4,8]", L"(none)"},
        {"added: no before", {L"L", 1, L"A", L"", L"DINT"}, L"", L"DINT"},
        {"removed: no after", {L"L", 2, L"A", L"structure", L""}, L"structure", L""},
        {"line break and backslash n", {L"L", 5, L"V", L"a\nb", L"a\\nb"}, L"a\\nb", L"a\\\\nb"},
        {"tab and CR", {L"L", 5, L"V", L"a\tb\r\n", L"c:\\x"}, L"a\\tb\\r\\n", L"c:\\\\x"},
    };
    for (const ShownCase& c : cases) {
        const hostsession::ChangeWords& words = hostsession::EnglishChangeWords();
        // The row's own kind decides the marker, so the same empty string can show as "(empty)",
        // "(none)" or nothing.
        EXPECT_EQ(hostsession::ShownChangeValue(c.row, c.row.before, words), c.before) << c.label;
        EXPECT_EQ(hostsession::ShownChangeValue(c.row, c.row.after, words), c.after) << c.label;
    }
}

// The six words are indexed by kind code minus one, so kind 3 copies as "T" and kind 5 as "C".
TEST(TagChangeRows, CopyAsOneLinePerChangeInTheGivenWords) {
    const std::vector<std::wstring> words{L"A", L"R", L"T", L"S", L"C", L"N"};
    const std::wstring text = hostsession::ChangesText({kRows[2], kRows[3]}, words);
    // The clipboard text has no header and no byte order mark. Fields are tab-separated and each
    // row ends in LF. A line break inside a value becomes a space and quotes are not doubled.
    EXPECT_EQ(text,
              L"Filler\tT\tSpeed\tDINT\tREAL\nPacker, line 2\tC\tCount\tBottles \"per\" lane\ttwo lines\n");
}

// One field as the CSV file and the clipboard write it. Spreadsheets run a cell that starts with
// "=", "+", "-" or "@" (also after a tab or carriage return) as a formula; a leading "'" keeps it text.
struct CellCase {
    // Names the case in test output and in the generated test name.
    const char* label;
    // The raw text put into a row.
    std::wstring field;
    // The bytes expected for the field in the CSV, after quoting and the formula guard.
    std::string csv;
    // The text expected for the field on the clipboard, where tab, CR and LF become spaces.
    std::wstring clipboard;
};

// Lets gtest print only the label on failure, not the raw field bytes.
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.label;
}

class SpreadsheetCellTest : public testing::TestWithParam<CellCase> {};

TEST_P(SpreadsheetCellTest, IsNeverAFormulaAndAlwaysValidText) {
    const CellCase& c = GetParam();
    const std::vector<std::wstring> words{L"A", L"R", L"T", L"S", L"C", L"N"};
    // The field is placed as the before value of a comment change, next to plain fixed columns.
    const std::vector<TagChangeRow> inComment{{L"L", 5, L"T", c.field, L"x"}};
    EXPECT_EQ(hostsession::ChangesCsv(inComment),
              "\xEF\xBB\xBFTag list,Change,Tag,Before,After\r\nL,Comment changed,T," + c.csv + ",x\r\n");
    EXPECT_EQ(hostsession::ChangesText(inComment, words), L"L\tC\tT\t" + c.clipboard + L"\tx\n");

    // Every text column, and the kind's word on the clipboard, takes the same rule.
    const std::vector<TagChangeRow> everywhere{{c.field, 5, c.field, c.field, c.field}};
    // Here the field also stands in for the list name, so the first CSV column gets the same
    // quoting and guard.
    const std::string csv = hostsession::ChangesCsv(everywhere);
    EXPECT_EQ(csv, "\xEF\xBB\xBFTag list,Change,Tag,Before,After\r\n" + c.csv + ",Comment changed," + c.csv +
                       "," + c.csv + "," + c.csv + "\r\n");
    // Lone surrogates in the input must not leave invalid UTF-8 in the saved file.
    EXPECT_TRUE(text::IsValidUtf8(csv));
    // Kind 5 picks the fifth word, which is the field itself, so the kind's word goes through the
    // same clipboard rule.
    const std::wstring copied = hostsession::ChangesText(everywhere, {L"", L"", L"", L"", c.field});
    EXPECT_EQ(copied, c.clipboard + L"\t" + c.clipboard + L"\t" + c.clipboard + L"\t" + c.clipboard + L"\t" +
                          c.clipboard + L"\n");
    EXPECT_TRUE(text::IsValidUtf8(text::ToUtf8(copied)));
}

// A high surrogate with no low surrogate after it.
const std::wstring kLoneHigh(1, static_cast<wchar_t>(0xD800));
// A low surrogate with no high surrogate before it.
const std::wstring kLoneLow(1, static_cast<wchar_t>(0xDC00));

// On the clipboard a leading tab or CR becomes a space behind the guard. In the CSV a CR also
// forces quotes, and the apostrophe then sits inside them. Only the first character counts, so
// "a=b-c" is left alone. A lone surrogate is replaced by U+FFFD before the check, so "=1" after it
// gets no guard. Labels become test names, so each must be unique and an identifier.
INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadsheetCellTest,
    testing::Values(
        CellCase{"formula", L"=1+1", "'=1+1", L"'=1+1"},
        CellCase{"formula_that_needs_quotes", L"=HYPERLINK(\"http://x.test\",\"a, b\")",
                 "\"'=HYPERLINK(\"\"http://x.test\"\",\"\"a, b\"\")\"",
                 L"'=HYPERLINK(\"http://x.test\",\"a, b\")"},
        CellCase{"plus", L"+41 pumps", "'+41 pumps", L"'+41 pumps"}, CellCase{"minus", L"-5", "'-5", L"'-5"},
        CellCase{"at", L"@SUM(A1)", "'@SUM(A1)", L"'@SUM(A1)"},
        CellCase{"tab", L"\t=1+1", "'\t=1+1", L"' =1+1"},
        CellCase{"carriage_return", L"\r=1+1", "\"'\r=1+1\"", L"' =1+1"},
        CellCase{"sign_inside", L"a=b-c", "a=b-c", L"a=b-c"},
        CellCase{"plain", L"Motor speed", "Motor speed", L"Motor speed"}, CellCase{"empty", L"", "", L""},
        CellCase{"line_break", L"two\nlines", "\"two\nlines\"", L"two lines"},
        CellCase{"non_ascii", L"Gr\u00f6\u00dfe \uD0DC\uADF8",
                 "Gr\xC3\xB6\xC3\x9F"
                 "e \xED\x83\x9C\xEA\xB7\xB8",
                 L"Gr\u00f6\u00dfe \uD0DC\uADF8"},
        CellCase{"lone_surrogates", L"a" + kLoneHigh + L"b" + kLoneLow,
                 "a\xEF\xBF\xBD"
                 "b\xEF\xBF\xBD",
                 L"a\uFFFDb\uFFFD"},
        CellCase{"lone_surrogate_then_formula", kLoneHigh + L"=1", "\xEF\xBF\xBD=1", L"\uFFFD=1"}),
    [](const testing::TestParamInfo<CellCase>& param) { return std::string(param.param.label); });

}  // namespace
