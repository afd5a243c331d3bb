// The import dialog's rules: channels offered, segment and path checks, default name, add and change.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "fakes.h"
#include "manager/csvimportrules.h"
#include "support/testsupport.h"

namespace {

using devodi2::ImportEntries;
using devodi2::ImportOutcome;
using tagmanagertest::TestPlc;
using tagmanagertest::TestProject;

// Without a project the list is not empty: it holds one "?" entry on channel 1, which the next
// case does not share.
TEST(ImportChannelEntries, WithoutProjectOffersOnlyAQuestionMark) {
    const auto entries = devodi2::ImportChannelEntries(nullptr);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].text, L"?");
    EXPECT_EQ(entries[0].channel, 1);
}

// Only the two Logix PLC types are offered, and slot i is shown as channel i+1. So slot 0 gives
// "1" and slot 3 gives "4", while the Modbus PLC in slot 1 is skipped.
TEST(ImportChannelEntries, OffersTheChannelsWhosePlcSpeaksLogixTags) {
    TestProject project;
    project.plcs[0] = std::make_unique<TestPlc>(vxcore::plctype_logix_ethernet);
    project.plcs[1] = std::make_unique<TestPlc>(vxcore::plctype_modbus_tcp);
    project.plcs[3] = std::make_unique<TestPlc>(vxcore::plctype_logix_serial);
    const auto entries = devodi2::ImportChannelEntries(&project);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, L"1");
    EXPECT_EQ(entries[0].channel, 1);
    EXPECT_EQ(entries[1].text, L"4");
    EXPECT_EQ(entries[1].channel, 4);
    // ChannelPlc maps a channel back to its slot. Channel 4 gives plcs[3]; channel 3 gives nullptr
    // because slot 2 is empty; channels 0 and 5 fall outside the slots; a null project also gives
    // nullptr.
    EXPECT_EQ(devodi2::ChannelPlc(&project, 4), project.plcs[3].get());
    EXPECT_EQ(devodi2::ChannelPlc(&project, 3), nullptr);
    EXPECT_EQ(devodi2::ChannelPlc(&project, 0), nullptr);
    EXPECT_EQ(devodi2::ChannelPlc(&project, 5), nullptr);
    EXPECT_EQ(devodi2::ChannelPlc(nullptr, 1), nullptr);
}

// A project whose PLC slots are all empty gets an empty list, unlike the "?" entry given when
// there is no project at all.
TEST(ImportChannelEntries, ProjectWithoutPlcsOffersNothing) {
    TestProject project;
    EXPECT_TRUE(devodi2::ImportChannelEntries(&project).empty());
}

// An empty segment is shown as the PLC's zero-route text, here "0-FF", and a non-empty segment is
// shown unchanged. With no PLC, or a PLC that has no zero-route text, an empty segment shows as
// "".
TEST(SegmentDisplayText, EmptySegmentShowsTheDefaultRouteText) {
    TestPlc plc;
    EXPECT_EQ(devodi2::SegmentDisplayText(L"", &plc), L"0-FF");
    EXPECT_EQ(devodi2::SegmentDisplayText(L"2-5", &plc), L"2-5");
    EXPECT_EQ(devodi2::SegmentDisplayText(L"", nullptr), L"");
    plc.zeroRouteHasText = false;
    EXPECT_EQ(devodi2::SegmentDisplayText(L"", &plc), L"");
}

// Only the text after the last dot of the last path part is dropped: "a.b.L5K" keeps "a.b", and
// the dot in the folder "tags.d" is ignored. A 40-character stem is cut to its first 32.
TEST(DefaultListName, IsTheFileNameWithoutExtensionCutTo32) {
    EXPECT_EQ(devodi2::DefaultListName(L"/tags/Line_3_Main.L5X"), L"Line_3_Main");
    const std::wstring forty = L"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ASSERT_EQ(forty.size(), 40u);
    EXPECT_EQ(devodi2::DefaultListName(L"/tags/" + forty + L".csv"), forty.substr(0, 32));
    EXPECT_EQ(devodi2::DefaultListName(L"/tags.d/export"), L"export");
    EXPECT_EQ(devodi2::DefaultListName(L"/tags/a.b.L5K"), L"a.b");
}

// A 300-character folder does not shorten or change the name, because only the last path part is
// used.
TEST(DefaultListName, UsesTheWholeFileNameOfALongPath) {
    const std::wstring longFolder = L"/" + std::wstring(300, L'd');
    EXPECT_EQ(devodi2::DefaultListName(longFolder + L"/Pump.L5X"), L"Pump");
}

class SourcePathTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
};

// IsImportOkEnabled needs both a non-empty list name and a path that IsAcceptedSourcePath accepts.
TEST_F(SourcePathTest, AcceptsOnlyAnExistingAbsoluteFile) {
    const auto file = dir.Write("tags.csv", "x").wstring();
    EXPECT_TRUE(devodi2::IsAcceptedSourcePath(file));
    EXPECT_TRUE(devodi2::IsImportOkEnabled(L"n", file));
    EXPECT_FALSE(devodi2::IsImportOkEnabled(L"", file));

    // Rejected, in order: an empty path, a bare relative name, a folder rather than a file, and an
    // absolute path to a file that does not exist.
    const std::wstring rejected[] = {L"", L"tags.csv", dir.Path().wstring(),
                                     (dir.Path() / "none.csv").wstring()};
    for (const auto& path : rejected) {
        EXPECT_FALSE(devodi2::IsAcceptedSourcePath(path)) << std::filesystem::path(path);
        EXPECT_FALSE(devodi2::IsImportOkEnabled(L"n", path)) << std::filesystem::path(path);
    }
    // A relative path is rejected even when it names a file from the current folder.
    const auto cwd = std::filesystem::current_path();
    // With the current folder moved into the temporary folder, "tags.csv" would resolve to a real
    // file, so its rejection can only come from being relative. EXPECT rather than ASSERT keeps
    // the test running, so the current folder is always restored below.
    std::filesystem::current_path(dir.Path());
    EXPECT_FALSE(devodi2::IsAcceptedSourcePath(L"tags.csv"));
    std::filesystem::current_path(cwd);
}

// One row per segment input. capabilities sets the fake PLC's three route flags, acceptsFlagged
// decides whether a "/1" route passes, and expected is the text stored or nullopt when the segment
// is refused.
struct SegmentCase {
    const char* title;
    std::wstring text;
    std::array<bool, 3> capabilities;
    bool acceptsFlagged;
    std::optional<std::wstring> expected;
    devodi2::SegmentVerdict verdict;  // the reason CheckSegment gives
};

class AcceptedSegmentTest : public ::testing::TestWithParam<SegmentCase> {};

// Each row checks that AcceptedSegment and CheckSegment agree: a value is returned exactly when
// the verdict is segment_accepted.
TEST_P(AcceptedSegmentTest, Decides) {
    const auto& c = GetParam();
    TestPlc plc;
    plc.capabilities = c.capabilities;
    plc.acceptsFlagged = c.acceptsFlagged;
    EXPECT_EQ(devodi2::AcceptedSegment(c.text, &plc), c.expected);
    EXPECT_EQ(devodi2::CheckSegment(c.text, &plc).verdict, c.verdict);
}

// The rows show that the first or the third flag alone allows a route; with no flag set, a valid
// route gets segment_no_route.
constexpr std::array<bool, 3> kCap1{true, false, false};
constexpr std::array<bool, 3> kCap3{false, false, true};
constexpr std::array<bool, 3> kNoCap{false, false, false};
using enum devodi2::SegmentVerdict;

// "0-FF" is accepted but stored as "", while case is kept as typed ("2-ff"). "0-FF/1" is not taken
// as the default route; it is a flagged route and is refused like "2-5/1".
INSTANTIATE_TEST_SUITE_P(
    Cases, AcceptedSegmentTest,
    ::testing::Values(
        SegmentCase{"empty", L"", kCap1, false, std::nullopt, segment_empty},
        SegmentCase{"default_route_is_stored_empty", L"0-FF", kCap1, false, L"", segment_accepted},
        SegmentCase{"route_as_typed", L"2-5", kCap1, false, L"2-5", segment_accepted},
        SegmentCase{"lower_case_kept", L"2-ff", kCap1, false, L"2-ff", segment_accepted},
        SegmentCase{"third_capability_is_enough", L"2-5", kCap3, false, L"2-5", segment_accepted},
        SegmentCase{"no_route_capability", L"2-5", kNoCap, false, std::nullopt, segment_no_route},
        SegmentCase{"not_a_route", L"abc", kCap1, false, std::nullopt, segment_not_a_route},
        SegmentCase{"flagged_route_refused", L"2-5/1", kCap1, false, std::nullopt, segment_gateway_refused},
        SegmentCase{"flagged_route_accepted", L"2-5/1", kCap1, true, L"2-5/1", segment_accepted},
        SegmentCase{"flag_on_zero_route_is_not_zero", L"0-FF/1", kCap1, false, std::nullopt,
                    segment_gateway_refused}),
    [](const auto& param) { return std::string(param.param.title); });

// Without a PLC even the default route is refused, with its own verdict segment_no_plc rather than
// segment_no_route.
TEST(AcceptedSegment, WithoutPlcEverythingIsRejected) {
    EXPECT_EQ(devodi2::AcceptedSegment(L"0-FF", nullptr), std::nullopt);
    EXPECT_EQ(devodi2::CheckSegment(L"0-FF", nullptr).verdict, devodi2::SegmentVerdict::segment_no_plc);
}

// The route typed as "2-5" reaches the dialog as field1 2 and field2 6. Channel 3 is passed as
// index 2, that is, channel minus one.
TEST(EditRouteText, OpensThePlcRouteDialog) {
    TestPlc plc;
    std::optional<vxcore::RouteAddress> shown;
    int shownChannel = -1;
    plc.routeDialog = [&](const vxcore::RouteAddress& route, int channelIndex) {
        shown = route;
        shownChannel = channelIndex;
        return std::wstring(L"3-7");
    };
    EXPECT_EQ(devodi2::EditRouteText(&plc, 3, L"2-5"), L"3-7");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->field1, 2);
    EXPECT_EQ(shown->field2, 6);
    EXPECT_EQ(shownChannel, 2);

    // An empty edit opens the dialog on the all-zero route; a channel outside 1..4 as index 0.
    EXPECT_EQ(devodi2::EditRouteText(&plc, 0, L""), L"3-7");
    EXPECT_TRUE(shown->IsZero());
    EXPECT_EQ(shownChannel, 0);
}

// A null PLC or text that does not parse returns nullopt before the dialog opens, so opened stays
// 0. The dialog returning an empty string counts as a cancel and also gives nullopt.
TEST(EditRouteText, DoesNothingWithoutPlcBadTextOrCancel) {
    TestPlc plc;
    int opened = 0;
    plc.routeDialog = [&](const vxcore::RouteAddress&, int) {
        ++opened;
        return std::wstring();  // cancelled
    };
    EXPECT_EQ(devodi2::EditRouteText(nullptr, 1, L"2-5"), std::nullopt);
    EXPECT_EQ(devodi2::EditRouteText(&plc, 1, L"not a route"), std::nullopt);
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(devodi2::EditRouteText(&plc, 1, L"2-5"), std::nullopt);
    EXPECT_EQ(opened, 1);
}

class CommitImportTest : public ::testing::Test {
protected:
    // Both lists are on channel 1 and read existing.csv; they differ only by segment, "" against
    // "2-5". The first list carries a tag, sourceTime 77 and pendingLoad 0, so the tests can see
    // whether a change keeps or resets them.
    void SetUp() override {
        existing = dir.Write("existing.csv", "x").wstring();
        other = dir.Write("other.csv", "x").wstring();
        copy.AddTagList(1, L"", existing);
        copy.Lists()[0].name = L"existing";
        copy.Lists()[0].pendingLoad = 0;
        copy.Lists()[0].sourceTime = 77;
        copy.Lists()[0].tags.push_back({L"Motor", 151, {}, L""});
        copy.AddTagList(1, L"2-5", existing);
        copy.Lists()[1].name = L"second";
        copy.Lists()[1].pendingLoad = 0;
    }

    // Builds the dialog input on the fixture's PLC; the list name defaults to "new".
    ImportEntries Entries(int channel, const std::wstring& segment, const std::wstring& path,
                          const std::wstring& name = L"new") {
        return {.channel = channel, .plc = &plc, .name = name, .segmentText = segment, .sourcePath = path};
    }

    testsupport::TempDir dir;
    TestPlc plc;
    devodi2::TagListInfoTable copy;
    std::wstring existing;
    std::wstring other;
};

// An edit index of -1 means add. The new list goes at the end with pendingLoad 1, and its "0-FF"
// is stored as "".
TEST_F(CommitImportTest, AddAppendsANamedListPendingLoad) {
    ASSERT_EQ(devodi2::CommitImport(copy, -1, Entries(2, L"0-FF", other, L"Line_3")),
              ImportOutcome::import_committed);
    ASSERT_EQ(copy.Count(), 3u);
    const auto& added = copy.Lists()[2];
    EXPECT_EQ(added.name, L"Line_3");
    EXPECT_EQ(added.channel, 2);
    EXPECT_EQ(added.segment, L"");  // the default route's text is stored as no route
    EXPECT_EQ(added.sourcePath, other);
    EXPECT_EQ(added.pendingLoad, 1);
}

// editIndex is -1 for an add, otherwise the index of the list being changed.
struct RejectCase {
    const char* title;
    int editIndex;
    int channel;
    std::wstring segment;
    std::wstring file;  // in the temporary folder; "" for an empty path
    ImportOutcome expected;
};

class CommitImportRejectTest : public CommitImportTest, public ::testing::WithParamInterface<RejectCase> {};

TEST_P(CommitImportRejectTest, LeavesTheCopyAsItWas) {
    const auto& c = GetParam();
    // The table is copied first so that the equality check below proves a rejected commit changed
    // nothing, not even pendingLoad.
    const auto before = copy;
    const std::wstring path = c.file.empty() ? L"" : (dir.Path() / c.file).wstring();
    EXPECT_EQ(devodi2::CommitImport(copy, c.editIndex, Entries(c.channel, c.segment, path)), c.expected);
    EXPECT_EQ(copy, before);
}

// duplicate_add matches list 0 on channel 1, stored segment "" and existing.csv.
// change_into_another_list turns list 0 into the same channel, segment and file as list 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommitImportRejectTest,
    ::testing::Values(
        RejectCase{"empty_segment", -1, 2, L"", L"other.csv", ImportOutcome::import_segment_rejected},
        RejectCase{"bad_segment", -1, 2, L"x", L"other.csv", ImportOutcome::import_segment_rejected},
        // The segment is checked first: a bad segment wins over a bad path.
        RejectCase{"segment_before_path", -1, 2, L"", L"gone.csv", ImportOutcome::import_segment_rejected},
        RejectCase{"missing_file", -1, 2, L"0-FF", L"gone.csv", ImportOutcome::import_path_rejected},
        RejectCase{"empty_path", -1, 2, L"0-FF", L"", ImportOutcome::import_path_rejected},
        RejectCase{"duplicate_add", -1, 1, L"0-FF", L"existing.csv", ImportOutcome::import_duplicate},
        RejectCase{"change_into_another_list", 0, 1, L"2-5", L"existing.csv",
                   ImportOutcome::import_duplicate}),
    [](const auto& param) { return std::string(param.param.title); });

// With no PLC the segment cannot pass, so the outcome is import_segment_rejected even though the
// path is valid.
TEST_F(CommitImportTest, WithoutPlcTheSegmentIsAlwaysRejected) {
    auto entries = Entries(1, L"0-FF", other);
    entries.plc = nullptr;
    EXPECT_EQ(devodi2::CommitImport(copy, -1, entries), ImportOutcome::import_segment_rejected);
}

// Keeping list 0's channel, segment and file changes it in place: the count stays 2, and the tag,
// sourceTime 77 and pendingLoad 0 survive.
TEST_F(CommitImportTest, ChangeKeepingTheIdentityKeepsTagsAndName) {
    ASSERT_EQ(devodi2::CommitImport(copy, 0, Entries(1, L"0-FF", existing, L"existing")),
              ImportOutcome::import_committed);
    ASSERT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.Lists()[0].name, L"existing");
    EXPECT_EQ(copy.Lists()[0].tags.size(), 1u);
    EXPECT_EQ(copy.Lists()[0].sourceTime, 77u);
    EXPECT_EQ(copy.Lists()[0].pendingLoad, 0);
}

// A new channel removes the old record and appends a fresh one. "second" moves to index 0 and the
// count stays 2. The changed list keeps its name, but its tags are cleared, sourceTime is 0 and
// pendingLoad is 1.
TEST_F(CommitImportTest, ChangingTheChannelMakesANewRecordAtTheEnd) {
    ASSERT_EQ(devodi2::CommitImport(copy, 0, Entries(3, L"0-FF", existing, L"existing")),
              ImportOutcome::import_committed);
    ASSERT_EQ(copy.Count(), 2u);
    EXPECT_EQ(copy.Lists()[0].name, L"second");
    const auto& changed = copy.Lists()[1];
    EXPECT_EQ(changed.name, L"existing");
    EXPECT_EQ(changed.channel, 3);
    EXPECT_TRUE(changed.tags.empty());
    EXPECT_EQ(changed.sourceTime, 0u);
    EXPECT_EQ(changed.pendingLoad, 1);
}

// CommitImport checks the path again itself, so a file deleted after OK was enabled still gives
// import_path_rejected.
TEST_F(CommitImportTest, FileRemovedAfterOkWasEnabledIsRejected) {
    const auto path = dir.Write("vanishing.csv", "x").wstring();
    EXPECT_TRUE(devodi2::IsImportOkEnabled(L"n", path));
    std::filesystem::remove(path);
    EXPECT_EQ(devodi2::CommitImport(copy, -1, Entries(1, L"0-FF", path)),
              ImportOutcome::import_path_rejected);
}

// The file picker starts where the user works: the folder of the path typed so far, else that of
// the last list with an existing folder, else the current folder (empty).
TEST(BrowseStartFolder, FollowsThePathThenTheLists) {
    testsupport::TempDir dir;
    const std::wstring exports = (dir.Path() / "exports").wstring();
    const std::wstring old = (dir.Path() / "old").wstring();
    dir.Write("exports/line3.L5X", "x");
    dir.Write("old/packer.csv", "x");
    // The first list's folder exists and the second's does not. When nothing is typed, "old" wins
    // because the later list, whose folder is gone, is skipped.
    devodi2::TagListInfoTable lists;
    devodi2::TagListInfo first;
    first.sourcePath = old + L"/packer.csv";
    lists.Append(first);
    devodi2::TagListInfo gone;
    gone.sourcePath = (dir.Path() / "gone" / "x.csv").wstring();
    lists.Append(gone);

    EXPECT_EQ(devodi2::BrowseStartFolder(exports + L"/line3.L5X", lists), exports);
    // A file that does not exist yet still yields its folder, as long as that folder exists.
    EXPECT_EQ(devodi2::BrowseStartFolder(exports + L"/not-yet.L5X", lists), exports)
        << "a file still to name";
    EXPECT_EQ(devodi2::BrowseStartFolder(exports, lists), exports) << "a folder typed";
    EXPECT_EQ(devodi2::BrowseStartFolder(L"", lists), old) << "the last list whose folder exists";
    EXPECT_EQ(devodi2::BrowseStartFolder(L"line3.L5X", lists), old) << "a relative path says nothing";
    // With no path and no lists the result is empty, which stands for the current folder.
    EXPECT_EQ(devodi2::BrowseStartFolder(L"", devodi2::TagListInfoTable()), L"");
}

}  // namespace
