// The widget-free rules of the tag browser's rows: type filter, tree entries, type and subscript
// texts, the element cursor, element index and subscripts, comment lines, the search match.

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "browser/arrayelementcursor.h"
#include "browser/tagfilter.h"
#include "browser/tagrowtext.h"
#include "browser/tagtree.h"
#include "browser/textsearch.h"
#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"

namespace {

using namespace devodi2;

// AcceptedTypeCodes maps a requested type to the set of type codes it lets through: types 1 to 9
// each have codes, while 0, 10 and -1 get an empty set.
TEST(TagFilterTest, AcceptedCodesPerRequestedType) {
    const std::set<int> none;
    const std::pair<int, std::set<int>> cases[] = {
        {1, {34, 150}},  {2, {150}},      {3, {150}},      {4, {150}}, {5, {151, 152}}, {6, {151, 152}},
        {7, {151, 152}}, {8, {151, 152}}, {9, {512, 150}}, {0, none},  {10, none},      {-1, none},
    };
    for (const auto& [type, codes] : cases) EXPECT_EQ(AcceptedTypeCodes(type), codes) << "type " << type;
}

TEST(TagTreeTest, ListsOfTheChannelInTableOrder) {
    // The list table is reached through GetTagListInfoTable, so the test clears it first to start
    // from exactly three lists and clears it again at the end so later tests do not see them.
    ClearTagListInfoTable();
    for (const auto& [name, channel] : {std::pair{L"A", 1}, {L"B", 2}, {L"C", 1}}) {
        TagListInfo list;
        list.name = name;
        list.channel = channel;
        GetTagListInfoTable().Append(list);
    }
    // Each entry carries the list's name and its index in the table in append order: channel 1
    // holds A at 0 and C at 2, and channel 3 has no lists, so it gets no entries.
    EXPECT_EQ(TagTreeEntries(1), (std::vector<TagTreeEntry>{{L"A", 0}, {L"C", 2}}));
    EXPECT_EQ(TagTreeEntries(2), (std::vector<TagTreeEntry>{{L"B", 1}}));
    EXPECT_TRUE(TagTreeEntries(3).empty());
    ClearTagListInfoTable();
}

// A known code gives its type name followed by the extents in brackets, comma separated; the
// unknown code 999 keeps only the bracket part, or nothing when there are no extents.
TEST(TagRowTextTest, TypeTexts) {
    EXPECT_EQ(FormatTypeText(151, {}), L"DINT");
    EXPECT_EQ(FormatTypeText(151, {10, 20}), L"DINT[10,20]");
    EXPECT_EQ(FormatTypeText(151, {2, 3}), L"DINT[2,3]");
    EXPECT_EQ(FormatTypeText(999, {3}), L"[3]");
    EXPECT_EQ(FormatTypeText(999, {}), L"");
    EXPECT_EQ(FormatTypeText(512, {}), L"STRING");
}

// Row-major walk over extents {2,3}: the last counter moves fastest, so the position after k
// advances is k, for example [1,1] at position 1*3+1 = 4.
TEST(TagRowTextTest, CursorWalksRowMajorAndFormatsSubscripts) {
    ArrayElementCursor cursor({2, 3});
    EXPECT_EQ(cursor.total, 6);
    std::vector<std::wstring> texts;
    std::vector<std::int64_t> positions;
    for (int i = 0; i < 6; ++i) {
        texts.push_back(FormatSubscripts(cursor));
        positions.push_back(cursor.position);
        cursor.Advance();
    }
    EXPECT_EQ(texts, (std::vector<std::wstring>{L"[0,0]", L"[0,1]", L"[0,2]", L"[1,0]", L"[1,1]", L"[1,2]"}));
    EXPECT_EQ(positions, (std::vector<std::int64_t>{0, 1, 2, 3, 4, 5}));
    // Past the end every counter wraps and the position stays.
    EXPECT_EQ(FormatSubscripts(cursor), L"[0,0]");
    EXPECT_EQ(cursor.position, 5);
}

// Empty extents give a total of 0, while {0} gives 1 and {4,0,5} gives 4. Four extents of 100000
// would give 10^20 elements, which exceeds INT64_MAX (about 9.2*10^18), so the total is held at
// INT64_MAX.
TEST(TagRowTextTest, CursorTotals) {
    EXPECT_EQ(ArrayElementCursor({}).total, 0);
    EXPECT_EQ(ArrayElementCursor({70000}).total, 70000);
    EXPECT_EQ(ArrayElementCursor({0}).total, 1);
    EXPECT_EQ(ArrayElementCursor({4, 0, 5}).total, 4);
    EXPECT_EQ(ArrayElementCursor({100000, 100000, 100000, 100000}).total, INT64_MAX);
    EXPECT_EQ(FormatSubscripts(ArrayElementCursor({})), L"");

    // MoveToLast sets each counter to its extent minus one and the position to total minus one:
    // for {4,8} that is [3,7] at 3*8+7 = 31.
    ArrayElementCursor last({70000});
    last.MoveToLast();
    EXPECT_EQ(FormatSubscripts(last), L"[69999]");
    EXPECT_EQ(last.position, 69999);
    ArrayElementCursor lastOfTwo({4, 8});
    lastOfTwo.MoveToLast();
    EXPECT_EQ(FormatSubscripts(lastOfTwo), L"[3,7]");
    EXPECT_EQ(lastOfTwo.position, 31);
}

// The last element has 100 subscripts of 1999999999, ten digits each, which would need 100*10 + 99
// commas + 2 brackets = 1101 characters; the text is cut to 256.
TEST(TagRowTextTest, SubscriptsTextIsAtMost256Characters) {
    ArrayElementCursor cursor(std::vector<std::int32_t>(100, 2000000000));
    cursor.MoveToLast();
    EXPECT_EQ(FormatSubscripts(cursor).size(), 256u);
}

// Element index and subscripts are row-major conversions: {2,3} with [1,2] is 1*3+2 = 5, and {4,8}
// with [2,5] is 2*8+5 = 21.
TEST(ElementIndexTest, SubscriptsAndElementIndexBothWays) {
    EXPECT_EQ(SubscriptsFromElement({2, 3}, 5), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(ElementFromSubscripts({2, 3}, {1, 2}), 5);
    // Giving fewer subscripts than dimensions yields element 0.
    EXPECT_EQ(ElementFromSubscripts({2, 3}, {1}), 0);
    EXPECT_EQ(ElementFromSubscripts({}, {}), 0);
    EXPECT_TRUE(SubscriptsFromElement({}, 0).empty());
    EXPECT_EQ(SubscriptsFromElement({4, 8}, 21), (std::vector<std::int32_t>{2, 5}));
    EXPECT_EQ(ElementFromSubscripts({4, 8}, {2, 5}), 21);
    EXPECT_EQ(SubscriptsFromElement({70000}, 69999), (std::vector<std::int32_t>{69999}));
    // Every element of a cursor walk converts back to its subscripts and forth to its position.
    ArrayElementCursor cursor({3, 4, 5});
    // The element number e and the cursor advance together, and ASSERT_EQ stops the loop at the
    // first mismatch rather than reporting all 60 elements.
    for (std::int64_t e = 0; e < cursor.total; ++e, cursor.Advance()) {
        ASSERT_EQ(SubscriptsFromElement(cursor.extents, cursor.position), cursor.counters);
        ASSERT_EQ(ElementFromSubscripts(cursor.extents, cursor.counters), e);
    }
    // A dimension below 1 divides nothing (no division by zero) and takes subscript 0.
    EXPECT_EQ(SubscriptsFromElement({3, 0}, 2), (std::vector<std::int32_t>{2, 0}));
}

// Lines are split at '\n'. Empty text counts as one line, a trailing newline adds none, and an
// empty line between two others counts. A line of 256 characters ends the count there, so the last
// case gives 2 instead of 4, while a 255-character line still lets the next line count.
TEST(TagRowTextTest, CommentLines) {
    const std::pair<std::wstring, int> cases[] = {
        {L"", 1},
        {L"one line", 1},
        {L"line\n", 1},
        {L"a\nb\nc", 3},
        {L"a\n\nc", 3},
        {std::wstring(255, L'x') + L"\nb", 2},
        {L"a\n" + std::wstring(256, L'x') + L"\nc\nd", 2},
    };
    for (const auto& [text, lines] : cases) EXPECT_EQ(CommentLineCount(text), lines) << text.size();
}

// SearchFolded lowercases the needle, including Cyrillic, and cuts it to 160 characters (200 'A'
// become 160 'a'). An empty needle matches nothing, and a match that starts after the cell's first
// 160 characters is not found.
TEST(TextSearchTest, CaseBlindMatchOverTheFirst160Characters) {
    EXPECT_TRUE(CellMatches(L"2-5::Motor1", SearchFolded(L"MOT")));
    EXPECT_TRUE(CellMatches(L"DINT[2,3]", SearchFolded(L"dint")));
    EXPECT_TRUE(CellMatches(L"ДВИГАТЕЛЬ насоса", SearchFolded(L"двигатель")));
    EXPECT_TRUE(CellMatches(L"모터 속도", SearchFolded(L"속도")));
    EXPECT_FALSE(CellMatches(L"", SearchFolded(L"")));
    EXPECT_FALSE(CellMatches(std::wstring(160, L'x') + L"needle", SearchFolded(L"needle")));
    EXPECT_EQ(SearchFolded(std::wstring(200, L'A')), std::wstring(160, L'a'));
}

}  // namespace
