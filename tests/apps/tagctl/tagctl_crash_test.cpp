// tagctl killed at every call that writes, flushes, renames, links or removes a file, one call kind at a
// time (strace's fault injection): the project then opens as before the command or as after it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ProcessResult;

// SetUp checks this exact path and skips the test when it is missing, so a machine without strace
// reports a skip rather than a failure.
constexpr const char* kStrace = "/usr/bin/strace";
// This is the code RunProgram is expected to report when strace's injected signal 9 (KILL, as set
// up below) ends the run, following the shell's 128-plus-signal rule. Any other code means tagctl
// finished before it made its n-th call of the traced kind.
constexpr int kKilled = 128 + 9;

// strace is given the program by this full path, taken from DEVODI2_BIN_DIR, because its argument
// list names the binary to execute.
std::string Tagctl() {
    return std::string(std::getenv("DEVODI2_BIN_DIR")) + "/tagctl";
}

ProcessResult RunTagctl(const std::vector<std::string>& args) {
    return testsupport::RunProgram("tagctl", args);
}

// The lists as a user sees them: names and tag counts (the source times differ from copy to copy).
Json Seen(const fs::path& project) {
    // A "cannot" anywhere in stderr fails the check even when the exit code is 0. Without this, a
    // project that opens only with a complaint about one of its files would still count as the
    // before or the after state.
    const ProcessResult lists = RunTagctl({"project-lists", "--json", project.string()});
    EXPECT_EQ(lists.exitCode, 0) << lists.err;
    EXPECT_EQ(lists.err.find("cannot"), std::string::npos) << lists.err;
    // On failure the result is a null Json, which is not equal to the arrays that hold before and
    // after.
    if (lists.exitCode != 0) return {};
    const Json parsed = Json::parse(lists.out);
    Json seen = Json::array();
    // Each list becomes a [name, tagCount] pair. For example, Main with 40 tags becomes ["Main",
    // 40], so copies that differ only in source times still compare equal.
    for (const Json& list : parsed["lists"]) seen.push_back({list["name"], list["tagCount"]});
    return seen;
}

struct Command {
    const char* label;
    std::vector<std::string> args;  // after PROJECT
};

class TagctlCrashTest : public testing::TestWithParam<Command> {
protected:
    // Each test builds the base project once: new, two adds, then an update. After that a row is
    // appended to the CSV, so the command under test always has work to do.
    void SetUp() override {
        if (!fs::exists(kStrace)) GTEST_SKIP() << "strace is not installed";
        // LeakSanitizer cannot run in a traced process.
        const char* asan = std::getenv("ASAN_OPTIONS");
        // Whatever ASAN_OPTIONS the test inherited are kept and detect_leaks=0 is added; every
        // tagctl started under strace inherits the result.
        setenv("ASAN_OPTIONS", (std::string(asan != nullptr ? asan : "") + ":detect_leaks=0").c_str(), 1);
        const fs::path tags = testsupport::SourceDir() / "examples" / "line3" / "tags";
        fs::create_directory(base.Path() / "tags");
        for (const char* name : {"line3_main.csv", "line3_filler.L5X"})
            fs::copy_file(tags / name, base.Path() / "tags" / name);
        const std::string project = (base.Path() / "p.vxproj").string();
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"project-new", project},
              {"project-add", project, (base.Path() / "tags" / "line3_main.csv").string(), "--name", "Main"},
              {"project-add", project, (base.Path() / "tags" / "line3_filler.L5X").string(), "--name",
               "Filler"},
              {"project-update", project}}) {
            const ProcessResult made = RunTagctl(args);
            // An ASSERT failure here ends SetUp, and googletest then does not run the test body on
            // a half-built project.
            ASSERT_EQ(made.exitCode, 0) << made.err;
        }
        // A source written since: an update has work to do.
        std::ofstream(base.Path() / "tags" / "line3_main.csv", std::ios::app)
            << "TAG,,Added_Later,\"new\",\"DINT\",\"\",\"(RADIX := Decimal)\"\n";
    }

    // A copy of the project in a new folder.
    fs::path Copy(const testsupport::TempDir& into) const {
        // copy_symlinks keeps links as links. Every run starts from its own identical copy, so a
        // killed run's partial files never reach the next run.
        fs::copy(base.Path(), into.Path(), fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        return into.Path() / "p.vxproj";
    }

    std::vector<std::string> Args(const fs::path& project) const {
        // The project path goes right after the command name. For example {"project-update"}
        // becomes {"project-update", P}, and {"project-remove", "Filler"} becomes
        // {"project-remove", P, "Filler"}.
        std::vector<std::string> args{GetParam().args.front(), project.string()};
        args.insert(args.end(), GetParam().args.begin() + 1, GetParam().args.end());
        return args;
    }

    testsupport::TempDir base;
};

TEST_P(TagctlCrashTest, KilledAtAnyCallTheProjectOpensAsBeforeOrAfter) {
    testsupport::TempDir beforeDir;
    // Both reference states come from untouched copies: before is read without running the
    // command, and after is read once the command has run to its end.
    const Json before = Seen(Copy(beforeDir));
    testsupport::TempDir afterDir;
    const fs::path afterProject = Copy(afterDir);
    const ProcessResult done = RunTagctl(Args(afterProject));
    ASSERT_EQ(done.exitCode, 0) << done.err;
    const Json after = Seen(afterProject);
    // If the command changed nothing the user can see, the before-or-after check below would pass
    // on every run and prove nothing.
    ASSERT_NE(before, after);

    int kills = 0;
    // Each call kind is traced and injected on its own, so n counts calls of that one kind only.
    for (const char* call : {"write", "fsync", "fdatasync", "rename", "renameat", "renameat2", "link",
                             "linkat", "unlink", "unlinkat"}) {
        // n walks through every call of this kind that tagctl makes. The loop ends at the first n
        // that tagctl never reaches, which is the one run that finishes normally.
        for (int n = 1;; ++n) {
            // This bounds the loop in case tagctl makes an endless stream of such calls or the
            // injection never fires.
            ASSERT_LT(n, 400) << call;
            testsupport::TempDir work;
            const fs::path project = Copy(work);
            // -f follows child processes, -o /dev/null discards the trace, and trace= narrows
            // tracing to the one call. For example, call "rename" with n 3 gives
            // inject=rename:signal=KILL:when=3, which kills tagctl at its third rename.
            std::vector<std::string> args{
                "-f",
                "-o",
                "/dev/null",
                "-e",
                std::string("trace=") + call,
                "-e",
                std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(n),
                Tagctl()};
            const std::vector<std::string> command = Args(project);
            args.insert(args.end(), command.begin(), command.end());
            const ProcessResult run = testsupport::RunProgram(kStrace, args);
            const Json seen = Seen(project);
            // The run was not killed, so n lies past tagctl's last call of this kind. That run
            // must have succeeded and produced the after state.
            if (run.exitCode != kKilled) {
                EXPECT_EQ(run.exitCode, 0) << call << " " << n << ": " << run.err;
                EXPECT_EQ(seen, after) << call << " " << n;
                break;
            }
            ++kills;
            // The killed run left its project on disk. When Seen opens it, it must match one whole
            // state, never a mix such as one list updated and the other not.
            EXPECT_TRUE(seen == before || seen == after)
                << "killed at " << call << " #" << n << ": " << seen.dump() << "\nbefore " << before.dump()
                << "\nafter " << after.dump();
            // Seen has already opened the project once since the kill, so any journal the killed
            // run left must be gone by now.
            EXPECT_FALSE(fs::exists(project.string() + ".journal")) << call << " " << n;
        }
    }
    // This requires enough kills across all call kinds to show that the injection actually struck
    // inside the command's writes.
    EXPECT_GT(kills, 10);
    // The kill count is written into the test report as a property of this test.
    RecordProperty("kills", kills);
}

// The label of each Command becomes the suffix of its test name, for example
// Commands/TagctlCrashTest.KilledAtAnyCallTheProjectOpensAsBeforeOrAfter/remove.
INSTANTIATE_TEST_SUITE_P(Commands, TagctlCrashTest,
                         testing::Values(Command{"remove", {"project-remove", "Filler"}},
                                         Command{"update", {"project-update"}}),
                         [](const testing::TestParamInfo<Command>& param) {
                             return std::string(param.param.label);
                         });

}  // namespace
