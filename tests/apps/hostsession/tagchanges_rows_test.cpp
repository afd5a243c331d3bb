// The changes of a refresh as taghost and tagctl count, copy and save them.

#include "apps/hostsession/tagchanges.h"

#include <gtest/gtest.h>

namespace {

using hostsession::TagChangeRow;

const std::vector<TagChangeRow> kRows{
    {L"Filler", 1, L"NewTag", L"", L"DINT"},
    {L"Filler", 1, L"Other", L"", L"BOOL[8]"},
    {L"Filler", 3, L"Speed", L"DINT", L"REAL"},
    {L"Packer, line 2", 5, L"Count", L"Bottles \"per\" lane", L"two\nlines"},
    {L"Packer, line 2", 6, L"Program:B.X", L"Program:A.X", L"Program:B.X"},
};

TEST(TagChangeRows, AreCountedInTheOrderOfTheirKinds) {
    EXPECT_EQ(hostsession::CountChanges(kRows), "2 added, 1 retyped, 1 comment changed, 1 renamed");
    EXPECT_EQ(hostsession::CountChanges({}), "no tag changed");
}

TEST(TagChangeRows, SaveAsCsvThatASpreadsheetReadsBack) {
    EXPECT_EQ(hostsession::ChangesCsv(kRows),
              "\xEF\xBB\xBFList,Change,Tag,Before,After\r\n"
              "Filler,added,NewTag,,DINT\r\n"
              "Filler,added,Other,,BOOL[8]\r\n"
              "Filler,retyped,Speed,DINT,REAL\r\n"
              "\"Packer, line 2\",comment changed,Count,\"Bottles \"\"per\"\" lane\",\"two\nlines\"\r\n"
              "\"Packer, line 2\",renamed,Program:B.X,Program:A.X,Program:B.X\r\n");
}

TEST(TagChangeRows, CopyAsOneLinePerChangeInTheGivenWords) {
    const std::vector<std::wstring> words{L"A", L"R", L"T", L"S", L"C", L"N"};
    const std::wstring text = hostsession::ChangesText({kRows[2], kRows[3]}, words);
    EXPECT_EQ(text,
              L"Filler\tT\tSpeed\tDINT\tREAL\nPacker, line 2\tC\tCount\tBottles \"per\" lane\ttwo lines\n");
}

}  // namespace
