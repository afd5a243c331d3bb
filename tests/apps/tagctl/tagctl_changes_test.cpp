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
              "Line 3 main: 1 removed, 1 retyped, 1 renamed\n"
              "  retyped          Line3_FaultCode: INT -> DINT\n"
              "  removed          Line3_Count (DINT)\n"
              "  renamed          Line3_Speed -> Line3_ConveyorSpeed\n"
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

}  // namespace
