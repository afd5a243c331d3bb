// The project file: what the writer produces, what the reader refuses, and saving over an old file.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/vxcore/projectfile.h"
#include "support/testsupport.h"

namespace {

using vxcore::Project;
using vxcore::RouteAddress;

// Builds a project that exercises every stored field: PLC types on channels 0 and 2, a plain
// entry, and a name with edge spaces, a tab, a backslash, non-ASCII text and line breaks. It also
// has empty strings, a negative channel with a negative route and a tail above 2^31, and one entry
// in the older list. The braces fill PlcID, Name and CSVFilePath, then Channel, then Segment.
Project SampleProject() {
    Project project;
    project.SetPlcType(0, vxcore::plctype_logix_ethernet);
    project.SetPlcType(2, vxcore::plctype_modbus_tcp);
    auto& lists = project.Package().tagList2;
    lists[0] = {{0, L"Main line", L"/plant/tags/main.csv"}, 0, {}};
    lists[1] = {{0, L" tab\there\\back \u00E4\u2192\U0001F600 new\nline\r ", L"/other place/f\u00FCller.L5X"},
                1,
                {2, 5, 1, 1}};
    lists[7] = {{3, L"", L""}, -2, {-1, -2, -3, 4000000000u}};
    project.Package().tagList[4] = {9, L"legacy", L"/legacy.csv"};
    return project;
}

// An empty folder writes every path as it stands. A writer error fails the calling test, but the
// text is still returned.
std::string Format(const Project& project, const std::filesystem::path& folder = {}) {
    std::string text;
    const vxcore::Status status = vxcore::FormatProjectText(project, folder, text);
    EXPECT_TRUE(status) << status.error;
    return text;
}

// The round trip must hold both ways: the parsed project equals the original, and formatting it
// again gives the same bytes. No '\r' appears, even though one name contains it, because names are
// escaped.
TEST(ProjectFile, WriterOutputReadsBackToTheSameProjectAndTheSameBytes) {
    const Project original = SampleProject();
    const std::string text = Format(original);
    Project loaded;
    const vxcore::Status status = vxcore::ParseProjectText(text, {}, "p", loaded);
    ASSERT_TRUE(status) << status.error;
    EXPECT_EQ(loaded.Package().tagList2, original.Package().tagList2);
    EXPECT_EQ(loaded.Package().tagList, original.Package().tagList);
    for (int channel = 0; channel < vxcore::kChannelCount; ++channel) {
        EXPECT_EQ(loaded.PlcTypeOf(channel), original.PlcTypeOf(channel));
    }
    EXPECT_EQ(Format(loaded), text);
    EXPECT_EQ(text.find('\r'), std::string::npos) << "line breaks in names are escaped";
}

// Fixes the exact layout: a header comment, the version, one line per channel that has a PLC, then
// the five fields of each entry in this order. The backslash in the name is doubled, and the
// segment {2,5,1,0} drops its zero tail to "2.5.1".
TEST(ProjectFile, WriterFormIsPlainKeyedLines) {
    Project project;
    project.SetPlcType(1, vxcore::plctype_logix_serial);
    project.Package().tagList2[0] = {{0, L"Main \\ 1", L"/t/main.csv"}, 1, {2, 5, 1, 0}};
    EXPECT_EQ(Format(project),
              "# VxCore project file: one \"key = value\" per line; '#' starts a comment line.\n"
              "Project.Version = 1\n"
              "Channel.1.PlcType = 102\n"
              "TagList2.0.PlcID = 0\n"
              "TagList2.0.Name = Main \\\\ 1\n"
              "TagList2.0.CSVFilePath = /t/main.csv\n"
              "TagList2.0.Channel = 1\n"
              "TagList2.0.Segment = 2.5.1\n");
}

// Skips a UTF-8 byte order mark, CRLF endings, blank lines and comment lines even when indented,
// plus spaces around the key and the '='. As the name shows, "=  padded " reads as " padded ": one
// space after '=' goes, while the other leading space and the trailing space stay. An empty value
// is allowed.
TEST(ProjectFile, ReaderAcceptsCommentsBlankLinesCrlfBomAndLooseSpacing) {
    const std::string text =
        "\xEF\xBB\xBF# comment\r\n"
        "\r\n"
        "   # indented comment\n"
        "Channel.0.PlcType=101\r\n"
        "  TagList2.3.Name   =  padded \n"
        "TagList2.3.CSVFilePath =\n";
    Project project;
    const vxcore::Status status = vxcore::ParseProjectText(text, {}, "p", project);
    ASSERT_TRUE(status) << status.error;
    EXPECT_EQ(project.PlcTypeOf(0), vxcore::plctype_logix_ethernet);
    EXPECT_EQ(project.Package().tagList2.at(3).Name, L" padded ");
    EXPECT_EQ(project.Package().tagList2.at(3).CSVFilePath, L"");
}

// Each case holds a test name, the input text, and the full expected error, which starts with the
// name passed to the parser and the 1-based line number.
struct MalformedCase {
    const char* name;
    const char* text;
    const char* error;
};

class MalformedProjectTest : public testing::TestWithParam<MalformedCase> {};

// The project already holds the sample data. Comparing its formatted text before and after shows
// that a refused input leaves it unchanged, even when earlier lines were valid.
TEST_P(MalformedProjectTest, IsRefusedWithItsLineAndTheProjectStaysAsItWas) {
    Project project = SampleProject();
    const std::string before = Format(project);
    const vxcore::Status status = vxcore::ParseProjectText(GetParam().text, {}, "line3.vxproj", project);
    EXPECT_EQ(status.error, GetParam().error);
    EXPECT_EQ(Format(project), before);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, MalformedProjectTest,
    testing::Values(
        MalformedCase{"NoEquals", "Project.Version = 1\nTagList2.0.Name Main\n",
                      "line3.vxproj:2: expected \"key = value\""},
        MalformedCase{"NoKey", "# c\n\n = 5\n", "line3.vxproj:3: missing key before '='"},
        MalformedCase{"UnknownField", "TagList2.0.Name = a\nTagList2.0.Colour = red\n",
                      "line3.vxproj:2: unknown assignable field: Colour"},
        MalformedCase{"UnknownKey", "Screens.0.Title = x\n",
                      "line3.vxproj:1: unknown assignable field: Screens.0.Title"},
        MalformedCase{"BadEntryKey", "TagList2.one.Name = x\n",
                      "line3.vxproj:1: entry key is not a 32-bit decimal number: one"},
        MalformedCase{"BadChannelNumber", "TagList2.0.Channel = two\n",
                      "line3.vxproj:1: Channel: not a 32-bit integer"},
        MalformedCase{"BadSegment", "TagList2.0.Segment = 1\n",
                      "line3.vxproj:1: Segment: not a route such as 1.2, 1.2.3 or 1.2.3-4"},
        MalformedCase{"BadEscape", "TagList2.0.Name = a\\qb\n",
                      "line3.vxproj:1: Name: bad backslash escape (use \\\\, \\n, \\r, \\t or \\xHH)"},
        MalformedCase{
            "FutureVersion", "Project.Version = 2\n",
            "line3.vxproj:1: project file version '2' is not supported (this program reads version 1)"},
        MalformedCase{"ChannelIndex", "Channel.4.PlcType = 101\n",
                      "line3.vxproj:1: channel index must be 0 to 3, not '4'"},
        MalformedCase{"ChannelField", "Channel.0.Colour = 1\n",
                      "line3.vxproj:1: unknown assignable field: Colour"},
        MalformedCase{"UnknownPlcType", "Channel.0.PlcType = 57\n", "line3.vxproj:1: unknown PLC type 57"},
        MalformedCase{"PlcTypeText", "Channel.0.PlcType = logix\n",
                      "line3.vxproj:1: PlcType: not a number: 'logix'"},
        MalformedCase{"LastLineWithoutNewline", "Project.Version = 1\nTagList2.0.Name",
                      "line3.vxproj:2: expected \"key = value\""}),
    [](const testing::TestParamInfo<MalformedCase>& param) { return std::string(param.param.name); });

// A path under the folder is written relative to it. A path that only shares the text prefix
// ("/plant/line3x") stays absolute, so the comparison works on path components, not characters. On
// reading, relative paths are joined to the reader's folder, and formatting against that new
// folder reproduces the same text.
TEST(ProjectFile, PathsInsideTheFolderAreWrittenRelativeAndReadBackAbsolute) {
    Project project;
    project.Package().tagList2[0] = {{0, L"in", L"/plant/line3/tags/main.csv"}, 0, {}};
    project.Package().tagList2[1] = {{0, L"out", L"/plant/other/x.csv"}, 0, {}};
    project.Package().tagList2[2] = {{0, L"prefix only", L"/plant/line3x/y.csv"}, 0, {}};
    const std::string text = Format(project, "/plant/line3");
    EXPECT_NE(text.find("TagList2.0.CSVFilePath = tags/main.csv\n"), std::string::npos);
    EXPECT_NE(text.find("TagList2.1.CSVFilePath = /plant/other/x.csv\n"), std::string::npos);
    EXPECT_NE(text.find("TagList2.2.CSVFilePath = /plant/line3x/y.csv\n"), std::string::npos);

    Project moved;
    ASSERT_TRUE(vxcore::ParseProjectText(text, "/home/me/copy", "p", moved));
    EXPECT_EQ(moved.Package().tagList2.at(0).CSVFilePath, L"/home/me/copy/tags/main.csv");
    EXPECT_EQ(moved.Package().tagList2.at(1).CSVFilePath, L"/plant/other/x.csv");
    EXPECT_EQ(Format(moved, "/home/me/copy"), text);
}

// Paths are not escaped the way names are, so a line break in one cannot be written. The error
// names the tag list's key, and the output string keeps its earlier contents.
TEST(ProjectFile, PathWithALineBreakCannotBeSaved) {
    Project project;
    project.Package().tagList2[3] = {{0, L"n", L"/tags/a\nb.csv"}, 0, {}};
    std::string text = "unchanged";
    EXPECT_EQ(vxcore::FormatProjectText(project, {}, text).error,
              "the source path of tag list 3 contains a line break or a zero character and cannot be saved");
    EXPECT_EQ(text, "unchanged");
}

// Saving, loading and saving again must give identical file bytes.
TEST(ProjectFileOnDisk, SaveAndLoadGiveTheSameBytes) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "line3.vxproj";
    ASSERT_TRUE(vxcore::SaveProjectFile(SampleProject(), file));
    const std::string first = testsupport::ReadFile(file);
    Project loaded;
    const vxcore::Status status = vxcore::LoadProjectFile(file, loaded);
    ASSERT_TRUE(status) << status.error;
    ASSERT_TRUE(vxcore::SaveProjectFile(loaded, file));
    EXPECT_EQ(testsupport::ReadFile(file), first);
}

// A project that cannot be formatted must leave the existing file's content as it was. A target
// that is a folder must fail with its message and keep the folder's contents. Counting the
// directory entries afterwards shows that neither failed save left an extra file behind.
TEST(ProjectFileOnDisk, FailedSaveKeepsTheOldFileAndLeavesNoTemporaryFile) {
    testsupport::TempDir dir;
    const auto file = dir.Path() / "line3.vxproj";
    ASSERT_TRUE(vxcore::SaveProjectFile(SampleProject(), file));
    const std::string before = testsupport::ReadFile(file);

    Project unsavable;
    unsavable.Package().tagList2[0] = {{0, L"n", L"/a\nb"}, 0, {}};
    EXPECT_FALSE(vxcore::SaveProjectFile(unsavable, file));
    EXPECT_EQ(testsupport::ReadFile(file), before);

    const auto folderTarget = dir.Path() / "sub";
    std::filesystem::create_directory(folderTarget);
    std::filesystem::create_directory(folderTarget / "keep");
    const vxcore::Status status = vxcore::SaveProjectFile(SampleProject(), folderTarget);
    EXPECT_FALSE(status);
    EXPECT_NE(status.error.find("a folder stands there"), std::string::npos) << status.error;
    EXPECT_TRUE(std::filesystem::exists(folderTarget / "keep"));

    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.Path())) ++entries;
    EXPECT_EQ(entries, 2u) << "only the project file and the folder";
}

TEST(ProjectFileOnDisk, MalformedFileNamesItsPathAndLine) {
    testsupport::TempDir dir;
    const auto file = dir.Write("bad.vxproj", "Project.Version = 1\n\nTagList2.0.Nmae = x\n");
    Project project = SampleProject();
    EXPECT_EQ(vxcore::LoadProjectFile(file, project).error,
              file.string() + ":3: unknown assignable field: Nmae");
    EXPECT_EQ(project.Package().tagList2.size(), 3u);
}

// Only the start of the message is fixed: the path followed by ": cannot open".
TEST(ProjectFileOnDisk, MissingFileIsReported) {
    testsupport::TempDir dir;
    Project project;
    const vxcore::Status status = vxcore::LoadProjectFile(dir.Path() / "none.vxproj", project);
    EXPECT_FALSE(status);
    EXPECT_EQ(status.error.rfind((dir.Path() / "none.vxproj").string() + ": cannot open", 0), 0u)
        << status.error;
}

// A FIFO with no writer would block, and /dev/zero never ends, so the loader must check the file
// type before it reads. Both get the same message.
TEST(ProjectFileOnDisk, APipeOrDeviceIsRefusedAtOnce) {
    testsupport::TempDir dir;
    const auto fifo = dir.Path() / "p.vxproj";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);  // nobody writes to it: reading would wait forever
    for (const std::filesystem::path& file : {fifo, std::filesystem::path("/dev/zero")}) {
        Project project;
        const vxcore::Status status = vxcore::LoadProjectFile(file, project);
        EXPECT_EQ(status.error, file.string() + ": not a regular file (a pipe, device or socket); not read");
    }
}

}  // namespace
