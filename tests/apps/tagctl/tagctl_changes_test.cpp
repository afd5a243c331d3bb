// tagctl project-update says what changed in each list's tags: a line per list, every change with
// --changes, JSON with --json.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using testsupport::ProcessResult;

class TagctlChanges : public testing::Test {
protected:
    void SetUp() override {
        fs::copy(testsupport::SourceDir() / "examples" / "line3", dir.Path() / "line3",
                 fs::copy_options::recursive);
        Run({"project-update", project});
        // The next revision of the CSV export: a tag retyped, one renamed, one removed.
        std::string text = testsupport::ReadFile(csv);
        Replace(text, "TAG,,Line3_FaultCode,\"Active fault code\",\"INT\"",
                "TAG,,Line3_FaultCode,\"Active fault code\",\"DINT\"");
        Replace(text, "TAG,,Line3_Speed,", "TAG,,Line3_ConveyorSpeed,");
        const auto count = text.find("TAG,,Line3_Count,");
        ASSERT_NE(count, std::string::npos);
        text.erase(count, text.find('\n', count) + 1 - count);
        std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
        testsupport::SetModificationTime(csv, 2000000000);
    }

    static void Replace(std::string& text, const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    }
    static ProcessResult Run(const std::vector<std::string>& args) {
        ProcessResult result = testsupport::RunProgram("tagctl", args);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return result;
    }

    testsupport::TempDir dir;
    std::string project = (dir.Path() / "line3" / "line3.vxproj").string();
    fs::path csv = dir.Path() / "line3" / "tags" / "line3_main.csv";
};

TEST_F(TagctlChanges, ALinePerListAndEveryChangeWhenAsked) {
    const ProcessResult run = Run({"project-update", project, "--changes"});
    EXPECT_EQ(run.out,
              "Line 3 main: 1 removed, 1 data type changed, 1 renamed\n"
              "  data type changed  Line3_FaultCode: INT -> DINT\n"
              "  removed            Line3_Count (DINT)\n"
              "  renamed            Line3_Speed -> Line3_ConveyorSpeed\n"
              "updated 1 tag lists, 2 unchanged, 0 failed\n");
}

TEST_F(TagctlChanges, JsonForScripts) {
    const Json report = Json::parse(Run({"project-update", project, "--json"}).out);
    EXPECT_EQ(report["updated"], 1);
    ASSERT_EQ(report["lists"].size(), 3u);
    const Json& main = report["lists"][0];
    EXPECT_EQ(main["result"], "updated");
    ASSERT_EQ(main["changes"].size(), 3u);
    EXPECT_EQ(main["changes"][0],
              (Json{{"kind", "retyped"}, {"name", "Line3_FaultCode"}, {"before", "INT"}, {"after", "DINT"}}));
    EXPECT_EQ(main["changes"][2]["kind"], "renamed");
    EXPECT_EQ(report["lists"][1]["result"], "unchanged");
    EXPECT_FALSE(report["lists"][1].contains("changes"));
}

// Names and comments come from files anyone may write: what tagctl prints of them for people holds no
// control a terminal would act on (a comment cannot erase the lines above it), JSON keeps them exact.
TEST_F(TagctlChanges, TextsFromTheFolderReachTheTerminalEscaped) {
    std::string text = testsupport::ReadFile(csv);
    // $001B is ESC, $07 BEL, $D800 a lone surrogate: the export's own escapes.
    Replace(text, "\"Active fault code\"", "\"code$001B[1A$001B[2K$07 C:\\x$D800\"");
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
    testsupport::SetModificationTime(csv, 2000000100);

    const ProcessResult run = Run({"project-update", project, "Line 3 main", "--changes"});
    EXPECT_NE(run.out.find("  comment changed    Line3_FaultCode: Active fault code -> "
                           "code\\x1b[1A\\x1b[2K\\x07 C:\\\\x\\ud800\n"),
              std::string::npos)
        << run.out;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(run.out.find('\x07'), std::string::npos);
    // Back again: the JSON report's "before" holds the comment exactly.
    Replace(text, "\"code$001B[1A$001B[2K$07 C:\\x$D800\"", "\"Active fault code\"");
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
    testsupport::SetModificationTime(csv, 2000000200);
    const std::string json = Run({"project-update", project, "Line 3 main", "--json"}).out;
    EXPECT_NE(json.find("code\\u001b[1A\\u001b[2K\\u0007 C:\\\\x\\ud800"), std::string::npos) << json;

    // A list name (the project file's escape \x1B) in the table, and in a failure that quotes it.
    const fs::path projectFile = dir.Path() / "line3" / "line3.vxproj";
    std::string projectText = testsupport::ReadFile(projectFile);
    Replace(projectText, "Name = Line 3 main\n", "Name = Line 3\\x1B]0;owned\\x07 main\n");
    std::ofstream(projectFile, std::ios::binary | std::ios::trunc) << projectText;
    const ProcessResult lists = Run({"project-lists", project});
    EXPECT_NE(lists.out.find("Line 3\\x1b]0;owned\\x07 main"), std::string::npos) << lists.out;
    EXPECT_EQ(lists.out.find('\x1b'), std::string::npos);
    const ProcessResult missing =
        testsupport::RunProgram("tagctl", {"project-remove", project, "x\x1b[2J\x9b"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err, "tagctl: no tag list named 'x\\x1b[2J\\x9b'\n");
}

}  // namespace
