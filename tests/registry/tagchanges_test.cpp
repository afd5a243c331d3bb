// What a refresh changed: tables of tags before and after, a refresh through the exports, and two
// revisions of a real export.

#include "registry/tagchanges.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "devodi2/devodi2.h"
#include "platform/labelservice/labelservice.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

using devodi2::DiffTags;
using devodi2::TagChange;
using devodi2::TagInfo;
using Kind = devodi2::TagChangeKind;

// Builds a TagInfo in field order name, data type code, dimensions, comment. The default code 151
// is the one TypeName reads as DINT, so a bare Tag(L"A") is a scalar DINT with no comment, and
// most rows below differ from it in one field.
TagInfo Tag(std::wstring name, int type = 151, std::vector<int> dims = {}, std::wstring comment = L"") {
    return {std::move(name), type, std::move(dims), std::move(comment)};
}

// One row of the table: the tags before and after a refresh and the exact list DiffTags must
// return, order included; label becomes the generated test's name.
struct DiffCase {
    const char* label;
    std::vector<TagInfo> before;
    std::vector<TagInfo> after;
    std::vector<TagChange> changes;
};

// gtest calls this to print a parameter, so a failing row shows only its label instead of every
// tag it holds.
void PrintTo(const DiffCase& c, std::ostream* os) {
    *os << c.label;
}

class TagDiff : public testing::TestWithParam<DiffCase> {};

// Each expected change reads {kind, name, before, after}. A removal leaves after empty and an
// addition leaves before empty. A type text is the type name plus dimensions, as in "BOOL[8]", or
// "[4,8]" for a size, with a scalar giving "". A rename is named by its new tag and carries the
// old and new names.
TEST_P(TagDiff, FindsWhatChanged) {
    // The vectors are compared whole, so the right changes in another order still fail.
    EXPECT_EQ(DiffTags(GetParam().before, GetParam().after), GetParam().changes);
}

// In these rows the changes of kept tags come first, then removals, then additions, and one tag's
// changes run retyped, resized, recommented. A new order alone is no change. A tag counts as
// renamed when it moves between program scopes with its type kept, or when it keeps its type and a
// non-empty comment. A retype, an empty comment, or two tags with one comment on each side leave a
// removal and an addition. The unlisted code 1234 reads "type 1234".
INSTANTIATE_TEST_SUITE_P(
    Cases, TagDiff,
    testing::Values(
        DiffCase{"unchanged", {Tag(L"A"), Tag(L"B")}, {Tag(L"A"), Tag(L"B")}, {}},
        DiffCase{"added_and_removed",
                 {Tag(L"A"), Tag(L"Gone", 152), Tag(L"B")},
                 {Tag(L"A"), Tag(L"B"), Tag(L"New", 34, {8})},
                 {{Kind::removed, L"Gone", L"REAL", L""}, {Kind::added, L"New", L"", L"BOOL[8]"}}},
        DiffCase{"retyped_resized_recommented",
                 {Tag(L"A", 151, {10}, L"old"), Tag(L"B", 150)},
                 {Tag(L"A", 152, {20}, L"new"), Tag(L"B", 1234)},
                 {{Kind::retyped, L"A", L"DINT", L"REAL"},
                  {Kind::resized, L"A", L"[10]", L"[20]"},
                  {Kind::recommented, L"A", L"old", L"new"},
                  {Kind::retyped, L"B", L"INT", L"type 1234"}}},
        DiffCase{"array_made_scalar_and_two_dimensional",
                 {Tag(L"A", 151, {4}), Tag(L"B")},
                 {Tag(L"A"), Tag(L"B", 151, {4, 8})},
                 {{Kind::resized, L"A", L"[4]", L""}, {Kind::resized, L"B", L"", L"[4,8]"}}},
        DiffCase{"reordered_is_no_change",
                 {Tag(L"A"), Tag(L"B"), Tag(L"C"), Tag(L"D")},
                 {Tag(L"D"), Tag(L"C"), Tag(L"A"), Tag(L"B")},
                 {}},
        DiffCase{"moved_between_program_scopes",
                 {Tag(L"Program:Main.Speed", 152), Tag(L"Level")},
                 {Tag(L"Program:Filler.Speed", 152), Tag(L"Program:Main.Level")},
                 {{Kind::renamed, L"Program:Filler.Speed", L"Program:Main.Speed", L"Program:Filler.Speed"},
                  {Kind::renamed, L"Program:Main.Level", L"Level", L"Program:Main.Level"}}},
        DiffCase{"moved_but_retyped_is_not_a_rename",
                 {Tag(L"Program:Main.Speed", 152)},
                 {Tag(L"Program:Filler.Speed", 151)},
                 {{Kind::removed, L"Program:Main.Speed", L"REAL", L""},
                  {Kind::added, L"Program:Filler.Speed", L"", L"DINT"}}},
        DiffCase{"renamed_by_its_comment",
                 {Tag(L"Pump1", 34, {}, L"Inlet pump running"), Tag(L"X")},
                 {Tag(L"InletPump", 34, {}, L"Inlet pump running"), Tag(L"X")},
                 {{Kind::renamed, L"InletPump", L"Pump1", L"InletPump"}}},
        DiffCase{"equal_comments_are_not_paired",
                 {Tag(L"M1", 34, {}, L"spare"), Tag(L"M2", 34, {}, L"spare")},
                 {Tag(L"N1", 34, {}, L"spare"), Tag(L"N2", 34, {}, L"spare")},
                 {{Kind::removed, L"M1", L"BOOL", L""},
                  {Kind::removed, L"M2", L"BOOL", L""},
                  {Kind::added, L"N1", L"", L"BOOL"},
                  {Kind::added, L"N2", L"", L"BOOL"}}},
        DiffCase{"empty_comments_are_not_paired",
                 {Tag(L"M1", 34)},
                 {Tag(L"N1", 34)},
                 {{Kind::removed, L"M1", L"BOOL", L""}, {Kind::added, L"N1", L"", L"BOOL"}}},
        DiffCase{"first_and_last_changed",
                 {Tag(L"A", 34), Tag(L"B"), Tag(L"C"), Tag(L"Z", 34)},
                 {Tag(L"A", 150), Tag(L"B"), Tag(L"C"), Tag(L"Z", 150)},
                 {{Kind::retyped, L"A", L"BOOL", L"INT"}, {Kind::retyped, L"Z", L"BOOL", L"INT"}}},
        DiffCase{"everything_new",
                 {Tag(L"A")},
                 {Tag(L"B", 151, {2})},
                 {{Kind::removed, L"A", L"DINT", L""}, {Kind::added, L"B", L"", L"DINT[2]"}}},
        DiffCase{"from_nothing", {}, {Tag(L"A")}, {{Kind::added, L"A", L"", L"DINT"}}}),
    [](const testing::TestParamInfo<DiffCase>& param) { return std::string(param.param.label); });

// A TIMER as the label service delivers it: the tag, then its members.
std::vector<TagInfo> Timer(const std::wstring& name, const std::wstring& preComment = L"") {
    // The timer's own tag has code 768, which TypeName reads as "structure". Its members follow
    // it, named from the tag's name and a dot. preComment sets a comment on the PRE member alone,
    // so a row can change just that member.
    return {Tag(name, 768),           Tag(name + L".PRE", 151, {}, preComment),
            Tag(name + L".ACC", 151), Tag(name + L".EN", 34),
            Tag(name + L".TT", 34),   Tag(name + L".DN", 34)};
}

// An Add-On Instruction instance with a structure member of its own.
std::vector<TagInfo> Valve(const std::wstring& name) {
    // The Delay member is itself a structure with members of its own, so the instance's members
    // include those of a nested structure.
    return {Tag(name, 768), Tag(name + L".Open", 34), Tag(name + L".Delay", 768),
            Tag(name + L".Delay.PRE", 151), Tag(name + L".Delay.DN", 34)};
}

// Concatenates the parts in order; order matters, since in these rows a structure's members come
// straight after it.
std::vector<TagInfo> Join(std::initializer_list<std::vector<TagInfo>> parts) {
    std::vector<TagInfo> tags;
    for (const auto& part : parts) tags.insert(tags.end(), part.begin(), part.end());
    return tags;
}

// In these rows a structure tag without dimensions takes the dotted tags after it as members.
// Added, removed or renamed, it gives one change for itself and none for its members. A kept or
// renamed structure still reports its members' own changes. A structure array such as Timers[4]
// takes no members, so Timers.PRE stays a separate tag. Two alike timers renamed at once are not
// paired.
INSTANTIATE_TEST_SUITE_P(
    Structures, TagDiff,
    testing::Values(DiffCase{"renamed_timer_is_one_rename",
                             Join({{Tag(L"A")}, Timer(L"Flash_Timer"), {Tag(L"Z")}}),
                             Join({{Tag(L"A")}, Timer(L"Blink_Timer"), {Tag(L"Z")}}),
                             {{Kind::renamed, L"Blink_Timer", L"Flash_Timer", L"Blink_Timer"}}},
                    DiffCase{"removed_timer_and_instance_are_two_removals",
                             Join({{Tag(L"A")}, Timer(L"Flash_Timer"), Valve(L"Inlet"), {Tag(L"Z")}}),
                             {Tag(L"A"), Tag(L"Z")},
                             {{Kind::removed, L"Flash_Timer", L"structure", L""},
                              {Kind::removed, L"Inlet", L"structure", L""}}},
                    DiffCase{"added_instance_is_one_addition",
                             {Tag(L"A")},
                             Join({{Tag(L"A")}, Valve(L"Outlet")}),
                             {{Kind::added, L"Outlet", L"", L"structure"}}},
                    DiffCase{"renamed_timer_keeps_its_members_other_changes",
                             Timer(L"Flash_Timer", L"blink period"),
                             Timer(L"Blink_Timer", L"flash period"),
                             {{Kind::renamed, L"Blink_Timer", L"Flash_Timer", L"Blink_Timer"},
                              {Kind::recommented, L"Blink_Timer.PRE", L"blink period", L"flash period"}}},
                    DiffCase{"renamed_by_comment_with_a_member_less",
                             {Tag(L"Recipe", 768, {}, L"batch recipe"), Tag(L"Recipe.Size", 151),
                              Tag(L"Recipe.Old", 34)},
                             {Tag(L"Batch", 768, {}, L"batch recipe"), Tag(L"Batch.Size", 151)},
                             {{Kind::renamed, L"Batch", L"Recipe", L"Batch"},
                              {Kind::removed, L"Recipe.Old", L"BOOL", L""}}},
                    DiffCase{"a_kept_structure_tells_its_members_changes",
                             {Tag(L"Recipe", 768), Tag(L"Recipe.Size", 151), Tag(L"Recipe.Old", 34)},
                             {Tag(L"Recipe", 768), Tag(L"Recipe.Size", 152), Tag(L"Recipe.New", 34)},
                             {{Kind::retyped, L"Recipe.Size", L"DINT", L"REAL"},
                              {Kind::removed, L"Recipe.Old", L"BOOL", L""},
                              {Kind::added, L"Recipe.New", L"", L"BOOL"}}},
                    DiffCase{"a_tag_made_a_timer_is_one_type_change",
                             {Tag(L"Delay", 151), Tag(L"Z")},
                             Join({Timer(L"Delay"), {Tag(L"Z")}}),
                             {{Kind::retyped, L"Delay", L"DINT", L"structure"}}},
                    DiffCase{"two_timers_renamed_alike_stay_removed_and_added",
                             Join({Timer(L"T1"), Timer(L"T2")}),
                             Join({Timer(L"U1"), Timer(L"U2")}),
                             {{Kind::removed, L"T1", L"structure", L""},
                              {Kind::removed, L"T2", L"structure", L""},
                              {Kind::added, L"U1", L"", L"structure"},
                              {Kind::added, L"U2", L"", L"structure"}}},
                    DiffCase{"an_array_of_structures_has_no_members",
                             {Tag(L"Timers", 768, {4}), Tag(L"Timers.PRE", 151)},
                             {Tag(L"Timers.PRE", 151)},
                             {{Kind::removed, L"Timers", L"structure[4]", L""}}},
                    DiffCase{"named_codes",
                             {Tag(L"SimpleUInt", 162), Tag(L"Stamp", 151), Tag(L"Alias1", 151)},
                             {Tag(L"SimpleUInt", 163), Tag(L"Stamp", 167), Tag(L"Alias1", 1023)},
                             {{Kind::retyped, L"SimpleUInt", L"UINT", L"UDINT"},
                              {Kind::retyped, L"Stamp", L"DINT", L"time or date"},
                              {Kind::retyped, L"Alias1", L"DINT", L"unknown type"}}}),
    [](const testing::TestParamInfo<DiffCase>& param) { return std::string(param.param.label); });

// Every listed code must map to its name; codes outside the list, zero and negative ones included,
// read as "type" and the number.
TEST(TagDiff, EveryDocumentedCodeHasItsName) {
    const std::pair<int, const wchar_t*> names[] = {
        {34, L"BOOL"},          {150, L"INT"},       {151, L"DINT"},          {152, L"REAL"},
        {512, L"STRING"},       {160, L"SINT"},      {161, L"USINT"},         {162, L"UINT"},
        {163, L"UDINT"},        {164, L"LINT"},      {165, L"ULINT"},         {166, L"LREAL"},
        {167, L"time or date"}, {768, L"structure"}, {1023, L"unknown type"}, {0, L"type 0"},
        {999, L"type 999"},     {-5, L"type -5"},
    };
    for (const auto& [code, name] : names) EXPECT_EQ(devodi2::TypeName(code), name) << code;
    // TypeText appends all dimensions inside one bracket, separated by commas.
    EXPECT_EQ(devodi2::TypeText(162, {4, 2}), L"UINT[4,2]");
}

// All 200,000 tags share one comment, so comment pairing cannot apply and the diff must line tags
// up by name. Erasing at 1000 and then inserting at 5000 shift each later tag by -1 and then +1,
// so after[150000] and after[199998] still hold Tag_150000 and Tag_199998.
TEST(TagDiff, ABigListWithAFewChangesGivesJustThem) {
    std::vector<TagInfo> before;
    for (int i = 0; i < 200000; ++i)
        before.push_back(Tag(L"Tag_" + std::to_wstring(i), 151, {}, L"same comment"));
    std::vector<TagInfo> after = before;
    after.erase(after.begin() + 1000);
    after.insert(after.begin() + 5000, Tag(L"Inserted"));
    after[150000].dataType = 152;
    after[199998].dimensions = {3};
    const auto changes = DiffTags(before, after);
    // Exactly four changes, ordered as in the small rows: the two kept tags' changes in list
    // order, then the removal, then the addition.
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes[0], (TagChange{Kind::retyped, L"Tag_150000", L"DINT", L"REAL"}));
    EXPECT_EQ(changes[1], (TagChange{Kind::resized, L"Tag_199998", L"", L"[3]"}));
    EXPECT_EQ(changes[2], (TagChange{Kind::removed, L"Tag_1000", L"DINT", L""}));
    EXPECT_EQ(changes[3], (TagChange{Kind::added, L"Inserted", L"", L"DINT"}));
}

// Header of the CSV tag export that the loader reads; the rows written below follow the column
// order of its third line.
constexpr const char* kCsvHeader =
    "remark,\"CSV-Import-Export\"\n0.3\nTYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n";

// A run inserted longer than the walk looks ahead: the tags after it are still found as kept.
TEST(TagDiff, ALongInsertedRunLeavesTheRestKept) {
    // C is the only kept tag that changes, retyped from BOOL (34) to INT (150); the 100 tags
    // placed in front of A must come out as additions only.
    const std::vector<TagInfo> before{Tag(L"A"), Tag(L"B"), Tag(L"C", 34)};
    std::vector<TagInfo> after;
    for (int i = 0; i < 100; ++i) after.push_back(Tag(L"New" + std::to_wstring(i)));
    after.push_back(Tag(L"A"));
    after.push_back(Tag(L"B"));
    after.push_back(Tag(L"C", 150));
    const auto changes = DiffTags(before, after);
    // One retype plus 100 additions, with the retype first and the additions in list order from
    // New0 to New99.
    ASSERT_EQ(changes.size(), 101u);
    EXPECT_EQ(changes[0], (TagChange{Kind::retyped, L"C", L"BOOL", L"INT"}));
    EXPECT_EQ(changes[1], (TagChange{Kind::added, L"New0", L"", L"DINT"}));
    EXPECT_EQ(changes[100], (TagChange{Kind::added, L"New99", L"", L"DINT"}));
}

// The exports: a list's second load records what changed; its first load and clearing record nothing.
class TagChangeRecord : public testing::Test {
protected:
    // Lists live in the table reached through GetTagListInfoTable, which outlasts a test, so it is
    // cleared before and after each one.
    void SetUp() override { devodi2::ClearTagListInfoTable(); }
    void TearDown() override { devodi2::ClearTagListInfoTable(); }

    // Adds the file as a list on channel 1 with an empty segment and returns its index in the
    // table.
    std::uint32_t AddList(const std::filesystem::path& source) {
        return static_cast<std::uint32_t>(
            devodi2::GetTagListInfoTable().AddTagList(1, L"", source.wstring()));
    }
    // GetTagChanges returns 1 when the list has a record, even one with no changes, and 0 when it
    // has none. expected lets a test check either, and the vector is returned even if the check
    // fails.
    static std::vector<STTagChange2> Changes(std::uint32_t list, int expected = 1) {
        std::vector<STTagChange2> changes;
        EXPECT_EQ(devodi2::GetTagChanges(list, &changes), expected);
        return changes;
    }

    // A fresh directory for each test's files.
    testsupport::TempDir dir;
};

TEST_F(TagChangeRecord, TheSecondLoadRecordsWhatChangedAndClearingForgetsIt) {
    const auto csv = dir.Write("line.csv", std::string(kCsvHeader) +
                                               "TAG,,Motor,\"Main motor\",\"DINT\",\"\",\"\"\n"
                                               "TAG,,Valve,\"\",\"BOOL\",\"\",\"\"\n");
    const std::uint32_t list = AddList(csv);
    // The first load has no earlier tags to compare with, so no record is made.
    ASSERT_EQ(devodi2::UpdateTags(list), 1);
    EXPECT_TRUE(Changes(list, 0).empty()) << "a first load has nothing to compare with";

    // Loading the unchanged file again compares and records an empty list, which GetTagChanges
    // answers with 1.
    ASSERT_EQ(devodi2::UpdateTags(list), 1);
    EXPECT_TRUE(Changes(list).empty()) << "compared, nothing changed";

    // The same path is rewritten: Motor goes from DINT to REAL, Valve is dropped and Horn appears.
    dir.Write("line.csv", std::string(kCsvHeader) +
                              "TAG,,Motor,\"Main motor\",\"REAL\",\"\",\"\"\n"
                              "TAG,,Horn,\"\",\"BOOL\",\"\",\"\"\n");
    ASSERT_EQ(devodi2::UpdateTags(list), 1);
    const auto changes = Changes(list);
    ASSERT_EQ(changes.size(), 3u);
    // The record gives the kind as a number: 3 for the type change, 2 for the removal and 1 for
    // the addition, in that order.
    EXPECT_EQ(changes[0].kind, 3);
    EXPECT_EQ(changes[0].name, L"Motor");
    EXPECT_EQ(changes[0].before, L"DINT");
    EXPECT_EQ(changes[0].after, L"REAL");
    EXPECT_EQ(changes[1].kind, 2);
    EXPECT_EQ(changes[1].name, L"Valve");
    EXPECT_EQ(changes[2].kind, 1);
    EXPECT_EQ(changes[2].name, L"Horn");
    // A list number not in the table gets 0, here with a null output pointer.
    EXPECT_EQ(devodi2::GetTagChanges(7, nullptr), 0);

    // After clearing, the same file comes back as a new list that has no record.
    devodi2::ClearTagListInfoTable();
    const std::uint32_t again = AddList(csv);
    EXPECT_TRUE(Changes(again, 0).empty());
}

// Two loads make a record. Then the table is written to a tag data file and read back, and
// afterwards the list has no record.
TEST_F(TagChangeRecord, ReadingATagDataFileRecordsNothing) {
    const auto csv = dir.Write("line.csv", std::string(kCsvHeader) + "TAG,,Motor,\"\",\"DINT\",\"\",\"\"\n");
    const std::uint32_t list = AddList(csv);
    ASSERT_EQ(devodi2::UpdateTags(list), 1);
    ASSERT_EQ(devodi2::UpdateTags(list), 1);
    // Checks only that a record exists before the file round trip.
    Changes(list);
    const auto data = dir.Path() / "t.tagdata";
    ASSERT_EQ(devodi2::TagDataFileWriteW(data.wstring().c_str()), 1);
    ASSERT_EQ(devodi2::TagDataFileReadW(data.wstring().c_str()), 1);
    Changes(list, 0);
}

// Two revisions of a real export, the second made by editing a copy: tags removed, retyped and
// renamed, each found as such.
TEST_F(TagChangeRecord, TwoRevisionsOfARealExport) {
    const auto corpus = testsupport::RealworldDir();
    // The real-world corpus is optional; without it the test is skipped.
    if (corpus.empty()) GTEST_SKIP() << "no real-world exports";
    const auto original = corpus / "l5k" / "iotrustlab__sphere-usecases__Controller_PLC.L5K";
    const auto copy = dir.Path() / "Controller_PLC.L5K";
    // The edits go to a copy in the temporary directory; the original is only read.
    std::filesystem::copy_file(original, copy);
    const std::uint32_t list = AddList(copy);
    ASSERT_EQ(devodi2::UpdateTags(list), 1) << devodi2::LabelService().LastError();

    // The edits, on the export's own text.
    std::string text = testsupport::ReadFile(original);
    // Replaces the first occurrence of from. A failing ASSERT inside the lambda returns from the
    // lambda alone, so the missing text is reported and the test goes on.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    replace("\t\tMy_Microseconds : DINT ", "\t\tMy_Microseconds : REAL ");
    // The whole clk_data declaration goes, CRLF line end included, so no empty line is left
    // behind.
    replace("\t\tclk_data : DINT[7] (RADIX := Decimal) := [0,0,0,0,0,0,0];\r\n", "");
    // False is renamed to AlwaysFalse, keeping its type and description as they were.
    replace("\t\tFalse : BOOL (Description", "\t\tAlwaysFalse : BOOL (Description");
    // Written in binary mode so the export's CRLF line ends are kept.
    std::ofstream(copy, std::ios::binary | std::ios::trunc) << text;
    testsupport::SetModificationTime(copy, 2000000000);
    ASSERT_EQ(devodi2::UpdateTags(list), 1) << devodi2::LabelService().LastError();

    const auto changes = Changes(list);
    ASSERT_EQ(changes.size(), 3u);
    // Kinds expected: 3 for the retype; 2 for the removal, whose before text includes the
    // dimensions, "DINT[7]"; and 6 for the rename, whose before and after are the old and new
    // names.
    EXPECT_EQ(changes[0].kind, 3);
    EXPECT_EQ(changes[0].name, L"My_Microseconds");
    EXPECT_EQ(changes[0].before + L" " + changes[0].after, L"DINT REAL");
    EXPECT_EQ(changes[1].kind, 2);
    EXPECT_EQ(changes[1].name, L"clk_data");
    EXPECT_EQ(changes[1].before, L"DINT[7]");
    EXPECT_EQ(changes[2].kind, 6);
    EXPECT_EQ(changes[2].before + L" " + changes[2].after, L"False AlwaysFalse");
}

}  // namespace
