// Opening and saving a project with its companion files, in one process.

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>

#include "apps/hostsession/hostsession.h"
#include "devodi2/devodi2.h"
#include "platform/labelservice/labelservice.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

using devodi2::TagListInfo;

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
    // The tag list table and the source record are process-wide, so each test starts and ends with
    // both empty.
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
        hostsession::HostSession session;
        session.New(ProjectFile());
        session.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
        session.Project().SetPlcType(1, vxcore::plctype_logix_serial);
        // Only Main has tags and a registered source, and Filler has an empty time, which lets
        // tests tell the two lists apart.
        Table().Append(MakeList(L"Main", 1, L"", source.wstring(), 1234, {{L"Motor", 151, {}, L"speed"}}));
        Table().Append(MakeList(L"Filler", 2, L"2-5", (dir.Path() / "filler.L5X").wstring(), 0, {}));
        CVIROdozovAzaza::GetInstance()->RegisterSource(1, L"", source.wstring().c_str(), -1);
        const hostsession::Result result = session.Save();
        ASSERT_TRUE(result) << result.error;
    }

    testsupport::TempDir dir;
    // Initialised after `dir` because it is declared after it, so the temporary folder exists when
    // tags/main.csv is written.
    std::filesystem::path source = dir.Write("tags/main.csv", "remark,\"CSV-Import-Export\"\n");
};

TEST_F(HostSessionTest, CompanionFilesSitBesideTheProject) {
    // Pure path computation: no file needs to exist, and each companion name appends a suffix to
    // the full project file name.
    const auto files = hostsession::CompanionFilesOf("/p/line3.vxproj");
    EXPECT_EQ(files.project, "/p/line3.vxproj");
    EXPECT_EQ(files.tagData, "/p/line3.vxproj.tagdata");
    EXPECT_EQ(files.sources, "/p/line3.vxproj.sources");
}

TEST_F(HostSessionTest, SavedProjectOpensWithListsTagsAndSourceRecord) {
    SaveSample();
    // A copy of the table, since it is cleared before the reopen.
    const devodi2::TagListInfoTable saved = Table();
    const std::uint64_t registered =
        CVIROdozovAzaza::GetInstance()->GetSourceFileTime(1, L"", source.wstring().c_str(), -1);
    ASSERT_NE(registered, 0u);
    Table().Clear();
    CVIROdozovAzaza::GetInstance()->ClearSourceRecord();

    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.warnings.empty()) << result.warnings.front();
    // Opening hands the session's project to the library as its current core project.
    EXPECT_EQ(devodi2::GetCoreProject(), &session.Project());
    EXPECT_EQ(session.Project().PlcTypeOf(1), vxcore::plctype_logix_serial);
    EXPECT_EQ(Table(), saved);
    EXPECT_EQ(CVIROdozovAzaza::GetInstance()->GetSourceFileTime(1, L"", source.wstring().c_str(), -1),
              registered);
}

TEST_F(HostSessionTest, ProjectWithoutCompanionFilesOpensWithListsWithoutTags) {
    dir.Write("line3.vxproj",
              "Channel.0.PlcType = 101\nTagList2.0.Name = Main\nTagList2.0.CSVFilePath = tags/main.csv\n");
    // A list left from another project must be replaced, not merged, so the count after Open is 1.
    Table().Append(MakeList(L"Other project", 1, L"", L"/elsewhere.csv", 5, {}));
    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    ASSERT_TRUE(result) << result.error;
    EXPECT_TRUE(result.warnings.empty());
    ASSERT_EQ(Table().Count(), 1u);
    EXPECT_EQ(Table().Lists()[0].name, L"Main");
    EXPECT_EQ(Table().Lists()[0].sourcePath, source.wstring());
    // The file names no channel for the list, yet it opens on channel 1.
    EXPECT_EQ(Table().Lists()[0].channel, 1);
    // With no tag data file the list opens with no tags and no warning.
    EXPECT_TRUE(Table().Lists()[0].tags.empty());
}

TEST_F(HostSessionTest, MalformedProjectIsRefusedAndNothingChanges) {
    dir.Write("line3.vxproj", "TagList2.0.Name = Main\nTagList2.0.Nmae = typo\n");
    Table().Append(MakeList(L"Kept", 1, L"", L"/kept.csv", 5, {{L"T", 34, {}, L""}}));
    const devodi2::TagListInfoTable before = Table();
    vxcore::Project other;
    // A different core project is installed so the test can show that a refused Open leaves it in
    // place; it is reset to null at the end so later tests do not see a dead pointer.
    devodi2::SetCoreProject(&other);

    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    EXPECT_EQ(result.error, ProjectFile().string() + ":2: unknown assignable field: Nmae");
    EXPECT_FALSE(session.IsOpen());
    EXPECT_EQ(Table(), before);
    EXPECT_EQ(devodi2::GetCoreProject(), &other);
    devodi2::SetCoreProject(nullptr);
}

TEST_F(HostSessionTest, UnreadableSourceRecordIsAWarning) {
    SaveSample();
    // A sources file in the wrong format still lets the project open, but with one warning and an
    // empty record.
    dir.Write("line3.vxproj.sources", "not\ta record\n");
    hostsession::HostSession session;
    const hostsession::Result result = session.Open(ProjectFile());
    ASSERT_TRUE(result) << result.error;
    ASSERT_EQ(result.warnings.size(), 1u);
    EXPECT_NE(result.warnings[0].find("every list will show as changed"), std::string::npos);
    // A time of 0 for the registered source shows that nothing was kept from the bad record.
    EXPECT_EQ(CVIROdozovAzaza::GetInstance()->GetSourceFileTime(1, L"", source.wstring().c_str(), -1), 0u);
}

TEST_F(HostSessionTest, SavingAnEmptyTableRemovesTheOldTagDataFile) {
    SaveSample();
    const auto files = hostsession::CompanionFilesOf(ProjectFile());
    // The "stale" content does not read as tag data, so the session marks the file as unreadable.
    dir.Write("line3.vxproj.tagdata", "stale");
    hostsession::HostSession session;
    ASSERT_TRUE(session.Open(ProjectFile()));
    Table().Clear();
    // A file that did not read as a tag data file is only replaced (here: removed) when the user says so.
    EXPECT_FALSE(session.Save());
    // The refused save must leave the stale content in place.
    EXPECT_EQ(testsupport::ReadFile(files.tagData), "stale");
    hostsession::SaveOptions overwrite;
    overwrite.overwriteUnreadable = true;
    const hostsession::Result result = session.Save(overwrite);
    ASSERT_TRUE(result) << result.error;
    EXPECT_FALSE(std::filesystem::exists(files.tagData));
    // With the table empty the project file keeps no TagList2 keys, which matches removing the tag
    // data file.
    EXPECT_EQ(testsupport::ReadFile(ProjectFile()).find("TagList2"), std::string::npos);
}

TEST_F(HostSessionTest, FailedSaveAsKeepsTheOldPath) {
    hostsession::HostSession session;
    session.New(ProjectFile());
    // The save fails because the target folder does not exist.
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
    // The session's destructor clears the library's core project pointer, so the library is not
    // left holding a destroyed object.
    EXPECT_EQ(devodi2::GetCoreProject(), nullptr);
}

// Runs body in a child process and returns its exit code; the child dies before gtest sees it.
int InChild(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal is reported as 128 plus the signal number, so such codes are told
    // apart from the body's own small codes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// A failed save leaves the previous project whole: nothing is put in place before everything is
// written, and the project file, which names the lists, comes last.
TEST_F(HostSessionTest, AFailedSaveLeavesThePreviousFilesWholeAndSaysWhy) {
    SaveSample();
    const auto files = hostsession::CompanionFilesOf(ProjectFile());
    // Each companion file is blocked in turn by a folder standing at its path; the other companion
    // and the project file must stay as they were.
    for (const auto& blocked : {files.tagData, files.sources}) {
        const std::string projectBefore = testsupport::ReadFile(files.project);
        hostsession::HostSession session;
        ASSERT_TRUE(session.Open(ProjectFile()));
        const std::string keptCompanion =
            testsupport::ReadFile(blocked == files.tagData ? files.sources : files.tagData);
        // The real file is set aside so that it can be put back after the save fails.
        std::filesystem::rename(blocked, dir.Path() / "aside");
        std::filesystem::create_directory(blocked);  // cannot be replaced
        Table().Append(MakeList(L"Added", 1, L"", L"/added.csv", 0, {}));

        const hostsession::Result result = session.Save();
        EXPECT_EQ(result.error,
                  blocked.string() + ": a folder stands there; only a regular file is replaced");
        // The project file is written last, so a failure on a companion leaves it byte for byte as
        // before.
        EXPECT_EQ(testsupport::ReadFile(files.project), projectBefore);
        EXPECT_EQ(testsupport::ReadFile(blocked == files.tagData ? files.sources : files.tagData),
                  keptCompanion);
        // The blocking folder is removed and the original file put back, so the next pass starts
        // from the saved sample.
        std::filesystem::remove(blocked);
        std::filesystem::rename(dir.Path() / "aside", blocked);
    }
    std::size_t entries = 0;
    // A failed save must clean up its temporary files; any .tmp entry left in the project folder
    // counts as a leak.
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
        entries += entry.path().extension() == ".tmp";
    EXPECT_EQ(entries, 0u) << "no temporary file is left";
}

// A companion file that exists but cannot be read is not replaced by what little the session holds.
// Read permission only stops a user without privileges, so the session runs as one ("nobody").
TEST_F(HostSessionTest, ACompanionFileThatCouldNotBeReadIsOnlyReplacedWhenToldTo) {
    SaveSample();
    const auto files = hostsession::CompanionFilesOf(ProjectFile());
    const bool privileged = ::geteuid() == 0;
    // The folder is opened to every user so that a process with dropped privileges can still write
    // its temporary files there.
    std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
    for (const auto& file : {files.project, files.tagData, files.sources, source})
        ::chmod(file.c_str(), 0666);
    for (const auto& unreadable : {files.tagData, files.sources}) {
        ::chmod(unreadable.c_str(), privileged ? 0600 : 0);
        const std::string before = testsupport::ReadFile(unreadable);
        const int code = InChild([&] {
            // The child gives up root by switching group first and then user; setgid must come
            // first, because once the user is changed the group can no longer be changed.
            if (privileged && (::setgid(65534) != 0 || ::setuid(65534) != 0)) return 10;
            hostsession::HostSession session;
            const hostsession::Result opened = session.Open(ProjectFile());
            // Codes 10 to 15 each name the step that went wrong, so the parent's failure message
            // shows where.
            if (!opened || opened.warnings.size() != 1) return 11;
            if (opened.warnings[0].find("Permission denied") == std::string::npos) return 12;
            const hostsession::Result refused = session.Save();
            if (refused ||
                refused.error.find("could not be read when the project was opened (Permission denied)") ==
                    std::string::npos)
                return 13;
            if (session.Unreadable().size() != 1 || session.Unreadable()[0].file != unreadable) return 14;
            hostsession::SaveOptions overwrite;
            overwrite.overwriteUnreadable = true;
            return session.Save(overwrite) ? 0 : 15;
        });
        EXPECT_EQ(code, 0) << unreadable;
        // Refused first, then replaced by the user's choice: the file is now the session's.
        EXPECT_NE(testsupport::ReadFile(unreadable), before);
        ::chmod(unreadable.c_str(), 0666);
        // Modes are reset and the sample is saved again so the other companion starts its pass
        // from a whole project.
        SaveSample();
    }
}

// Two programs adding lists at the same time: each holds the project's lock from reading to saving,
// so every list arrives (without the lock one of two concurrent changes is lost).
TEST_F(HostSessionTest, TwoWritersRacingLoseNothing) {
    SaveSample();
    constexpr int kRounds = 50;
    const auto writer = [this](wchar_t who) {
        return [this, who] {
            for (int round = 0; round < kRounds; ++round) {
                hostsession::HostSession session;
                hostsession::OpenOptions options;
                // Each writer waits up to 30 seconds for the lock instead of failing at once while
                // the other holds it.
                options.lockWait = std::chrono::seconds(30);
                if (!session.Open(ProjectFile(), options)) return 1;
                // Names such as a0 or b49 keep both writers' lists distinct, so a lost write shows
                // up in the count.
                const std::wstring name = std::wstring(1, who) + std::to_wstring(round);
                Table().Append(MakeList(name, 1, L"", L"/" + name + L".csv", 0, {}));
                if (!session.Save()) return 2;
            }
            return 0;
        };
    };
    const pid_t a = ::fork();
    // Writer a is forked directly while writer b runs through InChild, so the two run at the same
    // time.
    if (a == 0) ::_exit(writer(L'a')());
    const int b = InChild(writer(L'b'));
    int status = 0;
    ::waitpid(a, &status, 0);
    ASSERT_EQ(b, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    hostsession::HostSession session;
    ASSERT_TRUE(session.Open(ProjectFile()));
    // The two sample lists plus one list per round from each writer; any lost update lowers the
    // count.
    EXPECT_EQ(Table().Count(), 2u + 2 * kRounds);
}

TEST_F(HostSessionTest, ASecondOpenerIsToldWhoHasTheProjectAndMayOpenReadOnly) {
    SaveSample();
    hostsession::HostSession first;
    ASSERT_TRUE(first.Open(ProjectFile()));
    const int code = InChild([this] {
        hostsession::HostSession second;
        const hostsession::Result refused = second.Open(ProjectFile());
        // The lock holder is the test process, the child's parent, so the message must name its
        // program and process id.
        const std::string expected = ProjectFile().string() + " is in use by " +
                                     program_invocation_short_name + " (process " +
                                     std::to_string(::getppid()) + ")";
        if (refused || !refused.inUse || !refused.lockRefused || refused.error != expected) return 1;
        hostsession::OpenOptions readOnly;
        readOnly.readOnly = true;
        // A read-only open does not take the lock and still loads both sample lists.
        if (!second.Open(ProjectFile(), readOnly) || Table().Count() != 2) return 2;
        const hostsession::Result save = second.Save();
        return !save && save.error.find("opened read-only") != std::string::npos ? 0 : 3;
    });
    EXPECT_EQ(code, 0);
    // Reopening in the same session keeps the lock rather than fighting itself for it.
    EXPECT_TRUE(first.Open(ProjectFile()));
}

}  // namespace
