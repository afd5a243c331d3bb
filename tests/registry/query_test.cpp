// The exported queries over the process-wide table and the table's own operations.

#include <gtest/gtest.h>

#include <vector>

#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"

namespace {

using devodi2::GetTagListInfoTable;
using devodi2::TagInfo;
using devodi2::TagListInfo;

// Tests the exported queries over the process-wide tag-list table and the TagListInfoTable
// operations beneath them. Tag and List build records with defaults, QueryTest clears the shared
// table around each test, and lists are added with Append before being queried by list and tag
// index. Every query answers an out-of-range index with 0, or with 0xFFFFFFFF for FindTag, and
// leaves the caller's record as it was. The TableIdentity, TableCopy and Snapshot tests use local
// tables and records and check that a list's identity is its channel, segment and source path, not
// its name.
TagInfo Tag(const wchar_t* name, int type = 151, std::vector<int> dims = {}, const wchar_t* comment = L"") {
    return TagInfo{name, type, std::move(dims), comment};
}

TagListInfo List(const wchar_t* name, int channel, const wchar_t* segment, const wchar_t* path,
                 std::vector<TagInfo> tags = {}) {
    TagListInfo list;
    list.name = name;
    list.channel = channel;
    list.segment = segment;
    list.sourcePath = path;
    list.tags = std::move(tags);
    return list;
}

class QueryTest : public ::testing::Test {
protected:
    void SetUp() override { devodi2::ClearTagListInfoTable(); }
    void TearDown() override { devodi2::ClearTagListInfoTable(); }
};

TEST_F(QueryTest, EmptyTableAnswersEveryQueryAsOutOfRange) {
    // Both records are prefilled so that any write by a failing query would show up in the checks
    // below.
    STTagListInfo2 list{L"keep", L"keep.csv", 9, L"9-9"};
    STTagInfo2 tag{L"mine", L"keep", 7, {1, 2}, L"keep"};
    EXPECT_EQ(devodi2::GetTagListCount(), 0u);
    EXPECT_EQ(devodi2::GetTagListInfo(0, &list), 0);
    EXPECT_EQ(devodi2::GetTagIndexInfo(0, 0, &tag), 0);
    EXPECT_EQ(devodi2::GetTagCount(0), 0u);
    // 0xFFFFFFFF is FindTag's not-found result.
    EXPECT_EQ(devodi2::FindTag(0, L""), 0xFFFFFFFFu);
    // IsTagListExists takes a channel, not a list index.
    EXPECT_EQ(devodi2::IsTagListExists(1), 0);
    // The caller's records are untouched.
    EXPECT_EQ(list.name, L"keep");
    EXPECT_EQ(list.channel, 9);
    EXPECT_EQ(tag.name, L"keep");
    EXPECT_EQ(tag.dimensions, (std::vector<int>{1, 2}));
}

TEST_F(QueryTest, OutOfRangeIndicesLeaveRecordsUntouched) {
    GetTagListInfoTable().Append(List(L"Line", 2, L"2-5", L"/tags/a.csv", {Tag(L"Motor")}));
    STTagListInfo2 list{L"keep", L"", 0, L""};
    STTagInfo2 tag{L"", L"keep", 0, {}, L""};
    EXPECT_EQ(devodi2::GetTagListInfo(1, &list), 0);
    // The largest 32-bit index must be rejected rather than wrap around to a valid list.
    EXPECT_EQ(devodi2::GetTagListInfo(0xFFFFFFFFu, &list), 0);
    EXPECT_EQ(devodi2::GetTagIndexInfo(0, 1, &tag), 0);
    EXPECT_EQ(devodi2::GetTagIndexInfo(1, 0, &tag), 0);
    EXPECT_EQ(devodi2::GetTagCount(1), 0u);
    EXPECT_EQ(devodi2::FindTag(1, L"Motor"), 0xFFFFFFFFu);
    EXPECT_EQ(list.name, L"keep");
    EXPECT_EQ(tag.name, L"keep");
}

TEST_F(QueryTest, GetTagListInfoCopiesTheFourFields) {
    GetTagListInfoTable().Append(List(L"Line 3", 4, L"", L"/tags/line3.L5X"));
    STTagListInfo2 list{L"old", L"old", 1, L"old segment"};
    ASSERT_EQ(devodi2::GetTagListInfo(0, &list), 1);
    EXPECT_EQ(list.name, L"Line 3");
    EXPECT_EQ(list.sourcePath, L"/tags/line3.L5X");
    EXPECT_EQ(list.channel, 4);
    EXPECT_EQ(list.segment, L"");
}

TEST_F(QueryTest, GetTagIndexInfoKeepsTheFirstFieldAndReplacesDimensionsExactly) {
    GetTagListInfoTable().Append(
        List(L"L", 1, L"", L"/a.csv", {Tag(L"Scalar", 34), Tag(L"Grid", 152, {4, 8}, L"4 by 8\nreal")}));
    // The five prefilled dimensions check that dimensions are replaced rather than merged, and
    // callerText checks that the first field is never written.
    STTagInfo2 tag{L"caller's own", L"x", 0, {1, 2, 3, 4, 5}, L"x"};
    ASSERT_EQ(devodi2::GetTagIndexInfo(0, 0, &tag), 1);
    EXPECT_EQ(tag.callerText, L"caller's own");
    EXPECT_EQ(tag.name, L"Scalar");
    EXPECT_EQ(tag.dataType, 34);
    EXPECT_TRUE(tag.dimensions.empty());
    EXPECT_EQ(tag.comment, L"");
    ASSERT_EQ(devodi2::GetTagIndexInfo(0, 1, &tag), 1);
    EXPECT_EQ(tag.callerText, L"caller's own");
    EXPECT_EQ(tag.dimensions, (std::vector<int>{4, 8}));
    EXPECT_EQ(tag.comment, L"4 by 8\nreal");
}

TEST_F(QueryTest, FindTagMatchesNamesExactly) {
    // "Motor" appears at 0 and 3, and index 2 has an empty name.
    GetTagListInfoTable().Append(List(
        L"L", 1, L"", L"/a.csv",
        {Tag(L"Motor"), Tag(L"motor"), Tag(L""), Tag(L"Motor"), Tag(L"Motor.Speed"), Tag(L"\U0001F600")}));
    // FindTag returns the first exact match, so "Motor" gives 0 rather than 3. Different case, a
    // prefix, a trailing space or a suffix find nothing, and the empty string finds the
    // empty-named tag at 2.
    struct Case {
        const wchar_t* name;
        std::uint32_t expected;
    } cases[] = {
        {L"Motor", 0},        {L"motor", 1},           {L"MOTOR", 0xFFFFFFFF},
        {L"Mot", 0xFFFFFFFF}, {L"Motor ", 0xFFFFFFFF}, {L"", 2},
        {L"Motor.Speed", 4},  {L"Speed", 0xFFFFFFFF},  {L"\U0001F600", 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(devodi2::FindTag(0, c.name), c.expected) << "name: '" << c.name << "'";
    }
}

TEST_F(QueryTest, FindTagOnAListWithoutTagsFindsNothing) {
    GetTagListInfoTable().Append(List(L"L", 1, L"", L"/a.csv"));
    EXPECT_EQ(devodi2::FindTag(0, L""), 0xFFFFFFFFu);
}

TEST_F(QueryTest, IsTagListExistsLooksAtTheChannel) {
    GetTagListInfoTable().Append(List(L"A", 2, L"", L"/a.csv"));
    GetTagListInfoTable().Append(List(L"B", 4, L"", L"/b.csv"));
    EXPECT_EQ(devodi2::IsTagListExists(1), 0);
    EXPECT_EQ(devodi2::IsTagListExists(2), 1);
    EXPECT_EQ(devodi2::IsTagListExists(4), 1);
    // Channel 0 holds no list.
    EXPECT_EQ(devodi2::IsTagListExists(0), 0);
}

TEST_F(QueryTest, ClearEmptiesTheTable) {
    GetTagListInfoTable().Append(List(L"A", 1, L"", L"/a.csv", {Tag(L"T")}));
    devodi2::ClearTagListInfoTable();
    EXPECT_EQ(devodi2::GetTagListCount(), 0u);
}

TEST(TableIdentity, AddTagListRefusesAnExistingIdentityOnly) {
    devodi2::TagListInfoTable table;
    // AddTagList returns the new index, or -1 when the channel, segment and path all equal those
    // of an existing list. The path comparison is case-sensitive.
    EXPECT_EQ(table.AddTagList(1, L"2-5", L"/a.csv"), 0);
    EXPECT_EQ(table.AddTagList(1, L"2-5", L"/a.csv"), -1);
    EXPECT_EQ(table.AddTagList(2, L"2-5", L"/a.csv"), 1);  // another channel
    EXPECT_EQ(table.AddTagList(1, L"2-6", L"/a.csv"), 2);  // another segment
    EXPECT_EQ(table.AddTagList(1, L"2-5", L"/A.csv"), 3);  // case counts
    EXPECT_EQ(table.AddTagList(1, L"", L"/a.csv"), 4);
    EXPECT_EQ(table.Count(), 5u);

    // A list added this way starts without name, time or tags, is pending a load, and has an empty
    // snapshot.
    const TagListInfo& added = *table.TagListAt(0);
    EXPECT_EQ(added.name, L"");
    EXPECT_EQ(added.sourceTime, 0u);
    EXPECT_TRUE(added.tags.empty());
    EXPECT_EQ(added.pendingLoad, 1);
    EXPECT_EQ(added.savedChannel, 0);
    EXPECT_EQ(added.savedSegment, L"");
    EXPECT_EQ(added.savedSourcePath, L"");

    EXPECT_EQ(table.FindTagList(1, L"2-5", L"/A.csv"), 3);
    EXPECT_EQ(table.FindTagList(3, L"2-5", L"/a.csv"), -1);
}

TEST(TableIdentity, NameTakesNoPartInIdentity) {
    devodi2::TagListInfoTable table;
    table.Append(List(L"First", 1, L"", L"/a.csv"));
    // Only the name differs from "First", so the identity already exists and the add is refused.
    EXPECT_EQ(table.AddTagList(1, L"", L"/a.csv"), -1);
    EXPECT_EQ(table.FindTagList(1, L"", L"/a.csv"), 0);
}

TEST(TableIdentity, RemoveTagListAtShiftsAndIgnoresIndicesPastTheEnd) {
    devodi2::TagListInfoTable table;
    table.Append(List(L"A", 1, L"", L"/a.csv"));
    table.Append(List(L"B", 1, L"", L"/b.csv"));
    table.Append(List(L"C", 1, L"", L"/c.csv"));
    // Index 3 is past the end and is ignored.
    table.RemoveTagListAt(3);
    EXPECT_EQ(table.Count(), 3u);
    table.RemoveTagListAt(1);
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.TagListAt(1)->name, L"C");
    // TagListAt past the end gives nullptr rather than failing.
    EXPECT_EQ(table.TagListAt(2), nullptr);
}

TEST(TableCopy, AssignmentCopiesEveryFieldDeeply) {
    devodi2::TagListInfoTable source;
    TagListInfo list = List(L"A", 3, L"1-2", L"/a.csv", {Tag(L"T", 151, {3})});
    // A large time value checks that all 64 bits are copied.
    list.sourceTime = 0x01D2345678ABCDEFULL;
    list.pendingLoad = 1;
    list.TakeSnapshot();
    source.Append(list);
    devodi2::TagListInfoTable target;
    target.Append(List(L"Z", 1, L"", L"/z.csv"));
    // The target's own list Z must be replaced, not kept alongside the copy.
    target = source;
    EXPECT_EQ(target, source);
    // Changing the source afterwards must not reach the target, showing the tags were copied
    // deeply.
    source.TagListAt(0)->tags = {Tag(L"changed", 151, {3})};
    EXPECT_EQ(target.TagListAt(0)->tags[0].name, L"T");
}

TEST(Snapshot, IsModifiedComparesTheIdentityWithTheSnapshot) {
    TagListInfo list = List(L"A", 1, L"2-5", L"/a.csv");
    // Renaming does not count as a modification, while changing the channel, segment or path does.
    EXPECT_TRUE(list.IsModified());  // a fresh record has an empty snapshot
    list.TakeSnapshot();
    EXPECT_FALSE(list.IsModified());
    list.name = L"renamed";
    EXPECT_FALSE(list.IsModified());
    // Each lambda changes one identity field on a copy, so the snapshot taken above is compared
    // with one change at a time.
    for (auto change : {+[](TagListInfo& l) { l.channel = 2; }, +[](TagListInfo& l) { l.segment = L"2-6"; },
                        +[](TagListInfo& l) { l.sourcePath = L"/A.csv"; }}) {
        TagListInfo copy = list;
        change(copy);
        EXPECT_TRUE(copy.IsModified());
    }
}

}  // namespace
