// Adding a tag list to an open project: the checks, the place in the tag manager's order, and that a
// refused request changes nothing.

#include "apps/hostsession/addlist.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "apps/hostsession/hostsession.h"
#include "devodi2/devodi2.h"
#include "platform/labelservice/labelservice.h"
#include "registry/listlimits.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

// Every test shares this one global table, so the fixture clears it, and the source record, before
// and after each test.
devodi2::TagListInfoTable& Table() {
    return devodi2::GetTagListInfoTable();
}

// A list as the tag manager shows it: name, channel and segment, compared field by field through
// the defaulted operator==.
struct Shown {
    std::wstring name;
    int channel;
    std::wstring segment;
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> Lists() {
    std::vector<Shown> shown;
    for (const devodi2::TagListInfo& list : Table().Lists())
        shown.push_back({list.name, list.channel, list.segment});
    return shown;
}

// A tag export holding a single DINT tag, Level, so each list added from it has tags to load.
constexpr const char* kExport =
    "remark,\"CSV-Import-Export\"\n0.3\nTYPE,SCOPE,NAME,DESCRIPTION,DATATYPE,SPECIFIER,ATTRIBUTES\n"
    "TAG,,Level,\"\",\"DINT\",\"\",\"\"\n";

class AddTagListTest : public testing::Test {
protected:
    void SetUp() override {
        Table().Clear();
        CVIROdozovAzaza::GetInstance()->ClearSourceRecord();
        session.New(dir.Path() / "p.vxproj");
        // PLC types are set by index from 0, and the expected errors treat index 0 as channel 1.
        // So channels 1 and 2 are Logix, 3 is Modbus TCP and 4 has no PLC.
        session.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
        session.Project().SetPlcType(1, vxcore::plctype_logix_serial);
        session.Project().SetPlcType(2, vxcore::plctype_modbus_tcp);
    }
    void TearDown() override {
        Table().Clear();
        CVIROdozovAzaza::GetInstance()->ClearSourceRecord();
    }

    hostsession::AddedTagList Add(const std::string& file, int channel = 0,
                                  std::optional<std::wstring> segment = std::nullopt,
                                  std::wstring name = {}) {
        const std::filesystem::path path = dir.Path() / file;
        // Writes the export only when the file is absent, so a test may add the same source again
        // or prepare its own file first.
        if (!std::filesystem::exists(path)) dir.Write(file, kExport);
        // A channel of 0 asks for none in particular; the tests expect such a list to land on
        // channel 1.
        return hostsession::AddTagList(session.Project(), {.sourcePath = path.wstring(),
                                                           .name = std::move(name),
                                                           .channel = channel,
                                                           .segment = std::move(segment)});
    }

    testsupport::TempDir dir;
    hostsession::HostSession session;
};

TEST_F(AddTagListTest, TheNewListGoesWhereTheTagManagerPutsItAndOthersKeepTheirTags) {
    ASSERT_TRUE(Add("late.csv", 2));
    ASSERT_TRUE(Add("routed.csv", 1, L"2-5"));
    ASSERT_EQ(devodi2::UpdateTags(0), 1);  // routed.csv, the first in order
    // The tag count of routed.csv while it is at index 0, compared below once the new list has
    // pushed it to index 1.
    const std::uint32_t tagsBefore = devodi2::GetTagCount(0);
    ASSERT_GT(tagsBefore, 0u);

    const hostsession::AddedTagList added = Add("main.csv");
    ASSERT_TRUE(added) << added.error;
    EXPECT_EQ(added.index, 0u);
    EXPECT_EQ(added.channel, 1);
    // The order follows channel and segment, not the order of adding. main.csv (channel 1, no
    // segment) goes ahead of routed.csv (channel 1, 2-5), which goes ahead of late.csv (channel
    // 2).
    EXPECT_EQ(Lists(), (std::vector<Shown>{{L"main", 1, L""}, {L"routed", 1, L"2-5"}, {L"late", 2, L""}}));
    EXPECT_EQ(devodi2::GetTagCount(1), tagsBefore) << "the routed list keeps its tags";
    EXPECT_NE(CVIROdozovAzaza::GetInstance()->GetSourceFileTime(
                  1, L"", (dir.Path() / "main.csv").wstring().c_str(), -1),
              0u)
        << "the source is registered with the label service";
    EXPECT_EQ(session.Project().Package().tagList2.size(), 3u);
}

TEST_F(AddTagListTest, NameComesFromTheFileCutToTheLimit) {
    const std::string stem(40, 'n');
    // A 40-character stem taken from the file is cut, not refused; in the LongName case below, a
    // name asked for one past the limit is refused.
    const hostsession::AddedTagList added = Add(stem + ".L5X");
    ASSERT_TRUE(added) << added.error;
    EXPECT_EQ(added.name, std::wstring(devodi2::kMaxListNameLength, L'n'));
}

struct Refusal {
    const char* label;
    int channel;
    std::optional<std::wstring> segment;
    std::wstring name;
    const char* error;
};

class AddTagListRefusalTest : public AddTagListTest, public testing::WithParamInterface<Refusal> {};

// Each case first adds a valid list, so the refused request is checked against a table and a
// package that are not empty.
TEST_P(AddTagListRefusalTest, ChangesNothing) {
    ASSERT_TRUE(Add("main.csv"));
    const auto before = Lists();
    // A copy of the package entries, so the comparison below sees any change the refused request
    // made.
    const auto entriesBefore = session.Project().Package().tagList2;
    const hostsession::AddedTagList refused =
        Add("other.csv", GetParam().channel, GetParam().segment, GetParam().name);
    EXPECT_EQ(refused.error, GetParam().error);
    EXPECT_EQ(Lists(), before);
    EXPECT_EQ(session.Project().Package().tagList2, entriesBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, AddTagListRefusalTest,
    testing::Values(
        Refusal{"NotLogix", 3, std::nullopt, L"", "channel 3 (Modbus TCP) takes no Logix tag lists"},
        Refusal{"NoPlc", 4, std::nullopt, L"", "channel 4 has no PLC in this project"},
        Refusal{"BadSegment", 1, L"2-05", L"",
                "'2-05' is not a route (NETWORK-STATION such as 2-5 or 0-FF, '/G' for a gateway)"},
        Refusal{"LongName", 1, std::nullopt, std::wstring(33, L'n'),
                "a tag list name has at most 32 characters"}),
    testsupport::CaseLabel());

TEST_F(AddTagListTest, TheSameSourceOnTheSameChannelAndSegmentIsRefused) {
    ASSERT_TRUE(Add("main.csv"));
    // "0-FF" is the default route, stored as no segment: the same list.
    const hostsession::AddedTagList again = Add("main.csv", 1, L"0-FF", L"again");
    // The different name "again" does not make another list: the first add, asked with channel 0,
    // was placed on channel 1 with no segment.
    EXPECT_EQ(again.error, "this project already has a tag list of that source on that channel and segment");
    EXPECT_TRUE(Add("main.csv", 1, L"2-5")) << "another segment is another list";
    EXPECT_EQ(Table().Count(), 2u);
}

TEST_F(AddTagListTest, MissingFileOrFolderIsAboutTheSource) {
    // AddTagList is called directly, because Add would write the missing file.
    hostsession::NewTagList request;
    request.sourcePath = (dir.Path() / "gone.csv").wstring();
    const hostsession::AddedTagList missing = hostsession::AddTagList(session.Project(), request);
    EXPECT_EQ(missing.error, "no such file");
    // Set for the missing file; the folder case below checks only its error text.
    EXPECT_TRUE(missing.sourceRefused);
    // A folder named like an export: the .csv ending does not make it one.
    std::filesystem::create_directory(dir.Path() / "folder.csv");
    request.sourcePath = (dir.Path() / "folder.csv").wstring();
    const hostsession::AddedTagList folder = hostsession::AddTagList(session.Project(), request);
    EXPECT_EQ(folder.error, "is a folder, not a tag export file");
    EXPECT_EQ(Table().Count(), 0u);
}

TEST_F(AddTagListTest, WithoutALogixChannelNothingIsAdded) {
    // Clearing indices 0 and 1 leaves only the Modbus TCP channel set in SetUp, and it takes no
    // Logix lists.
    session.Project().SetPlcType(0, 0);
    session.Project().SetPlcType(1, 0);
    const hostsession::AddedTagList refused = Add("main.csv");
    EXPECT_EQ(refused.error,
              "no channel of this project has a Logix PLC: choose one under Project > Channel 1 PLC");
    EXPECT_EQ(Table().Count(), 0u);
}

// The table holds at most 128 lists, however they are added.
TEST_F(AddTagListTest, TheListBeyondTheLimitIsRefused) {
    // Distinct file names keep each add from clashing with an earlier list's identity, so only the
    // count limit can refuse.
    for (std::uint32_t i = 0; i < devodi2::kMaxTagLists; ++i) {
        ASSERT_TRUE(Add("list" + std::to_string(i) + ".csv")) << i;
    }
    const hostsession::AddedTagList refused = Add("onemore.csv");
    EXPECT_EQ(refused.error, "a project holds at most 128 tag lists");
    EXPECT_EQ(Table().Count(), devodi2::kMaxTagLists);
}

}  // namespace
