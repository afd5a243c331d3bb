// A set of files committed under a journal is one step: whatever call a crash or a failure stops, the
// files read afterwards (once the journal is recovered) are all the previous set or all the new one.

#include "platform/fileapi/commitjournal.h"

#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "platform/fileapi/filereplace.h"
#include "platform/fileapi/temporaryfiles.h"
#include "support/faultops.h"
#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using fileapi::JournalDirection;
using fileapi::JournalEntry;
using fileapi::JournalRecovery;
using testsupport::Fault;
using testsupport::TempDir;

// The span points into the string's own buffer and owns nothing, so it is valid only while that
// string lives unchanged.
std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The files a user sees: every name but temporary ones (".<hash>.<random>.tmp") and the journal.
std::map<std::string, std::string> Files(const fs::path& dir) {
    // std::map keeps the names sorted, so comparing with kBefore or kAfter checks names and
    // contents together, whatever order the folder lists them in.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Skipping every name that starts with '.' drops temporaries such as ".abc.123.tmp" as
        // well as any other hidden file, and "p.journal" is dropped by its suffix, while
        // "p.tagdata" is kept.
        if (name.starts_with('.') || name.ends_with(".journal")) continue;
        files[name] = testsupport::ReadFile(entry.path());
    }
    return files;
}

// The change rewrites three of these files, removes p.old and adds p.added, so a half-done commit
// (say p.old gone but p.tagdata still "old data") matches neither map.
const std::map<std::string, std::string> kBefore{{"p.tagdata", "old data"},
                                                 {"p.sources", "old sources"},
                                                 {"p.old", "removed"},
                                                 {"p.vxproj", "old project"}};
const std::map<std::string, std::string> kAfter{{"p.tagdata", "new data"},
                                                {"p.sources", "new sources"},
                                                {"p.added", "added"},
                                                {"p.vxproj", "new project"}};

// Stages and commits the change from kBefore to kAfter through ops; true when the commit says so.
bool CommitChange(const fs::path& dir, const fileapi::FileReplaceOps& ops) {
    // Every system call of staging and of the commit goes through ops, so the faulting ops can
    // stop any one of them.
    fileapi::FileSet set(ops);
    // The writer gets the temporary path and must return 0 on success or an errno value on
    // failure.
    fileapi::FileReplaceResult step = set.StageWrittenBy(
        (dir / "p.tagdata").wstring(),
        [](const std::wstring& temp) { return fileapi::ReplaceFile(temp, AsBytes("new data")) ? 0 : errno; });
    // Each later step runs only while every earlier one succeeded, so step keeps the first failure
    // and Commit is then never called.
    if (step) step = set.Stage((dir / "p.sources").wstring(), AsBytes("new sources"));
    if (step) step = set.StageRemoval((dir / "p.old").wstring());
    if (step) step = set.Stage((dir / "p.added").wstring(), AsBytes("added"));
    if (step) step = set.Stage((dir / "p.vxproj").wstring(), AsBytes("new project"));
    // The journal lies in the same folder as every staged file, which Commit requires.
    return step && set.Commit((dir / "p.journal").wstring());
}

void WriteBefore(const TempDir& dir) {
    for (const auto& [name, bytes] : kBefore) dir.Write(name, bytes);
}

TEST(CommitJournal, AKillAtAnyCallLeavesTheOldOrTheNewSetOnceRecovered) {
    // The number of the seam call at which the child is killed; it grows by one each round until a
    // child runs to its end.
    int call = 1;
    // The loop stops at the first call number the commit never reaches, so by then every call it
    // makes has been killed once.
    for (bool killed = true; killed; ++call) {
        ASSERT_LT(call, 200) << "the commit never ran to its end";
        TempDir dir;
        WriteBefore(dir);
        // The kill ends only the child, and the parent then inspects and recovers what the child
        // left on disk.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // _exit leaves at once without running the test framework's exit handlers in the child; 0
        // means the commit succeeded and 1 that it failed.
        if (child == 0) _exit(CommitChange(dir.Path(), testsupport::FaultingOps(call, Fault::kill)) ? 0 : 1);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        // A killing fault ends the process with kKilledExitCode; any other exit code means the
        // commit ran to its end.
        killed = WEXITSTATUS(status) == testsupport::kKilledExitCode;
        if (!killed) {
            EXPECT_EQ(WEXITSTATUS(status), 0) << "call " << call;
        }

        // Recovery runs in every round, also after a full commit, just as it would at the next
        // start.
        const fileapi::RecoveryResult recovery =
            fileapi::RecoverFileSet((dir.Path() / "p.journal").wstring());
        // Any outcome but these two may occur, such as nothing when the kill came before the
        // journal was written.
        EXPECT_NE(recovery.outcome, JournalRecovery::unreadable) << "call " << call;
        EXPECT_NE(recovery.outcome, JournalRecovery::failed) << "call " << call;
        const auto files = Files(dir.Path());
        EXPECT_TRUE(files == kBefore || files == kAfter) << "killed at call " << call;
        // After recovery no journal is left, whether it was rolled forward, rolled back or never
        // written.
        EXPECT_FALSE(fs::exists(dir.Path() / "p.journal"));
    }
    // Fewer than ten rounds would mean the commit made too few seam calls for the kills to have
    // covered much.
    EXPECT_GT(call, 10) << "too few calls went through the seam for the test to mean much";
}

TEST(CommitJournal, AFailureAtAnyCallLeavesTheOldSetOrCompletesTheNewOne) {
    for (int call = 1; call < 200; ++call) {
        TempDir dir;
        WriteBefore(dir);
        // A failed call returns rather than ending the process, so this test needs no fork.
        const bool committed = CommitChange(dir.Path(), testsupport::FaultingOps(call, Fault::fail));
        // Read right after the commit, before anything else makes seam calls, so it holds the
        // number of calls the commit made.
        const int calls = testsupport::g_faultCalls;
        // Clears the countdown before the checks and the recovery below.
        testsupport::g_faultCountdown = 0;
        // The disk must already be whole without recovery: a false result means the old set and a
        // true one the new set.
        EXPECT_EQ(Files(dir.Path()), committed ? kAfter : kBefore) << "failed at call " << call;
        (void)fileapi::RecoverFileSet((dir.Path() / "p.journal").wstring());  // the files say it all
        EXPECT_EQ(Files(dir.Path()), committed ? kAfter : kBefore) << "failed at call " << call;
        if (calls < call) break;  // the commit made fewer calls: every one of them has failed once
    }
}

// A temporary name of a target, as a save makes it.
std::string TempName(const std::string& target) {
    // Only the file name is kept, so a test can place the temporary in any folder it likes.
    return fs::path(fileapi::FreshTemporaryPath(target)).filename().string();
}

// A field is a space, the byte length, a colon and the raw bytes, so Field("abc") is " 3:abc"; the
// length lets a name hold spaces, newlines or zero bytes.
std::string Field(const std::string& text) {
    return " " + std::to_string(text.size()) + ":" + text;
}

// For example JournalText("forward", "put 1 3:abc\n") gives a header line, "forward", the entry
// line and a closing "end" line.
std::string JournalText(const std::string& direction, const std::string& entries) {
    return "DevOdi2 commit journal 1\n" + direction + "\n" + entries + "end\n";
}

TEST(CommitJournal, AJournalReadsBackWithItsPathsRelativeToItsFolder) {
    // A newline inside the name checks that the length prefix, not line breaks, decides where a
    // field ends.
    const std::string project = "line 3\nproject";
    // The fields are removal, existed, temp, target and backup; the second entry is a new file
    // staged inside a temporary folder with no backup, and the third is a removal with a backup.
    const std::vector<JournalEntry> entries{
        {false, true, "/p/" + TempName(project), "/p/" + project, "/p/" + TempName(project), {}},
        {false, false, "/p/" + TempName("tags.tagdata") + "/data", "/p/tags.tagdata", "", {}},
        {true, true, "", "/p/old", "/p/" + TempName("old"), {}},
    };
    // Paths under "/p" are written relative to it, so the journal still reads after the folder is
    // moved.
    const std::string text = fileapi::EncodeJournal(JournalDirection::back, entries, "/p");
    EXPECT_EQ(text.find("/p/"), std::string::npos) << "paths in the folder are stored relative to it";

    JournalDirection direction = JournalDirection::forward;
    std::vector<JournalEntry> read;
    // Decoding against "/moved" puts each relative path back under that folder, and the empty name
    // list accepts any target here.
    ASSERT_TRUE(fileapi::DecodeJournal(text, "/moved", {}, direction, read));
    EXPECT_EQ(direction, JournalDirection::back);
    ASSERT_EQ(read.size(), 3u);
    EXPECT_EQ(read[0].target, "/moved/line 3\nproject");
    // substr(2) drops "/p", keeping "/<temp>/data", which then sits under "/moved".
    EXPECT_EQ(read[1].temp, "/moved" + entries[1].temp.substr(2));
    EXPECT_EQ(read[1].target, "/moved/tags.tagdata");
    EXPECT_EQ(read[1].backup, "");
    EXPECT_TRUE(read[2].removal);
    EXPECT_TRUE(read[2].existed);

    // Every proper prefix must fail, from an empty text up to one missing only the final newline,
    // so a journal torn at any byte is never acted on.
    for (std::size_t cut = 0; cut < text.size(); ++cut) {
        EXPECT_FALSE(fileapi::DecodeJournal(text.substr(0, cut), "/p", {}, direction, read)) << cut;
    }
}

// A journal may name only the project's own files, by name in its folder, and their temporaries.
TEST(CommitJournal, AJournalThatNamesAnythingElseDoesNotDecode) {
    const std::string temp = TempName("p.tagdata");
    const std::string backup = TempName("p.tagdata");
    struct Case {
        const char* label;
        std::string entries;
    };
    // In the second-to-last case the length is written as "0" followed by the digits, and in the
    // last case the 10-byte string keeps its trailing zero byte.
    const Case cases[] = {
        {"an absolute target", "put 1" + Field(temp) + Field("/etc/passwd") + Field(backup) + "\n"},
        {"a removal outside", "remove 1" + Field("") + Field("/home/u/thesis.odt") + Field("") + "\n"},
        {"a target through ..", "put 1" + Field(temp) + Field("../p.tagdata") + Field(backup) + "\n"},
        {"a target in a subfolder", "put 1" + Field(temp) + Field("sub/p.tagdata") + Field(backup) + "\n"},
        {"a file not of the project", "put 1" + Field(temp) + Field("notes.txt") + Field(backup) + "\n"},
        {"a staged file outside", "put 1" + Field("/tmp/x") + Field("p.tagdata") + Field(backup) + "\n"},
        {"a staged file through ..",
         "put 1" + Field("../" + temp) + Field("p.tagdata") + Field(backup) + "\n"},
        {"a staged file that is no temporary", "put 1" + Field("p.sources") + Field("p.tagdata") + "\n"},
        {"a second name outside", "put 1" + Field(temp) + Field("p.tagdata") + Field("/srv/x") + "\n"},
        {"a second name of a new file", "put 0" + Field(temp) + Field("p.tagdata") + Field(backup) + "\n"},
        {"a removal with a staged file", "remove 1" + Field(temp) + Field("p.tagdata") + Field("") + "\n"},
        {"one file twice", "put 1" + Field(temp) + Field("p.tagdata") + Field(backup) + "\n" + "remove 1" +
                               Field("") + Field("p.tagdata") + Field("") + "\n"},
        {"a length written two ways",
         "put 1 0" + std::to_string(temp.size()) + ":" + temp + Field("p.tagdata") + Field(backup) + "\n"},
        {"a zero byte in a name",
         "put 1" + Field(temp) + Field(std::string("p.tagdata\0", 10)) + Field("") + "\n"},
    };
    // Only these names may be targets; "notes.txt" is refused for not being among them.
    const std::vector<std::string> names{"p.vxproj", "p.tagdata", "p.sources"};
    for (const Case& c : cases) {
        for (const char* direction : {"forward", "back"}) {
            JournalDirection read = JournalDirection::forward;
            std::vector<JournalEntry> entries;
            std::string why;
            // Each case must be refused in both directions and must come with a reason in why.
            EXPECT_FALSE(
                fileapi::DecodeJournal(JournalText(direction, c.entries), "/p", names, read, entries, &why))
                << c.label << ", " << direction;
            EXPECT_FALSE(why.empty()) << c.label;
        }
    }
    JournalDirection direction = JournalDirection::forward;
    std::vector<JournalEntry> entries;
    // The same entry naming an allowed file decodes, so each refusal above comes from what the
    // case changes.
    EXPECT_TRUE(fileapi::DecodeJournal(
        JournalText("forward", "put 1" + Field(temp) + Field("p.tagdata") + Field(backup) + "\n"), "/p",
        names, direction, entries))
        << "the same journal naming the project's own file";
    // One byte over kMaxJournalBytes is refused before its content matters.
    EXPECT_FALSE(fileapi::DecodeJournal(std::string(fileapi::kMaxJournalBytes + 1, 'x'), "/p", names,
                                        direction, entries));
}

// The files a journal names on disk are the save's own: a staged file, second name or temporary
// folder that is a symbolic link (to somewhere outside) makes the journal one that is not acted on.
TEST(CommitJournal, TemporariesThatAreLinksAreNotFollowed) {
    struct Case {
        const char* label;
        bool tempFolder;  // the staged file lies in a temporary folder
        bool linkBackup;  // else the staged file (or its folder) is the link
    };
    for (const Case c : {Case{"a staged file", false, false}, Case{"a temporary folder", true, false},
                         Case{"a second name", false, true}}) {
        TempDir dir;
        TempDir outside;
        // A file in another folder that a followed link would reach; its content must never
        // change.
        const fs::path victim = outside.Write("data", "someone's data");
        WriteBefore(dir);
        const std::string target = (dir.Path() / "p.tagdata").string();
        const std::string temp = TempName(target);
        const std::string backup = TempName(target);
        // In the second-name case the staged file is real and the backup name is a link to the
        // outside file.
        if (c.linkBackup) {
            dir.Write(temp, "staged");
            fs::create_symlink(victim, dir.Path() / backup);
        } else {
            // Otherwise the temporary name itself is the link, either to the outside folder (so
            // temp + "/data" reaches the outside file) or to the outside file directly.
            fs::create_symlink(c.tempFolder ? outside.Path() : victim, dir.Path() / temp);
        }
        const std::string staged = c.tempFolder ? temp + "/data" : temp;
        for (const char* direction : {"forward", "back"}) {
            // The journal is written again for each direction because the recovery before it must
            // have left it in place.
            dir.Write("p.journal", JournalText(direction, "put 1" + Field(staged) + Field("p.tagdata") +
                                                              Field(backup) + "\n"));
            const fileapi::RecoveryResult recovery =
                fileapi::RecoverFileSet((dir.Path() / "p.journal").wstring());
            // Refusing the whole journal leaves the project files as they were and never touches
            // the outside file.
            EXPECT_EQ(recovery.outcome, JournalRecovery::unreadable) << c.label << ", " << direction;
            EXPECT_EQ(Files(dir.Path()), kBefore) << c.label;
            EXPECT_EQ(testsupport::ReadFile(victim), "someone's data") << c.label;
            EXPECT_TRUE(fs::exists(dir.Path() / "p.journal"));
        }
    }
}

// A journal that is a symbolic link is never read as one, and a save never writes through it.
TEST(CommitJournal, AJournalThatIsALinkIsReplacedNeverWrittenThrough) {
    TempDir dir;
    TempDir outside;
    const fs::path victim = outside.Write("victim", "someone's file");
    WriteBefore(dir);
    // Writing a journal through this link would overwrite the outside file.
    fs::create_symlink(victim, dir.Path() / "p.journal");
    EXPECT_EQ(fileapi::RecoverFileSet((dir.Path() / "p.journal").wstring()).outcome,
              JournalRecovery::unreadable);
    EXPECT_EQ(Files(dir.Path()), kBefore);

    // The commit writes its journal in place of the link rather than through it, then removes it
    // once done.
    ASSERT_TRUE(CommitChange(dir.Path(), fileapi::FileReplaceOps::System()));
    EXPECT_EQ(Files(dir.Path()), kAfter);
    EXPECT_EQ(testsupport::ReadFile(victim), "someone's file");
    // symlink_status does not follow links, so this checks that no entry at all, not even a
    // dangling link, is left at that name.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "p.journal")));
}

// A set committed under a journal lies in the journal's folder, so that the journal can name it.
TEST(CommitJournal, AFileOutsideTheJournalsFolderIsRefusedBeforeAnythingChanges) {
    TempDir dir;
    TempDir outside;
    WriteBefore(dir);
    fileapi::FileSet set;
    ASSERT_TRUE(set.Stage((dir.Path() / "p.vxproj").wstring(), AsBytes("new project")));
    // Staging outside the journal's folder succeeds; the refusal comes only at Commit.
    ASSERT_TRUE(set.Stage((outside.Path() / "p.tagdata").wstring(), AsBytes("new data")));
    const fileapi::FileReplaceResult committed = set.Commit((dir.Path() / "p.journal").wstring());
    // Commit checks every file before it changes any, so the p.vxproj staged first is not put in
    // place either.
    EXPECT_EQ(committed.step, fileapi::replace_outside);
    EXPECT_EQ(Files(dir.Path()), kBefore);
    EXPECT_FALSE(fs::exists(outside.Path() / "p.tagdata"));
}

TEST(CommitJournal, AJournalThatCannotBeReadTouchesNothing) {
    TempDir dir;
    WriteBefore(dir);
    // The entry stops after its first field and no end line follows, as if the write had been cut
    // short.
    dir.Write("p.journal", "DevOdi2 commit journal 1\nforward\nput 1 3:abc");
    EXPECT_EQ(fileapi::RecoverFileSet((dir.Path() / "p.journal").wstring()).outcome,
              JournalRecovery::unreadable);
    EXPECT_EQ(Files(dir.Path()), kBefore);
    // An unreadable journal is kept on disk, not deleted.
    EXPECT_TRUE(fs::exists(dir.Path() / "p.journal"));
    // A journal that does not exist is no error: there is simply nothing to recover.
    EXPECT_EQ(fileapi::RecoverFileSet((dir.Path() / "none.journal").wstring()).outcome,
              JournalRecovery::nothing);
}

// The link goes; the file it names, perhaps outside the project, stays.
TEST(CommitJournal, RemovingASymbolicLinkKeepsTheFileItNames) {
    TempDir dir;
    TempDir elsewhere;
    const fs::path kept = elsewhere.Write("kept.tagdata", "someone's data");
    // The project's file is only a link to a file in another folder.
    fs::create_symlink(kept, dir.Path() / "p.tagdata");
    fileapi::FileSet set;
    ASSERT_TRUE(set.StageRemoval((dir.Path() / "p.tagdata").wstring()));
    ASSERT_TRUE(set.Commit((dir.Path() / "p.journal").wstring()));
    // symlink_status checks the link itself, so this passes only when the link is gone.
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir.Path() / "p.tagdata")));
    EXPECT_EQ(testsupport::ReadFile(kept), "someone's data");
}

}  // namespace
