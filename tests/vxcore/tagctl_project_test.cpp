// The tagctl project commands, run as real processes: what one run saves, the next run finds.

#include <gtest/gtest.h>

#include <cstdlib>
#include <nlohmann/json.hpp>

#include "support/testsupport.h"

namespace {

using Json = nlohmann::json;
using testsupport::ProcessResult;

// Where CTest did not pass the folders in the environment, the build's own are used.
class BuildFolders : public testing::Environment {
public:
    // The last argument 0 makes setenv leave a variable alone when it is already set, so folders
    // passed in by CTest win over the compiled-in build folders.
    void SetUp() override {
        setenv("DEVODI2_BIN_DIR", DEVODI2_TEST_BIN_DIR, 0);
        setenv("DEVODI2_SOURCE_DIR", DEVODI2_TEST_SOURCE_DIR, 0);
    }
};
// Registering at namespace scope runs before main, so SetUp sets the environment before any test
// starts; Google Test takes ownership of the object, and the constant exists only to force the
// call.
const testing::Environment* const kBuildFolders = testing::AddGlobalTestEnvironment(new BuildFolders);

// Each call starts a separate tagctl process, so nothing carries from one call to the next except
// the files that tagctl writes.
ProcessResult Tagctl(const std::vector<std::string>& args) {
    return testsupport::RunProgram("tagctl", args);
}

std::filesystem::path ExampleTags() {
    // The example exports are read from the source tree, found through the source folder set up
    // above.
    return testsupport::SourceDir() / "examples" / "line3" / "tags";
}

class TagctlProjectTest : public testing::Test {
protected:
    // Each test copies the two exports into its own temporary tags folder, so it can change their
    // times or delete them without touching the source tree.
    void SetUp() override {
        std::filesystem::create_directory(dir.Path() / "tags");
        for (const char* name : {"line3_main.csv", "line3_filler.L5X"}) {
            std::filesystem::copy_file(ExampleTags() / name, dir.Path() / "tags" / name);
        }
    }

    // A failed ASSERT here returns only from this helper, not from the calling test; args must be
    // non-empty, since the command name in args[0] labels the failure.
    void Run(const std::vector<std::string>& args) {
        const ProcessResult result = Tagctl(args);
        ASSERT_EQ(result.exitCode, 0) << args[0] << ": " << result.err;
    }

    // EXPECT is used rather than ASSERT because the function must return a value; if tagctl prints
    // something that is not JSON, Json::parse throws and the test fails there.
    Json Lists() {
        const ProcessResult result = Tagctl({"project-lists", "--json", project});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Json::parse(result.out);
    }

    // The channels are 1 = Logix over Ethernet, 2 = Logix over serial and 3 = Modbus TCP; the
    // first list is on the default channel under the name Main, and the second, left unnamed,
    // takes its file stem line3_filler.
    void CreateWithTwoLists() {
        Run({"project-new", project, "--plc", "1=logix-ethernet", "--plc", "2=logix-serial", "--plc",
             "3=modbus-tcp"});
        Run({"project-add", project, Source("line3_main.csv"), "--name", "Main"});
        Run({"project-add", project, Source("line3_filler.L5X"), "--channel", "2", "--segment", "2-5"});
    }

    std::string Source(const char* name) const { return (dir.Path() / "tags" / name).string(); }

    // dir is declared before project, so it is built first; project is initialised from
    // dir.Path().
    testsupport::TempDir dir;
    std::string project = (dir.Path() / "line3.vxproj").string();
};

TEST_F(TagctlProjectTest, ListsAndTagsSurviveARestart) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json updated = Lists();
    ASSERT_EQ(updated["lists"].size(), 2u);
    EXPECT_EQ(updated["lists"][0]["name"], "Main");
    EXPECT_EQ(updated["lists"][0]["channel"], 1);
    // Main was added without --segment, so it reports an empty segment.
    EXPECT_EQ(updated["lists"][0]["segment"], "");
    EXPECT_EQ(updated["lists"][0]["source"], "current");
    EXPECT_EQ(updated["lists"][1]["name"], "line3_filler");
    EXPECT_EQ(updated["lists"][1]["channel"], 2);
    EXPECT_EQ(updated["lists"][1]["segment"], "2-5");
    EXPECT_GT(updated["lists"][0]["tagCount"].get<int>(), 0);
    EXPECT_NE(updated["lists"][0]["sourceTime"].get<std::uint64_t>(), 0u);

    Run({"project-write-tags", project});
    // Without a path argument, write-tags puts its tag data and source record beside the project,
    // at the project path plus these suffixes.
    EXPECT_TRUE(std::filesystem::exists(project + ".tagdata"));
    EXPECT_TRUE(std::filesystem::exists(project + ".sources"));

    // A new process reads the project, the tag data file and the source record back.
    const Json reopened = Lists();
    // The whole JSON is compared, so every field, tag counts and source times included, must come
    // back the same from a fresh process.
    EXPECT_EQ(reopened, updated);
    const ProcessResult read = Tagctl({"project-read-tags", project});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    // rfind with position 0 matches only at the start, which makes this a prefix check.
    EXPECT_EQ(read.out.rfind("2 of 2 tag lists have tags", 0), 0u) << read.out;
}

TEST_F(TagctlProjectTest, TagDataFileElsewhereGivesTheProjectItsTagsBack) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json updated = Lists();
    const std::string copy = (dir.Path() / "copy.tagdata").string();
    Run({"project-write-tags", project, copy});
    // Once the default tag data file is deleted, the project shows no tags, which shows that the
    // tag counts come from that file.
    std::filesystem::remove(project + ".tagdata");
    Json withoutTags = Lists();
    EXPECT_EQ(withoutTags["lists"][0]["tagCount"], 0);

    // Reading the copy written to the other path restores exactly what project-update had
    // produced.
    Run({"project-read-tags", project, copy});
    EXPECT_EQ(Lists(), updated);
}

TEST_F(TagctlProjectTest, RemovedListIsGoneAndTheOthersKeepTheirTags) {
    CreateWithTwoLists();
    Run({"project-update", project});
    const Json before = Lists();
    // A list is removed by its name; the test then checks that the list left behind compares equal
    // to its earlier state.
    Run({"project-remove", project, "line3_filler"});
    const Json after = Lists();
    ASSERT_EQ(after["lists"].size(), 1u);
    EXPECT_EQ(after["lists"][0], before["lists"][0]);
}

TEST_F(TagctlProjectTest, ChangedAndMissingSourcesShow) {
    CreateWithTwoLists();
    Run({"project-update", project});
    // A fixed modification time that differs from the recorded one marks Main as changed, and
    // deleting the filler export marks it as missing.
    testsupport::SetModificationTime(Source("line3_main.csv"), 1000000000);
    std::filesystem::remove(Source("line3_filler.L5X"));
    const Json lists = Lists();
    EXPECT_EQ(lists["lists"][0]["source"], "changed");
    EXPECT_EQ(lists["lists"][1]["source"], "missing");

    const ProcessResult update = Tagctl({"project-update", project});
    // The run exits with 1 because of the missing source, but Main is still updated, as the last
    // check shows.
    EXPECT_EQ(update.exitCode, 1);
    EXPECT_NE(update.err.find("line3_filler: tags not updated"), std::string::npos) << update.err;
    EXPECT_EQ(Lists()["lists"][0]["source"], "current") << "the changed list was updated all the same";
}

// name becomes the test's name, so it must hold only letters and digits.
struct RefusedCase {
    const char* name;
    std::vector<std::string> args;  // "@P" is the project, "@S" the CSV source
    const char* error;
};

class TagctlProjectRefusalTest : public TagctlProjectTest, public testing::WithParamInterface<RefusedCase> {};

TEST_P(TagctlProjectRefusalTest, SaysWhyInOneLineAndChangesNothing) {
    CreateWithTwoLists();
    const std::string before = testsupport::ReadFile(project);
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) {
        // The placeholders are replaced at run time, because the temporary paths are known only
        // once the fixture exists.
        args.push_back(arg == "@P" ? project : arg == "@S" ? Source("line3_main.csv") : arg);
    }
    const ProcessResult result = Tagctl(args);
    EXPECT_EQ(result.exitCode, 1);
    // The whole of stderr must be the single prefixed line, with nothing else.
    EXPECT_EQ(result.err, "tagctl: " + std::string(GetParam().error) + "\n");
    // A byte comparison of the project file checks that the refused command left it untouched.
    EXPECT_EQ(testsupport::ReadFile(project), before);
}

// The LongName case uses 33 characters, one past the limit, and ListIndex uses 7 when the project
// has only two lists.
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
    // project-new on an existing path without --force is refused, and the message quotes the full
    // path.
    const ProcessResult result = Tagctl({"project-new", project});
    EXPECT_EQ(result.err, "tagctl: " + project + ": already exists (add --force to replace it)\n");
}

TEST_F(TagctlProjectTest, MalformedProjectIsRefusedWithItsLine) {
    // The second line names a field the parser does not know, and the error gives the file and
    // line as path:2.
    dir.Write("line3.vxproj", "Project.Version = 1\nTagList2.0.Colour = red\n");
    const ProcessResult result = Tagctl({"project-lists", project});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.err, "tagctl: " + project + ":2: unknown assignable field: Colour\n");
}

TEST(TagctlExampleProject, OpensFromACopyAndLoadsEveryExport) {
    testsupport::TempDir dir;
    const auto example = testsupport::SourceDir() / "examples" / "line3";
    std::filesystem::copy(example / "line3.vxproj", dir.Path() / "line3.vxproj");
    std::filesystem::copy(example / "tags", dir.Path() / "tags");
    const std::string project = (dir.Path() / "line3.vxproj").string();

    const ProcessResult update = Tagctl({"project-update", project});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    const ProcessResult lists = Tagctl({"project-lists", "--json", project});
    ASSERT_EQ(lists.exitCode, 0) << lists.err;
    const Json json = Json::parse(lists.out);
    // The example project holds three tag lists, and each must load from the copied tags folder.
    ASSERT_EQ(json["lists"].size(), 3u);
    for (const Json& list : json["lists"]) {
        // sourcePath must start with the copy's tags folder, which shows relative paths are
        // resolved against where the project now lies.
        EXPECT_EQ(list["sourcePath"].get<std::string>().rfind(dir.Path().string() + "/tags/", 0), 0u);
        EXPECT_GT(list["tagCount"].get<int>(), 0) << list["name"];
        EXPECT_EQ(list["source"], "current");
    }
    // project-update rewrote the project, yet it must match the example byte for byte.
    EXPECT_EQ(testsupport::ReadFile(project), testsupport::ReadFile(example / "line3.vxproj"))
        << "paths inside the project folder stay relative";
}

}  // namespace
