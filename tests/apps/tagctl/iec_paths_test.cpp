// PLCopen XML projects and TwinCAT symbol files take every path a Logix export takes: import, a
// project's list, its update, change detection and the change report. Named as users name them
// (plc.xml, a renamed symbol file), so the label service must tell them by their content.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "support/testsupport.h"

namespace {

using Json = nlohmann::json;

// Reads a fixture from the label service's fixture folder in the source tree.
std::string Fixture(const std::string& name) {
    return testsupport::ReadFile(testsupport::SourceDir() / "tests/platform/labelservice/fixtures" / name);
}

// Runs the tagctl executable and captures its exit code, stdout and stderr.
testsupport::ProcessResult Tagctl(const std::vector<std::string>& args) {
    return testsupport::RunProgram("tagctl", args);
}

// The same .tpy bytes are imported under a .txt name, so the format must be told by content, not
// by extension. Each source gives its expected tag count and first tag name.
TEST(IecPaths, ImportProjectListsUpdatesAndChangeReports) {
    testsupport::TempDir dir;
    const struct {
        const char* file;
        std::string bytes;
        const char* firstTag;
        std::size_t tags;
    } sources[] = {
        {"plc.xml", Fixture("small_plcopen.xml"), "Counts", 11},
        {"symbols.tpy", Fixture("small.tpy"), ".Tank1", 5},
        {"renamed_symbols.txt", Fixture("small.tpy"), ".Tank1", 5},
    };
    const std::string project = (dir.Path() / "p.vxproj").string();
    // The project must exist before any list is added to it.
    ASSERT_EQ(Tagctl({"project-new", project}).exitCode, 0);
    for (const auto& source : sources) {
        const auto path = dir.Write(source.file, source.bytes).string();
        const auto import = Tagctl({"import", "--json", path});
        ASSERT_EQ(import.exitCode, 0) << import.err;
        const Json tags = Json::parse(import.out).at("tags");
        ASSERT_EQ(tags.size(), source.tags) << source.file;
        EXPECT_EQ(tags[0].at("name"), source.firstTag);
        // --update is passed on every add, and each add must exit with zero.
        const auto added = Tagctl({"project-add", project, path, "--update"});
        EXPECT_EQ(added.exitCode, 0) << added.err;
    }
    // Lists come back in the order they were added, so index i matches sources[i].
    const Json lists = Json::parse(Tagctl({"project-lists", "--json", project}).out).at("lists");
    ASSERT_EQ(lists.size(), 3u);
    for (std::size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(lists[i].at("source"), "current") << i;
        EXPECT_EQ(lists[i].at("tagCount"), sources[i].tags) << i;
    }

    // A changed source shows as changed, and its update reports what changed.
    std::string changed = sources[0].bytes;
    // Replaces the first quoted "Label" (7 characters with its quotes) with "Caption", renaming
    // one variable in the XML project.
    changed.replace(changed.find("\"Label\""), 7, "\"Caption\"");
    // Moves the rewritten file's modification time five seconds past now. It then differs from the
    // time seen when the list was added.
    std::filesystem::last_write_time(dir.Write("plc.xml", changed),
                                     std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    const Json before = Json::parse(Tagctl({"project-lists", "--json", project}).out).at("lists");
    // Only the rewritten list reads as changed, and the .tpy list stays current.
    EXPECT_EQ(before[0].at("source"), "changed");
    EXPECT_EQ(before[1].at("source"), "current");
    // The rename is reported as a removal of the old name followed by an addition of the new one.
    // The update counts one updated list.
    const auto update = Tagctl({"project-update", project, "--changes", "--json"});
    ASSERT_EQ(update.exitCode, 0) << update.err;
    const Json report = Json::parse(update.out);
    EXPECT_EQ(report.at("updated"), 1);
    const Json changes = report.at("lists")[0].at("changes");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].at("kind"), "removed");
    EXPECT_EQ(changes[0].at("name"), "Label");
    EXPECT_EQ(changes[1].at("kind"), "added");
    EXPECT_EQ(changes[1].at("name"), "Caption");
    const Json after = Json::parse(Tagctl({"project-lists", "--json", project}).out).at("lists");
    // After the update the list matches its source again.
    EXPECT_EQ(after[0].at("source"), "current");
}

TEST(IecPaths, MalformedFilesFailWithOneLine) {
    testsupport::TempDir dir;
    // Four cases: a truncated XML project, a .tpy with an internal entity declaration, XML that is
    // neither format, and plain text under a .tpy name.
    const std::pair<const char*, std::string> cases[] = {
        {"truncated.xml",
         "<?xml version=\"1.0\"?><project xmlns=\"http://www.plcopen.org/xml/tc6_0201\"><types>"},
        {"bomb.tpy",
         "<?xml version=\"1.0\"?><!DOCTYPE PlcProjectInfo [<!ENTITY a \"aaaa\">]>"
         "<PlcProjectInfo>&a;</PlcProjectInfo>"},
        {"other.xml", "<html><body/></html>"},
        {"TCPROJECT.tpy", "TCPROJECT"},
    };
    for (const auto& [file, bytes] : cases) {
        const auto path = dir.Write(file, bytes);
        const auto run = Tagctl({"import", "--json", path.string()});
        EXPECT_NE(run.exitCode, 0) << file;
        EXPECT_EQ(run.out, "") << file;
        EXPECT_THAT(run.err, ::testing::HasSubstr(file));
        // Exactly one newline on stderr means the error fits one line, and that line must name the
        // file.
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << file << ": " << run.err;
    }
}

}  // namespace
