// Saving the tag-list table into a project package and loading it back.

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "devodi2/devodi2.h"
#include "platform/vxcore/routetext.h"
#include "registry/project_persistence.h"
#include "registry/taglistinfotable.h"

namespace {

using devodi2::TagInfo;
using devodi2::TagListInfo;
using vxcore::RouteAddress;

// A PLC interface whose texts round-trip, counting the conversions it was asked for.
class CountingPlc final : public vxcore::VxPlcIF {
public:
    // Tests SaveTagListInfoTable and LoadTagListInfoTable, which copy the process-wide tag-list
    // table into a project package's tagList2 map and back. CountingPlc converts between routes
    // and text through FormatRouteText and ParseRouteText and counts each call. FakeProject hands
    // out a PLC per channel index and records every index asked for. ProjectPersistenceTest clears
    // the shared table before and after each test so tests never see each other's lists. Saving
    // writes a zero-based channel and a route, and loading gives back a one-based channel and
    // segment text. The tests expect tags to carry over only to a loaded record whose channel,
    // segment and path match an old list.
    mutable int routeToTextCalls = 0;
    mutable int textToRouteCalls = 0;

    int GetPlcType() const override { return vxcore::plctype_logix_ethernet; }
    // Returns 0 on success. Returns 1 when FormatRouteText yields nothing, and in that case *text
    // is left as it was.
    int RouteToText(const RouteAddress* route, std::wstring* text) const override {
        ++routeToTextCalls;
        const auto formatted = vxcore::FormatRouteText(*route);
        if (!formatted) return 1;
        *text = *formatted;
        return 0;
    }
    // Returns 0 on success and 1 when ParseRouteText rejects the text. The counter lets tests
    // prove that a parse was or was not requested.
    int TextToRoute(const std::wstring* text, RouteAddress* route) const override {
        ++textToRouteCalls;
        const auto parsed = vxcore::ParseRouteText(*text);
        if (!parsed) return 1;
        *route = *parsed;
        return 0;
    }
    bool HasRouteCapability1() const override { return true; }
    bool HasRouteCapability2() const override { return true; }
    bool HasRouteCapability3() const override { return true; }
    int ShowRouteDialog(int, RouteAddress*, std::wstring*, int, int) override { return 0; }
    int AcceptsFlaggedRoute() const override { return 1; }
};

// A project with a PLC on the channels the test chooses; remembers which channel indexes were asked.
class FakeProject final : public vxcore::VxProject {
public:
    vxcore::VxPackage package;
    std::array<vxcore::VxPlcIF*, 4> plcs{};
    std::vector<std::int32_t> askedChannels;

    vxcore::VxPackage* GetPackage() override { return &package; }
    // Every index is recorded, even an out-of-range one. Indexes outside 0..3 give nullptr, which
    // the save and load paths must handle as a channel without a PLC.
    vxcore::VxPlcIF* GetPlcIF(std::int32_t channelIndex) override {
        askedChannels.push_back(channelIndex);
        return channelIndex >= 0 && channelIndex < 4 ? plcs[static_cast<std::size_t>(channelIndex)] : nullptr;
    }
};

// Leaves pendingLoad and the snapshot fields at their defaults; tests that need them set them
// afterwards.
TagListInfo MakeList(std::wstring name, std::int32_t channel, std::wstring segment, std::wstring path,
                     std::uint64_t time, std::vector<TagInfo> tags) {
    TagListInfo list;
    list.name = std::move(name);
    list.channel = channel;
    list.segment = std::move(segment);
    list.sourcePath = std::move(path);
    list.sourceTime = time;
    list.tags = std::move(tags);
    return list;
}

class ProjectPersistenceTest : public testing::Test {
protected:
    // The table is process-wide, so it is cleared here, and all four channel slots point at plc0
    // so every in-range channel can convert routes.
    void SetUp() override {
        Table().Clear();
        for (auto& plc : project.plcs) plc = &plc0;
    }
    void TearDown() override { Table().Clear(); }

    static devodi2::TagListInfoTable& Table() { return devodi2::GetTagListInfoTable(); }

    CountingPlc plc0;
    FakeProject project;
};

// kMotorTags includes a two-dimensional tag and an empty comment, so a round trip must keep both
// dimensions and empty text.
const std::vector<TagInfo> kMotorTags = {{L"Motor", 151, {}, L"speed"}, {L"Valves", 34, {8, 2}, L""}};
const std::vector<TagInfo> kPumpTags = {{L"Pump", 152, {}, L"flow"}};

TEST_F(ProjectPersistenceTest, SaveThenLoadKeepsRecordsOrderTagsAndTime) {
    Table().Append(MakeList(L"Main", 1, L"", L"/tags/main.csv", 111, kMotorTags));
    // Segment "2-5" on channel 2 exercises a real route conversion, while Main has an empty
    // segment and Packer has a zero sourceTime.
    Table().Append(MakeList(L"Filler", 2, L"2-5", L"/tags/filler.L5X", 222, kPumpTags));
    Table().Append(MakeList(L"Packer", 4, L"0-FF/G", L"/tags/packer.L5K", 0, {}));
    // Kept to check both that saving leaves the table unchanged and that loading restores it
    // exactly.
    const devodi2::TagListInfoTable before = Table();

    devodi2::SaveTagListInfoTable(&project);
    ASSERT_EQ(project.package.tagList2.size(), 3u);
    const auto& filler = project.package.tagList2.at(1);
    EXPECT_EQ(filler.Name, L"Filler");
    EXPECT_EQ(filler.CSVFilePath, L"/tags/filler.L5X");
    // Channel 2 is stored as index 1, one less than the table's channel.
    EXPECT_EQ(filler.Channel, 1);
    EXPECT_EQ(filler.PlcID, 0);
    // plc0 parsed "2-5" into the route {2, 5, 1, 0}.
    EXPECT_EQ(filler.Segment, (RouteAddress{2, 5, 1, 0}));
    EXPECT_EQ(Table(), before) << "saving must not change the table";

    devodi2::LoadTagListInfoTable(&project);
    EXPECT_EQ(Table(), before);
}

TEST_F(ProjectPersistenceTest, RenamedListKeepsItsTagsAndTakesTheNewName) {
    Table().Append(MakeList(L"Main", 1, L"2-5", L"/tags/main.csv", 111, kMotorTags));
    devodi2::SaveTagListInfoTable(&project);
    // Only the package record is renamed. The name is not part of a list's identity, so the old
    // tags must still be found and the new name taken.
    project.package.tagList2.at(0).Name = L"Main line";

    devodi2::LoadTagListInfoTable(&project);
    ASSERT_EQ(Table().Count(), 1u);
    EXPECT_EQ(Table().Lists()[0].name, L"Main line");
    EXPECT_EQ(Table().Lists()[0].tags, kMotorTags);
    EXPECT_EQ(Table().Lists()[0].sourceTime, 111u);
}

TEST_F(ProjectPersistenceTest, ChangedSourcePathGivesAListWithoutTags) {
    Table().Append(MakeList(L"Main", 1, L"", L"/tags/main.csv", 111, kMotorTags));
    Table().Lists()[0].pendingLoad = 1;
    // Sets the pending flag and snapshot so the test can see them reset when the path no longer
    // matches.
    Table().Lists()[0].TakeSnapshot();
    devodi2::SaveTagListInfoTable(&project);
    project.package.tagList2.at(0).CSVFilePath = L"/tags/main_v2.csv";

    devodi2::LoadTagListInfoTable(&project);
    ASSERT_EQ(Table().Count(), 1u);
    const TagListInfo& list = Table().Lists()[0];
    EXPECT_EQ(list.sourcePath, L"/tags/main_v2.csv");
    EXPECT_EQ(list.name, L"Main");
    EXPECT_TRUE(list.tags.empty());
    // A list with a changed path is treated as new: time 0, not pending, and an empty snapshot.
    EXPECT_EQ(list.sourceTime, 0u);
    EXPECT_EQ(list.pendingLoad, 0);
    EXPECT_EQ(list.savedChannel, 0);
    EXPECT_TRUE(list.savedSourcePath.empty());
}

TEST_F(ProjectPersistenceTest, KnownListKeepsPendingFlagAndSnapshot) {
    Table().Append(MakeList(L"Main", 3, L"1-2", L"/tags/main.csv", 5, kPumpTags));
    Table().Lists()[0].pendingLoad = 1;
    Table().Lists()[0].TakeSnapshot();
    // The copy includes pendingLoad and the snapshot, which must survive a save and load of an
    // unchanged list.
    const TagListInfo before = Table().Lists()[0];
    devodi2::SaveTagListInfoTable(&project);
    devodi2::LoadTagListInfoTable(&project);
    ASSERT_EQ(Table().Count(), 1u);
    EXPECT_EQ(Table().Lists()[0], before);
}

TEST_F(ProjectPersistenceTest, ListsNoEntryMatchesAreDroppedAndDuplicatesBothCopyTheOldRecord) {
    Table().Append(MakeList(L"Main", 1, L"", L"/tags/main.csv", 7, kMotorTags));
    Table().Append(MakeList(L"Gone", 2, L"", L"/tags/gone.csv", 8, kPumpTags));
    // Keys 4 and 9 both store channel index 0, which loads as channel 1, with Main's path and
    // empty segment, so both match Main and copy its tags. Gone has no entry and is dropped.
    project.package.tagList2[4] = {{0, L"A", L"/tags/main.csv"}, 0, {}};
    project.package.tagList2[9] = {{0, L"B", L"/tags/main.csv"}, 0, {}};

    devodi2::LoadTagListInfoTable(&project);
    ASSERT_EQ(Table().Count(), 2u);
    EXPECT_EQ(Table().Lists()[0].name, L"A");
    EXPECT_EQ(Table().Lists()[1].name, L"B");
    EXPECT_EQ(Table().Lists()[0].tags, kMotorTags);
    EXPECT_EQ(Table().Lists()[1].tags, kMotorTags);
    // -1 is FindTagList's not-found result.
    EXPECT_EQ(Table().FindTagList(2, L"", L"/tags/gone.csv"), -1);
}

TEST_F(ProjectPersistenceTest, EmptyMapClearsTheTable) {
    Table().Append(MakeList(L"Main", 1, L"", L"/tags/main.csv", 111, kMotorTags));
    // Nothing was saved, so the package map is empty and loading leaves an empty table.
    devodi2::LoadTagListInfoTable(&project);
    EXPECT_EQ(Table().Count(), 0u);
}

TEST_F(ProjectPersistenceTest, NullProjectChangesNothing) {
    Table().Append(MakeList(L"Main", 1, L"", L"/tags/main.csv", 111, kMotorTags));
    const devodi2::TagListInfoTable before = Table();
    // With a null project, both calls return without touching the table.
    devodi2::LoadTagListInfoTable(nullptr);
    devodi2::SaveTagListInfoTable(nullptr);
    EXPECT_EQ(Table(), before);
}

TEST_F(ProjectPersistenceTest, EmptySegmentIsSavedAsTheZeroRouteAndLoadsWithoutRouteToText) {
    Table().Append(MakeList(L"Main", 2, L"", L"/tags/main.csv", 111, kMotorTags));
    devodi2::SaveTagListInfoTable(&project);
    // An empty segment is saved as the zero route without asking the PLC to parse, and a zero
    // route loads as "" without asking it to format.
    EXPECT_TRUE(project.package.tagList2.at(0).Segment.IsZero());
    EXPECT_EQ(plc0.textToRouteCalls, 0);

    devodi2::LoadTagListInfoTable(&project);
    EXPECT_EQ(plc0.routeToTextCalls, 0);
    ASSERT_EQ(Table().Count(), 1u);
    EXPECT_EQ(Table().Lists()[0].segment, L"");
    EXPECT_EQ(Table().Lists()[0].tags, kMotorTags);
}

TEST_F(ProjectPersistenceTest, SaveRewritesKeysFromZero) {
    // Keys 3 and -5 already in tagList2 must be discarded, and the older tagList map must be left
    // alone.
    project.package.tagList2[3] = {{7, L"old", L"/old.csv"}, 2, {1, 1, 1, 1}};
    project.package.tagList2[-5] = {{7, L"older", L"/older.csv"}, 1, {}};
    project.package.tagList[2] = {1, L"legacy", L"/legacy.csv"};
    Table().Append(MakeList(L"A", 1, L"", L"/a.csv", 0, {}));
    Table().Append(MakeList(L"B", 1, L"", L"/b.csv", 0, {}));

    devodi2::SaveTagListInfoTable(&project);
    std::vector<std::int32_t> keys;
    for (const auto& [key, entry] : project.package.tagList2) keys.push_back(key);
    // Keys are renumbered 0, 1 in table order, whatever keys were there before.
    EXPECT_EQ(keys, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(project.package.tagList2.at(1).Name, L"B");
    EXPECT_EQ(project.package.tagList.size(), 1u) << "the older TagList map is not ours";
}

// Holds the channel put in the table, the index expected in the package, and the channel expected
// after reloading.
struct ChannelCase {
    std::int32_t channel;
    std::int32_t savedIndex;
    std::int32_t loadedChannel;
};

class ChannelMappingTest : public ProjectPersistenceTest, public testing::WithParamInterface<ChannelCase> {};

TEST_P(ChannelMappingTest, SavesZeroBasedAndLoadsOneBased) {
    const ChannelCase c = GetParam();
    Table().Append(MakeList(L"L", c.channel, L"", L"/l.csv", 0, {}));
    devodi2::SaveTagListInfoTable(&project);
    EXPECT_EQ(project.package.tagList2.at(0).Channel, c.savedIndex);
    devodi2::LoadTagListInfoTable(&project);
    EXPECT_EQ(Table().Lists()[0].channel, c.loadedChannel);
}

// Channels 1 to 4 map to indexes 0 to 3 and back. Channels 7, 0 and -1 lie outside that range, are
// saved as index 0, and so reload as channel 1.
INSTANTIATE_TEST_SUITE_P(Channels, ChannelMappingTest,
                         testing::Values(ChannelCase{1, 0, 1}, ChannelCase{2, 1, 2}, ChannelCase{3, 2, 3},
                                         ChannelCase{4, 3, 4}, ChannelCase{7, 0, 1}, ChannelCase{0, 0, 1},
                                         ChannelCase{-1, 0, 1}));

TEST_F(ProjectPersistenceTest, StoredChannelOutsideRangeLoadsAsOneAndAsksThatChannelUnchanged) {
    // Stored channel index 7 has no matching channel, yet carries a nonzero route.
    project.package.tagList2[0] = {{0, L"L", L"/l.csv"}, 7, {2, 5, 1, 0}};
    devodi2::LoadTagListInfoTable(&project);
    ASSERT_EQ(Table().Count(), 1u);
    EXPECT_EQ(Table().Lists()[0].channel, 1);
    EXPECT_EQ(Table().Lists()[0].segment, L"") << "channel index 7 has no PLC interface";
    // Load asks the project for index 7 exactly as stored and gets nullptr, so the segment is
    // empty even though the channel itself becomes 1.
    EXPECT_EQ(project.askedChannels, (std::vector<std::int32_t>{7}));
}

TEST_F(ProjectPersistenceTest, SegmentThePlcRefusesIsSavedAsTheZeroRoute) {
    // "not a route" fails ParseRouteText, so CountingPlc returns 1 and save writes the zero route.
    // The single parse call shows the PLC was still asked.
    Table().Append(MakeList(L"L", 1, L"not a route", L"/l.csv", 0, {}));
    devodi2::SaveTagListInfoTable(&project);
    EXPECT_TRUE(project.package.tagList2.at(0).Segment.IsZero());
    EXPECT_EQ(plc0.textToRouteCalls, 1);
    devodi2::LoadTagListInfoTable(&project);
    EXPECT_EQ(Table().Lists()[0].segment, L"");
}

TEST_F(ProjectPersistenceTest, ChannelWithoutPlcSavesZeroRouteAndLoadsEmptySegment) {
    // Channel 2 uses index 1, which now has no PLC interface.
    project.plcs[1] = nullptr;
    Table().Append(MakeList(L"L", 2, L"2-5", L"/l.csv", 0, {}));
    devodi2::SaveTagListInfoTable(&project);
    EXPECT_TRUE(project.package.tagList2.at(0).Segment.IsZero());

    // The route is written into the package directly to show that loading also gives an empty
    // segment when the channel has no PLC.
    project.package.tagList2.at(0).Segment = {2, 5, 1, 0};
    devodi2::LoadTagListInfoTable(&project);
    EXPECT_EQ(Table().Lists()[0].segment, L"");
}

// A PLC that answers with text holding a zero code unit; the segment ends there.
class ZeroInTextPlc final : public vxcore::VxPlcIF {
public:
    int GetPlcType() const override { return 0; }
    int RouteToText(const RouteAddress*, std::wstring* text) const override {
        *text = std::wstring(L"1-2\0junk", 8);
        return 0;
    }
    int TextToRoute(const std::wstring*, RouteAddress*) const override { return 1; }
    bool HasRouteCapability1() const override { return false; }
    bool HasRouteCapability2() const override { return false; }
    bool HasRouteCapability3() const override { return false; }
    int ShowRouteDialog(int, RouteAddress*, std::wstring*, int, int) override { return 0; }
    int AcceptsFlaggedRoute() const override { return 0; }
};

// A PLC interface that fails with an exception after a number of conversions.
class ThrowingPlc final : public vxcore::VxPlcIF {
public:
    mutable int conversionsLeft = 0;
    int GetPlcType() const override { return vxcore::plctype_logix_ethernet; }
    int RouteToText(const RouteAddress* route, std::wstring* text) const override {
        // Post-decrement: starting from 1, the first call succeeds and leaves 0, and the second
        // call throws.
        if (conversionsLeft-- == 0) throw std::bad_alloc();
        *text = vxcore::FormatRouteText(*route).value_or(L"");
        return 0;
    }
    int TextToRoute(const std::wstring* text, RouteAddress* route) const override {
        *route = vxcore::ParseRouteText(*text).value_or(RouteAddress{});
        return 0;
    }
    bool HasRouteCapability1() const override { return true; }
    bool HasRouteCapability2() const override { return true; }
    bool HasRouteCapability3() const override { return true; }
    int ShowRouteDialog(int, RouteAddress*, std::wstring*, int, int) override { return 0; }
    int AcceptsFlaggedRoute() const override { return 1; }
};

// A load that fails half way (the export catches it) leaves every list with its tags.
TEST_F(ProjectPersistenceTest, ALoadThatFailsHalfWayKeepsTheTableWhole) {
    Table().Append(MakeList(L"Main", 1, L"2-5", L"/tags/main.csv", 111, kMotorTags));
    Table().Append(MakeList(L"Filler", 1, L"3-7", L"/tags/filler.L5X", 222, kPumpTags));
    devodi2::SaveTagListInfoTable(&project);
    const devodi2::TagListInfoTable before = Table();
    ThrowingPlc plc;
    // Both lists have segments, so the load needs two conversions and the second one throws.
    plc.conversionsLeft = 1;
    project.plcs[0] = &plc;
    devodi2::LoadTagListInfoTable(&project);
    // The test expects nothing of the interrupted load to reach the table.
    EXPECT_EQ(Table(), before);
}

TEST_F(ProjectPersistenceTest, RouteTextEndsAtItsFirstZeroCodeUnit) {
    ZeroInTextPlc plc;
    project.plcs[0] = &plc;
    // The text "1-2\0junk" is cut at the zero unit, giving "1-2".
    EXPECT_EQ(devodi2::RouteToSegment(&project, 0, RouteAddress{1, 2, 1, 0}), L"1-2");
}

TEST_F(ProjectPersistenceTest, ConversionsWithoutProjectGiveNothing) {
    // Without a project, RouteToSegment gives an empty string and SegmentToRoute gives the zero
    // route.
    EXPECT_EQ(devodi2::RouteToSegment(nullptr, 0, RouteAddress{1, 2, 1, 0}), L"");
    EXPECT_TRUE(devodi2::SegmentToRoute(nullptr, 0, L"1-2").IsZero());
}

}  // namespace
