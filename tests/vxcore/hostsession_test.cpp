// Opening and saving a project with its companion files, in one process.

#include <gtest/gtest.h>

#include "apps/hostsession/hostsession.h"
#include "devodi2/devodi2.h"
#include "platform/labelservice/labelservice.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

using devodi2::TagListInfo;

// The library keeps one shared table, so the fixture clears it in SetUp and TearDown and lists
// from one test never reach the next.
devodi2::TagListInfoTable& Table() {
    return devodi2::GetTagListInfoTable();
}

TagListInfo MakeList(std::wstring name, std::int32_t channel, std::wstring segment, std::wstring path,
                     std::uint64_t time, std::vector<devodi2::TagInfo> tags) {
    TagListInfo list;
    list.name = std::move(name);
    list.channel = channel;
    list.segment = std::move(segment);
    list.sourcePath = std::move(path);
    list.sourceTime = time;
    list.tags = std::move(tags);
    return list;
}

class HostSessionTest : public testing::Test {
protected:
    // The source record held by CVIROdozovAzaza is shared as well, and is cleared at both ends for
    // the same reason.
    void SetUp() override {
        Table().Clear();
        CVIROdozovAzaza::GetInstance()->ClearSourceRecord();
    }
    void TearDown() override {
        Table().Clear();
        CVIROdozovAzaza::GetInstance()->ClearSourceRecord();
    }

    std::filesystem::path ProjectFile() const { return dir.Path() / "line3.vxproj"; }

    // A saved project with two lists on two Logix channels; the first list has tags.
    void SaveSample() {
        // New binds the session to the project path, which Save then writes along with its
        // companion files.
        hostsession::HostSession session;
        session.New(ProjectFile());
        session.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
        session.Project().SetPlcType(1, vxcore::plctype_logix_serial);
        // Only Main points at a file that exists, and only its source is registered; Filler's file
        // is never written.
        Table().Append(MakeList(L"Main", 1, L"", source.wstring(), 1234, {{L"Motor", 151, {}, L"speed"}}));
        Table().Append(MakeList(L"Filler", 2, L"2-5", (dir.Path() / "filler.L5X").wstring(), 0, {}));
        CVIROdozovAzaza::GetInstance()->RegisterSource(1, L"", source.wstring().c_str(), -1);
        const hostsession::Result result = session.Save();
        ASSERT_TRUE(result) << result.error;
    }

    testsupport::TempDir dir;
    // source is initialized after dir, since members are built in declaration order, so the file
    // exists before any test body or SaveSample runs.
    std::filesystem::path source = dir.Write("tags/main.csv", "remark,\"CSV-Import-Export\"\n");
};

TEST_F(HostSessionTest, CompanionFilesSitBesideTheProject) {
    // This is pure path arithmetic: each companion name is the full project name with a suffix
    // appended, and no file needs to exist.
    const auto files = hostsession::CompanionFilesOf("/p/line3.vxproj");
    EXPECT_EQ(files.project, "/p/line3.vxproj");
    EXPECT_EQ(files.tagData, "/p/line3.vxproj.tagdata");
    EXPECT_EQ(files.sources, "/p/line3.vxproj.sources");
}

TEST_F(HostSessionTest, SavedProjectOpensWithListsTagsAndSourceRecord) {
    SaveSample();
    // This copy is taken before clearing, so the reopened table can be compared whole with what
    // was saved.
    const devodi2::TagListInfoTable saved = Table();
    const std::uint64_t registered =
        CVIROdozovAzaza::GetInstance()->GetSourceFileTime(1, L"", source.wstring().c_str(), -1);
    ASSERT_NE(registered, 0u);
    // Clearing both the table and the source record shows that Open, not leftover state, restores
    // them.
    Table().Clear();
    CVIROdozovAzaza::GetInstance()->ClearSourceRecord();

    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    // Open hands the session's project to the library, so GetCoreProject points at it while the
    // session lives.
    EXPECT_EQ(devodi2::GetCoreProject(), &session.Project());
    EXPECT_EQ(session.Project().PlcTypeOf(1), vxcore::plctype_logix_serial);
    EXPECT_EQ(Table(), saved);
    EXPECT_EQ(CVIROdozovAzaza::GetInstance()->GetSourceFileTime(1, L"", source.wstring().c_str(), -1), registered);
}

TEST_F(HostSessionTest, ProjectWithoutCompanionFilesOpensWithListsWithoutTags) {
    // A project written by hand, with no tagdata or sources file beside it; the relative CSV path
    // resolves against the project's folder, as the sourcePath check shows.
    dir.Write("line3.vxproj",
              "Channel.0.PlcType = 101\nTagList2.0.Name = Main\nTagList2.0.CSVFilePath = tags/main.csv\n");
    // A list from another project is already in the table; after Open only Main remains.
    Table().Append(MakeList(L"Other project", 1, L"", L"/elsewhere.csv", 5, {}));
    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    ASSERT_EQ(Table().Count(), 1u);
    EXPECT_EQ(Table().Lists()[0].name, L"Main");
    EXPECT_EQ(Table().Lists()[0].sourcePath, source.wstring());
    EXPECT_EQ(Table().Lists()[0].channel, 1);
    EXPECT_TRUE(Table().Lists()[0].tags.empty());
}

TEST_F(HostSessionTest, MalformedProjectIsRefusedAndNothingChanges) {
    // The second line misspells a field name, and the expected error carries the file name and the
    // number of the bad line.
    dir.Write("line3.vxproj", "TagList2.0.Name = Main\nTagList2.0.Nmae = typo\n");
    Table().Append(MakeList(L"Kept", 1, L"", L"/kept.csv", 5, {{L"T", 34, {}, L""}}));
    const devodi2::TagListInfoTable before = Table();
    // Another project is installed first, so the test can see that a refused Open leaves the
    // library's project pointer alone.
    vxcore::Project other;
    devodi2::SetCoreProject(&other);

    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    EXPECT_EQ(result.error, ProjectFile().string() + ":2: unknown assignable field: Nmae");
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(devodi2::GetCoreProject(), &other);
    // Reset here so the library does not keep a pointer to the local project after it is
    // destroyed.
    devodi2::SetCoreProject(nullptr);
}

TEST_F(HostSessionTest, UnreadableSourceRecordIsAWarning) {
    SaveSample();
    // Only the sources file is damaged after a good save, so Open still succeeds; the bad record
    // gives one warning and registers no times, so the time reads 0.
    dir.Write("line3.vxproj.sources", "not\ta record\n");
    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("every list will show as changed"), std::string::npos);
    EXPECT_EQ(CVIROdozovAzaza::GetInstance()->GetSourceFileTime(1, L"", source.wstring().c_str(), -1), 0u);
}

TEST_F(HostSessionTest, SavingAnEmptyTableRemovesTheOldTagDataFile) {
    SaveSample();
    const auto files = hostsession::CompanionFilesOf(ProjectFile());
    // The tagdata file is overwritten with junk before Open; saving an empty table deletes it and
    // writes no TagList2 keys into the project.
    dir.Write("line3.vxproj.tagdata", "stale");
    hostsession::HostSession session;
    ASSERT_TRUE(session.Open(ProjectFile()));
    Table().Clear();
    const hostsession::Result result = session.Save();
    ASSERT_TRUE(result) << result.error;
    EXPECT_FALSE(std::filesystem::exists(files.tagData));
    EXPECT_EQ(testsupport::ReadFile(ProjectFile()).find("TagList2"), std::string::npos);
}

TEST_F(HostSessionTest, FailedSaveAsKeepsTheOldPath) {
    hostsession::HostSession session;
    session.New(ProjectFile());
    // The target folder does not exist, so the save fails and the session keeps its earlier
    // project path.
    const hostsession::Result result = session.SaveAs(dir.Path() / "missing folder" / "p.vxproj");
    EXPECT_FALSE(result);
    EXPECT_EQ(session.ProjectFile(), ProjectFile());
}

TEST_F(HostSessionTest, ClosingTheSessionTakesTheProjectBackFromTheLibrary) {
    {
        hostsession::HostSession session;
        session.New(ProjectFile());
        EXPECT_EQ(devodi2::GetCoreProject(), &session.Project());
    }
    EXPECT_EQ(devodi2::GetCoreProject(), nullptr);
}

}  // namespace
