// What a project survives: a save stopped at any call, a project opened through a link, a folder moved
// with its exports, a damaged tag data file.

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "apps/hostsession/hostsession.h"
#include "apps/hostsession/movedfolder.h"
#include "devodi2/devodi2.h"
#include "platform/fileapi/fileapi.h"
#include "platform/labelservice/labelservice.h"
#include "registry/taglistinfotable.h"
#include "support/faultops.h"
#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using devodi2::TagListInfo;
using testsupport::Fault;

devodi2::TagListInfoTable& Table() {
    return devodi2::GetTagListInfoTable();
}
CVIROdozovAzaza& Service() {
    return *CVIROdozovAzaza::GetInstance();
}

TagListInfo MakeList(std::wstring name, std::int32_t channel, std::wstring path, std::uint64_t time,
                     std::size_t tags) {
    TagListInfo list;
    list.name = std::move(name);
    list.channel = channel;
    list.sourcePath = std::move(path);
    list.sourceTime = time;
    for (std::size_t i = 0; i < tags; ++i) list.tags.push_back({L"Tag" + std::to_wstring(i), 151, {}, L"c"});
    return list;
}

// What a user sees of an opened project, whatever its folder.
struct Seen {
    std::vector<std::wstring> names;
    std::vector<std::size_t> tagCounts;
    std::vector<std::uint64_t> times;
    int channel2Plc = 0;
    std::size_t recordedSources = 0;
    bool operator==(const Seen&) const = default;
};

class ProjectRecoveryTest : public testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        Table().Clear();
        Service().ClearSourceRecord();
    }

    fs::path Project() const { return dir.Path() / "line3.vxproj"; }
    std::wstring Source(const char* name) const { return (dir.Path() / "tags" / name).wstring(); }

    // Three lists with tags, two registered sources.
    void SaveOld() {
        hostsession::HostSession session;
        session.New(Project());
        session.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
        session.Project().SetPlcType(1, vxcore::plctype_logix_serial);
        Table().Append(MakeList(L"Main", 1, Source("main.csv"), 11, 320));
        Table().Append(MakeList(L"Filler", 1, Source("filler.L5X"), 12, 40));
        Table().Append(MakeList(L"Packer", 2, Source("packer.L5K"), 13, 7));
        Service().RegisterSource(1, L"", Source("main.csv").c_str(), -1);
        Service().RegisterSource(2, L"", Source("packer.L5K").c_str(), -1);
        ASSERT_TRUE(session.Save());
        Reset();
    }

    // The change the tests save: Filler removed, Main's tags replaced, channel 2 another PLC, a
    // source registered.
    static void Change(hostsession::HostSession& session) {
        devodi2::TagListInfoTable& table = Table();
        table.RemoveTagListAt(1);
        table.Lists()[0].tags.resize(3);
        table.Lists()[0].sourceTime = 21;
        session.Project().SetPlcType(1, vxcore::plctype_modbus_tcp);
        Service().RegisterSource(1, L"", table.Lists()[0].sourcePath.c_str(), -1);
        Service().RegisterSource(1, L"", L"/x/y.csv", -1);
    }

    Seen Open(const fs::path& file, std::vector<std::string>* warnings = nullptr) {
        Reset();
        hostsession::HostSession session;
        const hostsession::Result result = session.Open(file);
        EXPECT_TRUE(result) << result.error;
        if (!result) return {};
        EXPECT_TRUE(session.Unreadable().empty()) << session.Unreadable().front().reason;
        if (warnings != nullptr) *warnings = result.warnings;
        Seen seen;
        for (const TagListInfo& list : Table().Lists()) {
            seen.names.push_back(list.name);
            seen.tagCounts.push_back(list.tags.size());
            seen.times.push_back(list.sourceTime);
        }
        seen.channel2Plc = session.Project().PlcTypeOf(1);
        const std::string record = Service().SourceRecordText();
        seen.recordedSources = static_cast<std::size_t>(std::count(record.begin(), record.end(), '\n')) - 1;
        return seen;
    }

    testsupport::TempDir dir;
};

// Kills a save at every call it makes in turn, and fails each call in turn: the project then opens as
// it was saved before or as the save meant it, never a mix.
TEST_F(ProjectRecoveryTest, ASaveStoppedAtAnyCallOpensAsTheOldOrTheNewProject) {
    // Each fault run copies this folder afresh, so `dir` must keep the old project for the whole
    // test; nothing here saves into it again.
    SaveOld();
    // Reference state before any change: Main, Filler and Packer with 320, 40 and 7 tags and
    // channel 2 on the serial Logix type.
    const Seen before = Open(Project());
    // The new project, as a save that ran to its end leaves it (in a copy of the folder).
    testsupport::TempDir saved;
    // The full save runs on a copy so that `dir` stays the old project that every fault run below
    // starts from.
    fs::copy(dir.Path(), saved.Path(), fs::copy_options::recursive);
    {
        Reset();
        hostsession::HostSession session;
        ASSERT_TRUE(session.Open(saved.Path() / "line3.vxproj"));
        Change(session);
        ASSERT_TRUE(session.Save());
    }
    const Seen after = Open(saved.Path() / "line3.vxproj");
    // Without a visible difference a run that saved nothing would pass the old-or-new check for
    // the wrong reason.
    ASSERT_NE(before, after);

    for (const Fault fault : {Fault::kill, Fault::fail}) {
        bool stopped = true;
        int call = 1;
        // `call` is the position, counted from 1, at which the fault fires during Save; each pass
        // moves it one call later, until a pass shows the save finished before reaching it.
        for (; stopped; ++call) {
            // Bounds the loop if the child never reports exit code 3, for example when every run
            // keeps failing.
            ASSERT_LT(call, 300);
            testsupport::TempDir work;
            fs::copy(dir.Path(), work.Path(), fs::copy_options::recursive);
            const fs::path project = work.Path() / "line3.vxproj";
            // The fault runs in a child so that a kill ends only the child's save and the test
            // process keeps its state.
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                Reset();
                // The session is built with faulting ops at count 0 so that Open and Change run
                // with no fault.
                hostsession::HostSession session(testsupport::FaultingOps(0, fault));
                if (!session.Open(project)) _exit(2);
                Change(session);
                // The temporary is made only to arm the fault count at `call` just before Save;
                // code 3 below is read from the same count, g_faultCountdown.
                testsupport::FaultingOps(call, fault);
                const bool ok = session.Save().ok();
                // _exit skips gtest's and static destructors in the child; exit codes are 3 when
                // the count was never used up, 0 when Save succeeded and 1 when it reported
                // failure.
                _exit(testsupport::g_faultCountdown > 0 ? 3 : ok ? 0 : 1);
            }
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status));
            const int code = WEXITSTATUS(status);
            // Code 2 means the child could not even open the copied project, so the run would say
            // nothing about the save.
            ASSERT_NE(code, 2);
            stopped = code != 3;  // 3: the save made fewer calls than `call`
            const Seen seen = Open(project);
            EXPECT_TRUE(seen == before || seen == after)
                << (fault == Fault::kill ? "killed" : "failed") << " at call " << call;
            // Only a failure that Save itself reported must leave the old project; a killed save
            // may legitimately have completed its commit.
            if (fault == Fault::fail && code == 1) {
                EXPECT_EQ(seen, before) << "a failed save changes nothing";
            }
            // After the reopen no journal file may remain beside the project, whether the save
            // stopped early or late.
            EXPECT_FALSE(fs::exists(work.Path() / "line3.vxproj.journal"));
        }
        // With N calls in a save the loop ends with `call` at N + 2, so this requires saves of at
        // least 14 calls.
        EXPECT_GT(call, 15);
        RecordProperty(fault == Fault::kill ? "calls_killed" : "calls_failed", call - 1);
    }
}

TEST_F(ProjectRecoveryTest, AProjectOpenedThroughALinkIsTheRealProject) {
    SaveOld();
    const Seen real = Open(Project());
    testsupport::TempDir elsewhere;
    const fs::path link = elsewhere.Path() / "shortcut.vxproj";
    fs::create_symlink(Project(), link);

    // Both the lists and the sources recorded with them must match, which only holds if tags/
    // paths resolve beside the real file and not beside the link.
    EXPECT_EQ(Open(link), real) << "sources resolve against the real project's folder";
    hostsession::HostSession viaLink;
    ASSERT_TRUE(viaLink.Open(link));
    // The session reports the canonical path of the target, not the link's own path.
    EXPECT_EQ(viaLink.ProjectFile(), fs::canonical(Project()));
    // Every path to the project meets the same lock.
    hostsession::HostSession direct;
    const hostsession::Result second = direct.Open(Project());
    // viaLink holds the lock through the link, so opening by the real path must be refused as in
    // use.
    EXPECT_TRUE(second.inUse) << second.error;
    ASSERT_TRUE(viaLink.Save());
    // After a save through the link, the link's folder must hold only the link itself, with no
    // temporary or companion file.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(elsewhere.Path()), fs::directory_iterator()),
              std::vector<fs::path>{link})
        << "nothing is written beside the link";
}

TEST_F(ProjectRecoveryTest, ACompanionFileThatIsALinkIsWrittenWhereItPointsAndItsTargetNeverRemoved) {
    SaveOld();
    testsupport::TempDir elsewhere;
    const fs::path data = elsewhere.Path() / "line3.tagdata";
    // The tag data file is moved to another folder and replaced by a link, so a save must write
    // through the link.
    fs::rename(dir.Path() / "line3.vxproj.tagdata", data);
    fs::create_symlink(data, dir.Path() / "line3.vxproj.tagdata");
    {
        hostsession::HostSession session;
        ASSERT_TRUE(session.Open(Project()));
        Table().Lists()[0].tags.resize(5);
        ASSERT_TRUE(session.Save());
    }
    // The save must not replace the link with a regular file.
    EXPECT_TRUE(fs::is_symlink(dir.Path() / "line3.vxproj.tagdata"));
    // A count of 5 shows the new data reached the linked target.
    EXPECT_EQ(Open(Project()).tagCounts[0], 5u);
    {
        hostsession::HostSession session;
        session.New(Project());
        ASSERT_TRUE(session.Save());  // an empty project: no tag data file
    }
    // symlink_status is used so that a link left dangling would still count as existing; the empty
    // project's save must remove the link itself.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "line3.vxproj.tagdata")));
    EXPECT_TRUE(fs::exists(data)) << "the file the link named is not the project's to remove";
}

TEST_F(ProjectRecoveryTest, AFolderMovedWithItsExportsKeepsEveryListsTags) {
    SaveOld();
    const Seen before = Open(Project());
    // The time registered under the old path, to compare with the one looked up under the moved
    // path.
    const std::uint64_t registered = Service().GetSourceFileTime(1, L"", Source("main.csv").c_str(), -1);
    testsupport::TempDir parent;
    const fs::path moved = parent.Path() / "moved";
    // The whole folder, project, companions and tags, moves under a new parent.
    fs::rename(dir.Path(), moved);
    fs::create_directory(dir.Path());  // for the fixture's clean-up

    std::vector<std::string> warnings;
    EXPECT_EQ(Open(moved / "line3.vxproj", &warnings), before);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(Table().Count(), 3u);
    // Source paths are rewritten from the old folder to the new one.
    EXPECT_EQ(Table().Lists()[0].sourcePath, (moved / "tags" / "main.csv").wstring());
    // The recorded source time follows the rewritten path, so the list does not show as changed.
    EXPECT_EQ(Service().GetSourceFileTime(1, L"", (moved / "tags" / "main.csv").wstring().c_str(), -1),
              registered);
}

TEST(MovedFolder, TheFormerFolderIsFoundOnlyForPathsThatMoved) {
    struct Case {
        const char* label;
        std::vector<std::wstring> project;
        std::vector<std::wstring> saved;
        std::wstring former;
    };
    // A former folder is returned only when saved paths are the project paths with one folder
    // prefix swapped; "a list changed its source" has no such prefix, and in "most lists agree"
    // two of the three lists point to /old/p.
    const Case cases[] = {
        {"moved",
         {L"/new/p/tags/a.csv", L"/new/p/b.L5X"},
         {L"/old/p/tags/a.csv", L"/old/p/b.L5X"},
         L"/old/p"},
        {"not moved", {L"/new/p/tags/a.csv"}, {L"/new/p/tags/a.csv"}, L""},
        {"source outside the folder", {L"/srv/a.csv"}, {L"/elsewhere/srv/a.csv"}, L""},
        {"a list changed its source",
         {L"/new/p/tags/a.csv", L"/new/p/c.csv"},
         {L"/new/p/tags/a.csv", L"/new/p/b.csv"},
         L""},
        {"most lists agree",
         {L"/new/p/a.csv", L"/new/p/b.csv", L"/new/p/x/c.csv"},
         {L"/old/p/a.csv", L"/old/p/b.csv", L"/other/x/c.csv"},
         L"/old/p"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(hostsession::FormerProjectFolder(c.project, L"/new/p", c.saved), c.former) << c.label;
    }
    std::wstring path = L"/old/p/tags/a.csv";
    EXPECT_TRUE(fileapi::MovePathPrefix(path, L"/old/p", L"/new/p"));
    EXPECT_EQ(path, L"/new/p/tags/a.csv");
    // "/old/px" begins with the characters "/old/p" but names another folder, so the prefix must
    // end at a path separator.
    std::wstring near = L"/old/px/a.csv";
    EXPECT_FALSE(fileapi::MovePathPrefix(near, L"/old/p", L"/new/p"));
}

// A tag data file damaged in a way the reader finds is said at once, and a save does not replace it
// unless told to.
TEST_F(ProjectRecoveryTest, ADamagedTagDataFileIsReportedAndProtected) {
    SaveOld();
    const fs::path data = dir.Path() / "line3.vxproj.tagdata";
    std::string bytes = testsupport::ReadFile(data);
    // The second list's tag count (the last field of its 28-byte record) says more than the file holds.
    const std::size_t listsAt = 20;
    // With listsAt at 20 these are byte offsets 72 and 73, the first two bytes of the second
    // list's count field.
    bytes[listsAt + 28 + 24] = '\xFF';
    bytes[listsAt + 28 + 25] = '\xFF';
    { std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes; }
    Reset();
    hostsession::HostSession session;
    const hostsession::Result opened = session.Open(Project());
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_EQ(opened.warnings.size(), 1u);
    EXPECT_NE(opened.warnings[0].find("damaged"), std::string::npos) << opened.warnings[0];
    // The damaged file is kept on the session's unreadable list, which is what makes the later
    // plain Save refuse.
    ASSERT_EQ(session.Unreadable().size(), 1u);
    EXPECT_EQ(session.Unreadable()[0].file, data);
    EXPECT_EQ(Table().Lists()[0].tags.size(), 320u) << "the list before the damage keeps its tags";

    const hostsession::Result refused = session.Save();
    EXPECT_FALSE(refused);
    // The refused save must leave the damaged bytes exactly as they were.
    EXPECT_EQ(testsupport::ReadFile(data), bytes);
    hostsession::SaveOptions overwrite;
    overwrite.overwriteUnreadable = true;
    // With overwriteUnreadable set, the save may replace the damaged file.
    EXPECT_TRUE(session.Save(overwrite));
}

}  // namespace
