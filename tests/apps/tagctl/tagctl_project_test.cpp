// The tagctl project commands, run as real processes: what one run saves, the next run finds.

#include <fcntl.h>
#include <grp.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>

#include "apps/hostsession/projectlock.h"
#include "apps/tagctl/jsontext.h"
#include "support/jsondocument.h"
#include "support/testsupport.h"

namespace {

using Json = nlohmann::json;
using testsupport::ProcessResult;

// Where CTest did not pass the folders in the environment, the build's own are used.
class BuildFolders : public testing::Environment {
public:
    void SetUp() override {
        // An overwrite flag of 0 keeps any value CTest already set. The build-time macros are used
        // only where the variable is absent.
        setenv("DEVODI2_BIN_DIR", DEVODI2_TEST_BIN_DIR, 0);
        setenv("DEVODI2_SOURCE_DIR", DEVODI2_TEST_SOURCE_DIR, 0);
    }
};
// The environment is registered during static initialization, before main runs the tests, and
// googletest takes ownership of it. The pointer exists only to cause that registration.
const testing::Environment* const kBuildFolders = testing::AddGlobalTestEnvironment(new BuildFolders);

ProcessResult Tagctl(const std::vector<std::string>& args) {
    return testsupport::RunProgram("tagctl", args);
}

std::filesystem::path ExampleTags() {
    return testsupport::SourceDir() / "examples" / "line3" / "tags";
}

class TagctlProjectTest : public testing::Test {
protected:
    // Each test gets its own copies of the two example sources in a fresh folder, so tests may
    // change, delete or chmod them freely.
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "tags");
        for (const char* name : {"line3_main.csv", "line3_filler.L5X"}) {
            std::filesystem::copy_file(ExampleTags() / name, dir.Path() / "tags" / name);
        }
    }

    void Run(const std::vector<std::string>& args) {
        const ProcessResult result = Tagctl(args);
        // args[0] is the command name, which identifies the failing step in the message.
        ASSERT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    }

    Json Lists() {
        // This uses EXPECT, not ASSERT, so a failed run still goes on to parse stdout. Empty
        // output makes parse throw, and googletest then reports the exception.
        const ProcessResult result = Tagctl({"project-lists", "--json", project});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Json::parse(result.out);
    }

    // The project gets PLCs on channels 1 to 3. Main goes to the default channel 1 with no
    // segment. The filler list goes to channel 2, segment 2-5, and is given no name, so the tests
    // below find it under its file's stem, line3_filler.
    void CreateWithTwoLists() {
        Run({"project-new", project, "--plc", "1=logix-ethernet", "--plc", "2=logix-serial", "--plc",
             "3=modbus-tcp"});
        Run({"project-add", project, Source("line3_main.csv"), "--name", "Main"});
        Run({"project-add", project, Source("line3_filler.L5X"), "--channel", "2", "--segment", "2-5"});
    }

    std::string Source(const char* name) const { return (dir.Path() / "tags" / name).string(); }

    testsupport::TempDir dir;
    // This member is initialised from dir, which works only because dir is declared first.
    std::string project = (dir.Path() / "line3.vxproj").string();
};

TEST_F(TagctlProjectTest, ListsAndTagsSurviveARestart) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json updated = Lists();
    ASSERT_EQ(updated["lists"].size(), 2u);
    EXPECT_EQ(updated["lists"][0]["name"], "Main");
    EXPECT_EQ(updated["lists"][0]["channel"], 1);
    EXPECT_EQ(updated["lists"][0]["segment"], "");
    // The update just read the source, so its state is current. The same JSON is compared in full
    // with a later process's view below.
    EXPECT_EQ(updated["lists"][0]["source"], "current");
    EXPECT_EQ(updated["lists"][1]["name"], "line3_filler");
    EXPECT_EQ(updated["lists"][1]["channel"], 2);
    EXPECT_EQ(updated["lists"][1]["segment"], "2-5");
    EXPECT_GT(updated["lists"][0]["tagCount"].get<int>(), 0);
    EXPECT_NE(updated["lists"][0]["sourceTime"].get<std::uint64_t>(), 0u);

    // Without FILE, write-tags saves the tag data file and the source record next to the project,
    // as project + ".tagdata" and project + ".sources".
    Run({"project-write-tags", project});
    EXPECT_TRUE(std::filesystem::exists(project + ".tagdata"));
    EXPECT_TRUE(std::filesystem::exists(project + ".sources"));

    // A new process reads the project, the tag data file and the source record back.
    const Json reopened = Lists();
    // A fresh process must rebuild exactly the same view, including tag counts and source times.
    EXPECT_EQ(reopened, updated);
    const ProcessResult read = Tagctl({"project-read-tags", project});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // rfind with position 0 tests that the output starts with this text.
    EXPECT_EQ(read.out.rfind("2 of 2 tag lists have tags", 0), 0u) << read.out;
}

TEST_F(TagctlProjectTest, TagDataFileElsewhereGivesTheProjectItsTagsBack) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json updated = Lists();
    const std::string copy = (dir.Path() / "copy.tagdata").string();
    // The tags are written to a separate file first. Removing the project's own tag data then
    // leaves both lists with 0 tags, and reading the copy back must restore the updated view
    // exactly.
    Run({"project-write-tags", project, copy});
    std::filesystem::remove(project + ".tagdata");
    Json withoutTags = Lists();
    EXPECT_EQ(withoutTags["lists"][0]["tagCount"], 0);

    Run({"project-read-tags", project, copy});
    EXPECT_EQ(Lists(), updated);
}

// Pipes where files are read are refused at once, with a line that names them; nothing waits for a writer.
TEST_F(TagctlProjectTest, PipesInsteadOfTheProjectsFilesAreRefusedNotWaitedFor) {
    CreateWithTwoLists();
    const std::string fifo = (dir.Path() / "fifo.tagdata").string();
    // Opening a FIFO for reading blocks until a writer appears. A tagctl that opened it would hang
    // the test instead of failing.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const ProcessResult given = Tagctl({"project-read-tags", project, fifo});
    EXPECT_NE(given.exitCode, 0);
    EXPECT_EQ(given.err, "tagctl: " + fifo + ": not a regular file (a pipe, device or socket); not read\n");

    // Both of the project's companion files are replaced by FIFOs. tagctl must still open the
    // project and name each one.
    for (const char* suffix : {".tagdata", ".sources"}) {
        std::filesystem::remove(project + suffix);
        ASSERT_EQ(::mkfifo((project + suffix).c_str(), 0600), 0);
    }
    const ProcessResult opened = Tagctl({"project-lists", "--json", project});
    // The two companions are reported in different words: the tag data file as unreadable, and the
    // source record as not a regular file.
    EXPECT_NE(opened.err.find(project + ".tagdata: cannot read the tag data file"), std::string::npos)
        << opened.err;
    EXPECT_NE(opened.err.find(project + ".sources: not a regular file"), std::string::npos) << opened.err;
}

TEST_F(TagctlProjectTest, RemovedListIsGoneAndTheOthersKeepTheirTags) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json before = Lists();
    // The filler list is addressed by the name derived from its file, since it was added without
    // --name.
    Run({"project-remove", project, "line3_filler"});
    const Json after = Lists();
    ASSERT_EQ(after["lists"].size(), 1u);
    // The list that stays compares equal as a whole, including its tag count, so removing one list
    // did not touch the other's tags.
    EXPECT_EQ(after["lists"][0], before["lists"][0]);
}

TEST_F(TagctlProjectTest, ChangedAndMissingSourcesShow) {
    CreateWithTwoLists();
    Run({"project-update", project});
    // The source's modification time is moved away from the time recorded at the update, and the
    // other source is deleted, so the two lists show the two states.
    testsupport::SetModificationTime(Source("line3_main.csv"), 1000000000);
    std::filesystem::remove(Source("line3_filler.L5X"));
    const Json lists = Lists();
    EXPECT_EQ(lists["lists"][0]["source"], "changed");
    EXPECT_EQ(lists["lists"][1]["source"], "missing");

    const ProcessResult update = Tagctl({"project-update", project});
    // A missing source makes the whole command fail with code 1, yet the message names only that
    // list, and the next check shows the changed list was still updated.
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_NE(update.err.find("line3_filler: tags not updated"), std::string::npos) << update.err;
    EXPECT_EQ(Lists()["lists"][0]["source"], "current") << "the changed list was updated all the same";
}

struct RefusedCase {
    const char* name;
    // The test body swaps these placeholders for real paths, because the project's path exists
    // only once the fixture has made its folder.
    std::vector<std::string> args;  // "@P" is the project, "@S" the CSV source
    const char* error;
};

class TagctlProjectRefusalTest : public TagctlProjectTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(TagctlProjectRefusalTest, SaysWhyInOneLineAndChangesNothing) {
    CreateWithTwoLists();
    // The project file's bytes are kept so the test can prove that a refused command saved
    // nothing.
    const std::string before = testsupport::ReadFile(project);
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        // An argument that is not a placeholder is passed through unchanged.
        args.push_back(arg == "@P" ? project : arg == "@S" ? Source("line3_main.csv") : arg);
    }
    const ProcessResult result = Tagctl(args);
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tagctl: " + std::string(GetParam().error) + "\n");
    EXPECT_EQ(testsupport::ReadFile(project), before);
}

// Each case breaks exactly one rule against the fixture's project. Duplicate re-adds Main's source
// on its channel and segment. NotLogix uses channel 3, which is modbus-tcp. NoPlc uses channel 4,
// which has no PLC. LongName is 33 characters, one over the limit. ListIndex asks for index 7 when
// only two lists exist.
INSTANTIATE_TEST_SUITE_P(
    Commands, TagctlProjectRefusalTest,
    testing::Values(
        RefusedCase{"Duplicate",
                    {"project-add", "@P", "@S"},
                    "this project already has a tag list of that source on that channel and segment"},
        RefusedCase{"NotLogix",
                    {"project-add", "@P", "@S", "--channel", "3"},
                    "channel 3 (Modbus TCP) takes no Logix tag lists"},
        RefusedCase{
            "NoPlc", {"project-add", "@P", "@S", "--channel", "4"}, "channel 4 has no PLC in this project"},
        RefusedCase{"BadSegment",
                    {"project-add", "@P", "@S", "--segment", "2-05"},
                    "'2-05' is not a route (NETWORK-STATION such as 2-5 or 0-FF, '/G' for a gateway)"},
        RefusedCase{"EmptySegment",
                    {"project-add", "@P", "@S", "--channel", "2", "--segment", ""},
                    "an empty segment is not a route (leave --segment out for the channel's default route)"},
        RefusedCase{"GatewayOnSerial",
                    {"project-add", "@P", "@S", "--channel", "2", "--segment", "1-3/G"},
                    "the PLC of this channel takes no route through a gateway ('1-3/G')"},
        RefusedCase{
            "NoSource", {"project-add", "@P", "/nonexistent/x.csv"}, "/nonexistent/x.csv: no such file"},
        RefusedCase{"LongName",
                    {"project-add", "@P", "@S", "--name", std::string(33, 'n')},
                    "a tag list name has at most 32 characters"},
        RefusedCase{"UnknownList", {"project-remove", "@P", "Nope"}, "no tag list named 'Nope'"},
        RefusedCase{"ListIndex",
                    {"project-update", "@P", "7"},
                    "no tag list with index 7 (see tagctl project-lists)"}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

TEST_F(TagctlProjectTest, ExistingProjectNameInMessageIsThePath) {
    CreateWithTwoLists();
    // project-new without --force on an existing path is refused, and the message names the path
    // exactly as given.
    const ProcessResult result = Tagctl({"project-new", project});
    EXPECT_EQ(result.err, "tagctl: " + project + ": already exists (add --force to replace it)\n");
}

TEST_F(TagctlProjectTest, MalformedProjectIsRefusedWithItsLine) {
    dir.Write("line3.vxproj", "Project.Version = 1\nTagList2.0.Colour = red\n");
    const ProcessResult result = Tagctl({"project-lists", project});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tagctl: " + project + ":2: unknown assignable field: Colour\n");
}

// Runs tagctl as the unprivileged user "nobody" (uid and gid 65534) when the test runs as root, for
// whom read permission alone stops nothing; else as the test's own user.
ProcessResult TagctlWithoutPrivileges(const std::vector<std::string>& args) {
    // A user other than root is already bound by file permissions, so the ordinary runner is
    // enough.
    if (::geteuid() != 0) return Tagctl(args);
    testsupport::TempDir capture;
    const std::string out = (capture.Path() / "out").string();
    const std::string err = (capture.Path() / "err").string();
    // execv does not search PATH, so the child is given the binary's full path.
    const std::string exe = std::string(std::getenv("DEVODI2_BIN_DIR")) + "/tagctl";
    // argv is built before fork, so the child only opens files, duplicates descriptors, drops its
    // ids and execs, with no allocation after fork.
    std::vector<char*> argv{const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
        // These output files are created while still root, and their descriptors stay open across
        // setuid. The unprivileged program can therefore write to them without any access to the
        // capture folder.
        const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // Each step that can fail before exec ends the child with a code of its own, so the test's
        // expected exit code 1 cannot be confused with a setup failure.
        if (o < 0 || e < 0 || ::dup2(o, 1) < 0 || ::dup2(e, 2) < 0) ::_exit(126);
        // The order matters. Supplementary groups and the gid can be dropped only while the
        // process is still root, so setuid comes last.
        if (::setgroups(0, nullptr) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(125);
        ::execv(exe.c_str(), argv.data());
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Like a shell, this reports 128 plus the signal number when a signal ends the child, so the
    // result reads the same way as RunProgram's.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), testsupport::ReadFile(out),
            testsupport::ReadFile(err)};
}

// A tag data file or source record that cannot be read is not overwritten by a save that would lose
// what it holds: the command fails and says why, unless --force.
TEST_F(TagctlProjectTest, ACompanionFileThatCannotBeReadIsNotOverwritten) {
    // Each companion file gets a fresh project, and the end of the iteration deletes the project's
    // three files. Without that, the next CreateWithTwoLists would find the project already there.
    for (const char* companion : {".tagdata", ".sources"}) {
        CreateWithTwoLists();
        Run({"project-update", project});
        const std::string file = project + companion;
        // With every mode opened up, the unprivileged user can traverse the folder and write
        // everything except the one companion file made unreadable below.
        std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
            std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
        }
        // Under root, mode 0600 keeps out the unprivileged user that the test runs as. Otherwise
        // mode 0 keeps out the test's own user, who owns the file.
        ASSERT_EQ(::chmod(file.c_str(), ::geteuid() == 0 ? 0600 : 0), 0);
        const std::string before = testsupport::ReadFile(file);

        // The unreadable companion was noticed when the project was opened. A save would replace
        // it with content that lacks what it holds, so the removal is refused.
        const ProcessResult refused = TagctlWithoutPrivileges({"project-remove", project, "Main"});
        EXPECT_EQ(refused.exitCode, 1) << companion;
        EXPECT_NE(
            refused.err.find(file + ": could not be read when the project was opened (Permission denied)"),
            std::string::npos)
            << refused.err;
        EXPECT_NE(refused.err.find("(add --force to replace it)"), std::string::npos) << refused.err;
        EXPECT_EQ(testsupport::ReadFile(file), before);
        // Lists runs as the test's own user. Both lists are still there, so nothing was saved.
        EXPECT_EQ(Lists()["lists"].size(), 2u) << "nothing saved";

        // --force accepts losing what the unreadable file held, and the save goes ahead as the
        // unprivileged user.
        const ProcessResult forced = TagctlWithoutPrivileges({"project-remove", project, "Main", "--force"});
        EXPECT_EQ(forced.exitCode, 0) << forced.err;
        ::chmod(file.c_str(), 0644);
        // The file's mode was restored first, so the test's own run of Lists can read the replaced
        // companion.
        EXPECT_EQ(Lists()["lists"].size(), 1u);
        std::filesystem::remove(project);
        std::filesystem::remove(project + ".tagdata");
        std::filesystem::remove(project + ".sources");
    }
}

// A source that is a folder or cannot be opened fails the update as a missing one does: the list is
// named on stderr with the reason, keeps its tags, and the exit code is 1.
TEST_F(TagctlProjectTest, ASourceThatCannotBeReadFailsTheUpdate) {
    for (const bool folder : {true, false}) {
        SCOPED_TRACE(folder ? "a folder" : "no permission");
        CreateWithTwoLists();
        Run({"project-update", project});
        const std::string source = Source("line3_filler.L5X");
        // A folder with the source's exact name stands for a source path that exists but is not a
        // file.
        if (folder) {
            std::filesystem::remove(source);
            std::filesystem::create_directory(source);
        } else {
            // Everything is opened up first, so that the unprivileged user is stopped only by the
            // source's own mode 0.
            for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.Path())) {
                std::filesystem::permissions(entry.path(), std::filesystem::perms::all);
            }
            std::filesystem::permissions(dir.Path(), std::filesystem::perms::all);
            ASSERT_EQ(::chmod(source.c_str(), 0), 0);
        }
        // As root, permissions stop nothing: that case runs as another user.
        const auto run = folder ? Tagctl : TagctlWithoutPrivileges;
        const ProcessResult lists = run({"project-lists", "--json", project});
        // project-lists still succeeds with one bad source and reports the second list as
        // unreadable, not missing or changed.
        EXPECT_EQ(Json::parse(lists.out)["lists"][1]["source"], "unreadable") << lists.err;

        const ProcessResult update = run({"project-update", project});
        EXPECT_EQ(update.exitCode, 1);
        // Main's source has not changed since the update, so it counts as unchanged. The filler
        // list fails, giving 0 updated, 1 unchanged and 1 failed.
        EXPECT_EQ(update.out, "updated 0 tag lists, 1 unchanged, 1 failed\n");
        EXPECT_NE(update.err.find("tagctl: line3_filler: tags not updated: " + source + ": "),
                  std::string::npos)
            << update.err;
        EXPECT_NE(update.err.find("tagctl: 1 tag lists could not be updated\n"), std::string::npos)
            << update.err;
        // The failed list keeps the tags it had from the earlier update.
        EXPECT_GT(Lists()["lists"][1]["tagCount"].get<int>(), 0) << "the list keeps its tags";

        ::chmod(source.c_str(), 0644);
        // remove_all covers both the folder and the file case. The source is copied back and the
        // project's files are deleted, so the next iteration starts clean.
        std::filesystem::remove_all(source);
        std::filesystem::copy_file(ExampleTags() / "line3_filler.L5X", source);
        for (const char* suffix : {"", ".tagdata", ".sources"}) std::filesystem::remove(project + suffix);
    }
}

// FILE of project-write-tags and project-read-tags is never one of the project's other files, by any
// path or link to it: the command is refused with one line and every file of the project stays as it was.
struct WrongFileCase {
    const char* label;
    // FILE, made from the project's path in the folder (links and folders are made here).
    std::string (*file)(const std::string& project, const std::filesystem::path& dir);
    // The role is the description expected in the error message, such as "the project's lock
    // file".
    const char* role;
    // An empty suffix stands for the project file itself.
    const char* suffix;  // of the project's file that FILE is
};

// googletest calls this to print a case, so failure messages show the label instead of the
// struct's raw bytes.
void PrintTo(const WrongFileCase& c, std::ostream* os) {
    *os << c.label;
}

class TagctlWrongFileTest : public TagctlProjectTest, public testing::WithParamInterface<WrongFileCase> {};

TEST_P(TagctlWrongFileTest, IsRefusedAndTheProjectsFilesStayAsTheyWere) {
    CreateWithTwoLists();
    Run({"project-update", project});
    Run({"project-write-tags", project});
    std::map<std::string, std::string> before;
    // All four of the project's files are snapshotted, so the test can prove that neither
    // direction touched any of them.
    for (const char* suffix : {"", ".tagdata", ".sources", ".lock"}) {
        before[suffix] = testsupport::ReadFile(project + suffix);
    }
    // The case's function may create links or folders in dir before it returns the path to use as
    // FILE.
    const std::string file = GetParam().file(project, dir.Path());
    // For example, the source record case gives "the project's source record (" + project +
    // ".sources)".
    const std::string named = std::string(GetParam().role) + " (" + project + GetParam().suffix + ")";

    // Both directions are tried with the same FILE, and each has its own refusal wording.
    const ProcessResult write = Tagctl({"project-write-tags", project, file});
    EXPECT_EQ(write.exitCode, 1);
    EXPECT_EQ(write.err, "tagctl: " + file + ": is " + named + "; tag data is not written there\n");
    const ProcessResult read = Tagctl({"project-read-tags", project, file});
    EXPECT_EQ(read.exitCode, 1);
    EXPECT_EQ(read.err, "tagctl: " + file + ": is " + named + ", not a tag data file; nothing was read\n");

    for (const auto& [suffix, bytes] : before)
        EXPECT_EQ(testsupport::ReadFile(project + suffix), bytes) << suffix;
    // A refusal comes before any save starts, so no journal may appear.
    EXPECT_FALSE(std::filesystem::exists(project + ".journal"));
}

// The same file is reached by different paths: a hard link with a different name, a path through
// .., and a dangling link. The journal cases name a file that does not exist yet, so it has no
// file of its own on disk and is matched by name alone.
INSTANTIATE_TEST_SUITE_P(
    Files, TagctlWrongFileTest,
    testing::Values(
        WrongFileCase{"ProjectByItsPath",
                      [](const std::string& p, const std::filesystem::path&) { return p; },
                      "the project file", ""},
        WrongFileCase{"ProjectBySymbolicLink",
                      [](const std::string& p, const std::filesystem::path& d) {
                          std::filesystem::create_symlink(p, d / "link.vxproj");
                          return (d / "link.vxproj").string();
                      },
                      "the project file", ""},
        WrongFileCase{"ProjectByHardLink",
                      [](const std::string& p, const std::filesystem::path& d) {
                          // The hard link has a name of its own but is the project file itself.
                          std::filesystem::create_hard_link(p, d / "hard.vxproj");
                          return (d / "hard.vxproj").string();
                      },
                      "the project file", ""},
        WrongFileCase{"ProjectThroughDotDot",
                      [](const std::string&, const std::filesystem::path& d) {
                          std::filesystem::create_directory(d / "sub");
                          // The path is left unnormalised, so sub/.. must still be found to point
                          // back to the project.
                          return (d / "sub" / ".." / "line3.vxproj").string();
                      },
                      "the project file", ""},
        WrongFileCase{"SourceRecord",
                      [](const std::string& p, const std::filesystem::path&) { return p + ".sources"; },
                      "the project's source record", ".sources"},
        WrongFileCase{"SourceRecordBySymbolicLink",
                      [](const std::string& p, const std::filesystem::path& d) {
                          std::filesystem::create_symlink(p + ".sources", d / "record");
                          return (d / "record").string();
                      },
                      "the project's source record", ".sources"},
        WrongFileCase{"Lock", [](const std::string& p, const std::filesystem::path&) { return p + ".lock"; },
                      "the project's lock file", ".lock"},
        WrongFileCase{"JournalNotYetThere",
                      [](const std::string& p, const std::filesystem::path&) { return p + ".journal"; },
                      "the project's journal", ".journal"},
        WrongFileCase{"JournalByDanglingLink",
                      [](const std::string& p, const std::filesystem::path& d) {
                          // Nothing exists at this link's target yet, so the link resolves only to
                          // a name.
                          std::filesystem::create_symlink(p + ".journal", d / "journal");
                          return (d / "journal").string();
                      },
                      "the project's journal", ".journal"}),
    [](const testing::TestParamInfo<WrongFileCase>& param) { return std::string(param.param.label); });

// The project's own tag data file is written by the commands that save the project as one unit;
// project-read-tags may take tags from it as from any tag data file.
TEST_F(TagctlProjectTest, TheProjectsOwnTagDataFileIsNotAnotherFile) {
    CreateWithTwoLists();
    Run({"project-update", project});
    Run({"project-write-tags", project});
    const std::string tagData = project + ".tagdata";
    const std::string before = testsupport::ReadFile(tagData);
    // The symlink gives the project's own tag data file a second name, and both names are tried
    // below.
    std::filesystem::create_symlink(tagData, dir.Path() / "own.tagdata");
    for (const std::string& file : {tagData, (dir.Path() / "own.tagdata").string()}) {
        const ProcessResult write = Tagctl({"project-write-tags", project, file});
        EXPECT_EQ(write.exitCode, 1);
        // Writing to the project's own tag data file outside a full save is refused, and the
        // message points to the form without FILE.
        EXPECT_EQ(write.err, "tagctl: " + file + ": is the project's own tag data file (" + tagData +
                                 "); run 'tagctl project-write-tags " + project +
                                 "' without FILE, which saves the project as one unit\n");
        EXPECT_EQ(testsupport::ReadFile(tagData), before);
        const ProcessResult read = Tagctl({"project-read-tags", project, file});
        // Reading tags from the project's own tag data file is allowed, unlike writing to it.
        EXPECT_EQ(read.exitCode, 0) << read.err;
    }
}

// File names are bytes: a project and a source whose names are not UTF-8 are found again by name.
TEST_F(TagctlProjectTest, NamesThatAreNotUtf8ReachTheirFiles) {
    // Both names contain bytes that are not valid UTF-8 and must reach the file system unchanged.
    const std::string latin1Project = (dir.Path() / "p\xff.vxproj").string();
    const std::string latin1Source = (dir.Path() / "tags" / "m\xe9lange.csv").string();
    std::filesystem::copy_file(Source("line3_main.csv"), latin1Source);
    Run({"project-new", latin1Project});
    EXPECT_TRUE(std::filesystem::exists(latin1Project));
    // If a lossy conversion had turned the byte into the UTF-8 replacement character, tagctl would
    // have created a file under this name instead.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "p\xef\xbf\xbd.vxproj"));
    // --update loads the new list's tags in the same command, so the tag data file holds names
    // that came from this source.
    Run({"project-add", latin1Project, latin1Source, "--update"});
    // The path is stored relative to the project's folder, with the raw byte kept in place.
    EXPECT_NE(testsupport::ReadFile(latin1Project).find("CSVFilePath = tags/m\xe9lange.csv\n"),
              std::string::npos);

    // The next run finds the project, the source and the list's tags (which went through the tag data
    // file's UTF-16 and came back).
    const ProcessResult lists = Tagctl({"project-lists", "--json", latin1Project});
    ASSERT_EQ(lists.exitCode, 0) << lists.err;
    // The path's undecodable byte is written as a lone-surrogate escape, which tagctl's reader takes back.
    const tagctl::Json json = testsupport::ParseJson(lists.out);
    ASSERT_EQ(json["lists"].size(), 1u);
    EXPECT_EQ(json["lists"][0]["source"], "current");
    EXPECT_GT(json["lists"][0]["tagCount"].get<int>(), 0);
    // For people the byte that is not UTF-8 is shown escaped.
    const ProcessResult plain = Tagctl({"project-lists", latin1Project});
    // Plain output shows the byte as the four characters \xe9 inside the path.
    EXPECT_NE(plain.out.find((dir.Path() / "tags" / "m\\xe9lange.csv").string()), std::string::npos)
        << plain.out;
}

TEST(TagctlExampleProject, OpensFromACopyAndLoadsEveryExport) {
    testsupport::TempDir dir;
    const auto example = testsupport::SourceDir() / "examples" / "line3";
    std::filesystem::copy(example / "line3.vxproj", dir.Path() / "line3.vxproj");
    std::filesystem::copy(example / "tags", dir.Path() / "tags");
    const std::string project = (dir.Path() / "line3.vxproj").string();

    // The example project as shipped must load all of its exports from the copy's tags folder.
    const ProcessResult update = Tagctl({"project-update", project});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    const ProcessResult lists = Tagctl({"project-lists", "--json", project});
    ASSERT_EQ(lists.exitCode, 0) << lists.err;
    const Json json = Json::parse(lists.out);
    ASSERT_EQ(json["lists"].size(), 3u);
    for (const Json& list : json["lists"]) {
        // Each list's source path is absolute and lies under the copy's tags folder, not the
        // source tree, so relative paths are resolved against the project's own folder.
        EXPECT_EQ(list["sourcePath"].get<std::string>().rfind(dir.Path().string() + "/tags/", 0), 0u);
        EXPECT_GT(list["tagCount"].get<int>(), 0) << list["name"];
        EXPECT_EQ(list["source"], "current");
    }
    // The update rewrote the project file, yet the file matches the example byte for byte, so the
    // stored paths stay relative.
    EXPECT_EQ(testsupport::ReadFile(project), testsupport::ReadFile(example / "line3.vxproj"))
        << "paths inside the project folder stay relative";
}

}  // namespace

namespace {

// A copy of the tag data file whose last bytes were lost (read back as zeros): the reader still reads
// it, but tags lose their names. project-read-tags refuses it, and with --force the lists it could not
// read keep their tags.
TEST_F(TagctlProjectTest, ADamagedTagDataFileIsReadOnlyWhenToldAndThenKeepsWhatItCouldNotRead) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json before = Lists();
    const std::string copy = (dir.Path() / "copy.tagdata").string();
    Run({"project-write-tags", project, copy});
    std::string bytes = testsupport::ReadFile(copy);
    // The last quarter of the file is zeroed. For example, a file of 1000 bytes keeps bytes 0 to
    // 749, and bytes 750 to 999 become 0.
    for (std::size_t i = bytes.size() - bytes.size() / 4; i < bytes.size(); ++i) bytes[i] = '\0';
    { std::ofstream(copy, std::ios::binary | std::ios::trunc) << bytes; }
    // The project's own tag data is kept to prove that the refused read did not save anything.
    const std::string tagData = testsupport::ReadFile(project + ".tagdata");

    const ProcessResult refused = Tagctl({"project-read-tags", project, copy});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find(copy + ": damaged: "), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("have no name"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("nothing was read (add --force"), std::string::npos) << refused.err;
    // The refused read left both the project's own tag data and the visible lists as they were.
    EXPECT_EQ(testsupport::ReadFile(project + ".tagdata"), tagData);
    EXPECT_EQ(Lists(), before);

    const ProcessResult forced = Tagctl({"project-read-tags", project, copy, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_NE(forced.err.find("the lists it could not read keep their tags"), std::string::npos)
        << forced.err;
    const Json after = Lists();
    // After the forced read, every list has its old tag count and no tag has an empty name. The
    // lists the damaged file could not supply kept their previous tags rather than taking nameless
    // ones.
    for (std::size_t i = 0; i < after["lists"].size(); ++i) {
        EXPECT_EQ(after["lists"][i]["tagCount"], before["lists"][i]["tagCount"]) << i;
        for (const Json& tag : after["lists"][i]["tags"]) EXPECT_NE(tag["name"], "") << i;
    }
}

// The project's own tag data file with a lost block is found by its record and protected.
TEST_F(TagctlProjectTest, ALostBlockOfTheTagDataFileIsFoundAndNotMadePermanent) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const std::string file = project + ".tagdata";
    std::string bytes = testsupport::ReadFile(file);
    // 56 bytes are zeroed, ending 8 bytes before the end. For example, a file of 500 bytes has
    // bytes 436 to 491 set to 0, and its last 8 bytes stay intact.
    for (std::size_t i = bytes.size() - 64; i < bytes.size() - 8; ++i) bytes[i] = '\0';
    { std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes; }

    const ProcessResult read = Tagctl({"project-read-tags", project});
    EXPECT_EQ(read.exitCode, 1);
    // The read must start with a warning about the file and also carry an error line naming it.
    EXPECT_EQ(read.err.rfind("tagctl: warning: " + file + ": ", 0), 0u) << read.err;
    EXPECT_NE(read.err.find("tagctl: " + file + ": "), std::string::npos) << read.err;
    // Updating list index 0 would save over the damaged file and make the loss permanent, so
    // without --force it is refused.
    const ProcessResult update = Tagctl({"project-update", project, "0"});
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_NE(update.err.find("(add --force to replace it)"), std::string::npos) << update.err;
    EXPECT_EQ(testsupport::ReadFile(file), bytes);
}

// A journal that cannot be trusted: tagctl says so, changes nothing, and saves only with --force.
TEST_F(TagctlProjectTest, AJournalThatCannotBeTrustedIsLeftUntilForced) {
    CreateWithTwoLists();
    const testsupport::TempDir outside;
    // This file lies outside the project's folder, and the journal below names it in a remove
    // entry.
    const std::filesystem::path victim = outside.Write("thesis.odt", "months of work");
    {
        // The entry gives the path with its length in front.
        std::ofstream(project + ".journal")
            << "DevOdi2 commit journal 1\nforward\nremove 1 0: " << victim.string().size() << ":"
            << victim.string() << " 0:\nend\n";
    }
    const ProcessResult listed = Tagctl({"project-lists", project});
    // Listing only reports the untrusted journal; it neither fails nor acts on it.
    EXPECT_EQ(listed.exitCode, 0) << listed.err;
    EXPECT_NE(listed.err.find(project + ".journal: the journal of an interrupted save cannot be trusted"),
              std::string::npos)
        << listed.err;
    // The outside file is untouched after a run that opened the project with this journal present.
    EXPECT_EQ(testsupport::ReadFile(victim), "months of work");

    const ProcessResult refused = Tagctl({"project-update", project});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("(add --force to keep the files as they are now and drop the journal)"),
              std::string::npos)
        << refused.err;
    // The refused update left the journal in place for the user to deal with.
    EXPECT_TRUE(std::filesystem::exists(project + ".journal"));

    // --force keeps the files as they are and drops the journal without applying its entry, so the
    // outside file still holds its text.
    const ProcessResult forced = Tagctl({"project-update", project, "--force"});
    EXPECT_EQ(forced.exitCode, 0) << forced.err;
    EXPECT_FALSE(std::filesystem::exists(project + ".journal"));
    EXPECT_EQ(testsupport::ReadFile(victim), "months of work");
}

// A journal name that does not exist yet, seen through a bind mount of the project's folder.
TEST_F(TagctlProjectTest, AProjectFileThroughABindMountIsTheSameFile) {
    CreateWithTwoLists();
    const testsupport::TempDir mountPoint;
    // A bind mount needs privileges the test may not have, in which case the test is skipped.
    if (::mount(dir.Path().c_str(), mountPoint.Path().c_str(), nullptr, MS_BIND, nullptr) != 0)
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    // The destructor unmounts when the test ends, however it ends. MNT_DETACH detaches the mount
    // even while it is still in use.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint.Path().string()};
    // Each name is reached through the mount, so its path differs from the project's path, yet it
    // must be recognised as one of the project's files. Two of these names do not exist on disk.
    for (const char* name : {"line3.vxproj.journal", "line3.vxproj.sources", "line3.vxproj.tagdata.sum"}) {
        const std::string file = (mountPoint.Path() / name).string();
        const ProcessResult write = Tagctl({"project-write-tags", project, file});
        EXPECT_EQ(write.exitCode, 1) << name;
        EXPECT_NE(write.err.find(": is the project's"), std::string::npos) << write.err;
    }
    // The refusals created no journal in the real folder either.
    EXPECT_FALSE(std::filesystem::exists(project + ".journal"));
}

}  // namespace

namespace {

// A command that finds the project held says so at once and waits as long as --lock-wait says.
TEST_F(TagctlProjectTest, AHeldProjectIsSaidAtOnceAndTheWaitIsTheScriptsChoice) {
    CreateWithTwoLists();
    // This test process holds the project's lock, so every tagctl started below finds the project
    // held.
    hostsession::ProjectLock held;
    std::string error;
    ASSERT_EQ(held.Acquire(project, {}, error), hostsession::ProjectLock::locked) << error;
    struct WaitCase {
        const char* wait;
        const char* said;     // a line said before failing, or "" for none
        const char* failure;  // the last line
    };
    // With 0.2, tagctl says it is waiting and then fails. With 0, it fails at once and says no
    // waiting line. "soon" and "-1" are refused as values before any wait.
    const WaitCase cases[] = {
        {"0.2", "; waiting up to 0.2 s for it (--lock-wait SECONDS)\n", " is in use by "},
        {"0", "", " is in use by "},
        {"soon", "", "--lock-wait takes a number of seconds from 0 to 86400, not 'soon'"},
        {"-1", "", "--lock-wait takes a number of seconds"},
    };
    for (const WaitCase& c : cases) {
        const ProcessResult update = Tagctl({"project-update", project, "--lock-wait", c.wait});
        EXPECT_NE(update.exitCode, 0) << c.wait;
        EXPECT_NE(update.err.find(c.failure), std::string::npos) << c.wait << ": " << update.err;
        // An empty string for said means no waiting line may appear at all.
        if (*c.said != '\0') {
            EXPECT_NE(update.err.find(c.said), std::string::npos) << c.wait << ": " << update.err;
            // The waiting line must come before the last failure line, so a user sees it while
            // tagctl waits.
            EXPECT_LT(update.err.find(c.said), update.err.rfind(c.failure)) << "said before it fails";
        } else {
            EXPECT_EQ(update.err.find("waiting"), std::string::npos) << c.wait << ": " << update.err;
        }
    }
    // Once the lock is released, --lock-wait 0 must succeed at once without mentioning a wait.
    held.Release();
    const ProcessResult free = Tagctl({"project-update", project, "--lock-wait", "0"});
    EXPECT_EQ(free.exitCode, 0) << free.err;
    EXPECT_EQ(free.err.find("waiting"), std::string::npos) << free.err;
}

// A source that failed to load stays "unreadable" with its reason in the next run, not "changed".
TEST_F(TagctlProjectTest, AFailedUpdateIsUnreadableInTheNextRun) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const std::string filler = Source("line3_filler.L5X");
    std::string bytes;
    {
        std::ifstream in(filler, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    // Keeping only the first half of the source makes its load fail on the next update.
    std::ofstream(filler, std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() / 2);
    EXPECT_NE(Tagctl({"project-update", project}).exitCode, 0);
    Json lists = Lists();
    ASSERT_EQ(lists["lists"].size(), 2u);
    EXPECT_EQ(lists["lists"][1]["source"], "unreadable") << lists.dump();
    // The recorded reason names the file, so the next run can say why the list is unreadable.
    EXPECT_NE(lists["lists"][1]["sourceReason"].get<std::string>().find("line3_filler.L5X: "),
              std::string::npos)
        << lists.dump();
    // Mended, it is changed (to be updated) again.
    std::ofstream(filler, std::ios::binary | std::ios::trunc) << bytes;
    // With the full bytes back, the list reports changed and awaits an update, rather than staying
    // unreadable.
    lists = Lists();
    EXPECT_EQ(lists["lists"][1]["source"], "changed") << lists.dump();
}

}  // namespace
