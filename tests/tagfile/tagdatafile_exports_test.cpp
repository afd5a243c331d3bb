// The exports on the process-wide table: results that tell success from failure, a failed write that
// keeps the previous file, and a table of lists without tags that survives a write and a read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <filesystem>

#include "devodi2/devodi2.h"
#include "support/testsupport.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatatestdata.h"

namespace {

namespace fs = std::filesystem;
using namespace tagfiletest;
using devodi2::GetTagListInfoTable;
using testing::ElementsAre;
using testsupport::ReadFile;
using testsupport::TempDir;

// Views the bytes as a string so they compare directly with ReadFile's result.
std::string AsString(const Bytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

// The checks use these names to show that no extra or temporary file is left beside the target.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

class TagDataFileExports : public testing::Test {
protected:
    // Each test starts with SmallTable in the process-wide table that the exports read and write;
    // TearDown empties it so no later test sees it.
    void SetUp() override { GetTagListInfoTable() = SmallTable(); }
    void TearDown() override { GetTagListInfoTable().Clear(); }

    // Two lists holding three tags in all; the second has an empty segment and a zero time.
    static devodi2::TagListInfoTable SmallTable() {
        return Table({List(L"Line", 1, L"/plc/line.L5X", L"2-5", 0x01D2345678ABCDEFull,
                           {Tag(L"Motor", 151, {10}, L"main drive"), Tag(L"Run", 34)}),
                      List(L"Pumps", 2, L"/plc/pumps.csv", L"", 0, {Tag(L"P1", 152, {2, 3})})});
    }

    // A fresh folder per test, removed with its contents afterwards.
    TempDir dir_;
};

TEST_F(TagDataFileExports, WriteThenReadRestoresTheTable) {
    const fs::path file = dir_.Path() / "tags.dat";
    // The W exports return 1 for success and 0 for failure.
    EXPECT_EQ(devodi2::TagDataFileWriteW(file.wstring().c_str()), 1);
    // The file holds exactly the bytes EncodeTagDataImage gives for the same table.
    EXPECT_EQ(ReadFile(file), AsString(devodi2::EncodeTagDataImage(SmallTable())));
    GetTagListInfoTable().Clear();
    EXPECT_EQ(devodi2::TagDataFileReadW(file.wstring().c_str()), 1);
    EXPECT_EQ(GetTagListInfoTable(), SmallTable());
    // Only the target remains, so the write left no temporary file behind.
    EXPECT_THAT(Names(dir_.Path()), ElementsAre("tags.dat"));
}

TEST_F(TagDataFileExports, EmptyTableWritesNothingLeavesTheFileAloneAndSucceeds) {
    // With the table empty the write still returns 1 but touches nothing: "previous" stays and
    // new.dat is never created.
    const fs::path file = dir_.Write("tags.dat", "previous");
    GetTagListInfoTable().Clear();
    EXPECT_EQ(devodi2::TagDataFileWriteW(file.wstring().c_str()), 1);
    EXPECT_EQ(ReadFile(file), "previous");
    EXPECT_EQ(devodi2::TagDataFileWriteW((dir_.Path() / "new.dat").wstring().c_str()), 1);
    EXPECT_THAT(Names(dir_.Path()), ElementsAre("tags.dat"));
}

// Real failures to write: the result is 0 and nothing that was there is harmed.
TEST_F(TagDataFileExports, WriteIntoAMissingFolderFailsAndCreatesNothing) {
    EXPECT_EQ(devodi2::TagDataFileWriteW((dir_.Path() / "missing" / "tags.dat").wstring().c_str()), 0);
    // No partial or temporary file appears in the existing parent folder either.
    EXPECT_TRUE(Names(dir_.Path()).empty());
}

TEST_F(TagDataFileExports, WriteOverAFolderFailsAndLeavesItAsItWas) {
    dir_.Write("tags.dat/keep.txt", "keep me");
    // The direct call exposes the status and text that the export reduces to 0.
    const auto result =
        devodi2::WriteTagDataFile((dir_.Path() / "tags.dat").wstring(), GetTagListInfoTable());
    EXPECT_EQ(result.status, devodi2::write_failed);
    EXPECT_EQ(result.Description(), "a folder stands there; only a regular file is replaced");
    EXPECT_EQ(devodi2::TagDataFileWriteW((dir_.Path() / "tags.dat").wstring().c_str()), 0);
    EXPECT_EQ(ReadFile(dir_.Path() / "tags.dat" / "keep.txt"), "keep me");
    EXPECT_THAT(Names(dir_.Path()), ElementsAre("tags.dat"));
}

TEST_F(TagDataFileExports, SuccessfulWriteReplacesThePreviousFileWhole) {
    // 100000 bytes, far longer than the new image, so any leftover tail of the old file would
    // show.
    const fs::path file = dir_.Write("tags.dat", std::string(100000, 'o'));
    EXPECT_EQ(devodi2::TagDataFileWriteW(file.wstring().c_str()), 1);
    EXPECT_EQ(ReadFile(file), AsString(devodi2::EncodeTagDataImage(SmallTable())));
}

// Lists whose tags were never loaded are written without a tag section; they must come back.
TEST_F(TagDataFileExports, ListsWithoutTagsSurviveAWriteAndARead) {
    const auto lists =
        Table({List(L"New", 1, L"/plc/new.L5X", L"2-5", 0), List(L"", 3, L"/plc/b.csv", L"", 0)});
    GetTagListInfoTable() = lists;
    const fs::path file = dir_.Path() / "tags.dat";
    ASSERT_EQ(devodi2::TagDataFileWriteW(file.wstring().c_str()), 1);
    const std::string bytes = ReadFile(file);
    // The header must reach past offset 15 for the next check.
    ASSERT_GE(bytes.size(), 16u);
    // Offset 12 holds the tag section's offset, which is 0 when no list has tags.
    EXPECT_EQ(bytes.substr(12, 4), std::string(4, '\0')) << "the tag section is absent";
    GetTagListInfoTable().Clear();
    EXPECT_EQ(devodi2::TagDataFileReadW(file.wstring().c_str()), 1);
    EXPECT_EQ(GetTagListInfoTable(), lists);
}

struct BadFileCase {
    const char* label;
    std::string content;  // written as the file unless the case needs no file
    // When set, a folder named tags.dat stands at the path instead of a file.
    bool asFolder;
    devodi2::TagDataReadStatus status;
    const char* description;
};

void PrintTo(const BadFileCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadFailureTest : public testing::TestWithParam<BadFileCase> {
protected:
    void TearDown() override { GetTagListInfoTable().Clear(); }
};

// Both the direct ReadTagDataFile and the TagDataFileReadW export must empty the table they were
// given, which starts filled with ExampleTable.
TEST_P(ReadFailureTest, EmptiesTheTableAndReportsFailure) {
    TempDir dir;
    fs::path path = dir.Path() / "tags.dat";
    if (GetParam().asFolder) {
        fs::create_directory(path);
    } else if (!GetParam().content.empty()) {
        dir.Write("tags.dat", GetParam().content);
    }
    GetTagListInfoTable() = ExampleTable();
    devodi2::TagListInfoTable direct = ExampleTable();
    const auto result = devodi2::ReadTagDataFile(path.wstring(), direct);
    EXPECT_EQ(result.status, GetParam().status);
    EXPECT_EQ(result.Description(), GetParam().description);
    EXPECT_TRUE(direct.Empty());

    // The export reports each of these failures as 0.
    EXPECT_EQ(devodi2::TagDataFileReadW(path.wstring().c_str()), 0);
    EXPECT_TRUE(GetTagListInfoTable().Empty());
}

INSTANTIATE_TEST_SUITE_P(
    Files, ReadFailureTest,
    testing::Values(
        BadFileCase{"missing", "", false, devodi2::read_cannot_open,
                    "cannot open the file: No such file or directory"},
        BadFileCase{"folder", "", true, devodi2::read_refused, "is a folder, not a tag data file"},
        BadFileCase{"text_file", "name,type\n", false, devodi2::read_not_tag_data, "not a tag data file"},
        BadFileCase{"version_2", AsString(ImageBuilder().Header(1, 20, 0, 0, 2).Get()), false,
                    devodi2::read_unsupported_version,
                    "tag data file version 2 is not supported (only version 3)"},
        BadFileCase{"version_4", AsString(ImageBuilder().Header(1, 20, 0, 0, 4).Get()), false,
                    devodi2::read_unsupported_version,
                    "tag data file version 4 is not supported (only version 3)"}),
    tagfiletest::CaseLabel());

TEST(TagDataFileRead, ADamagedFileIsStillATagDataFile) {
    TempDir dir;
    Bytes image = ExampleBytes();
    image[44] = 0xFF;  // tag count 0x000000FF: more than the file holds
    const fs::path file = dir.Write("tags.dat", AsString(image));
    GetTagListInfoTable() = ExampleTable();
    // A damaged but recognised file returns 1, yet the table it was reading into is still emptied.
    EXPECT_EQ(devodi2::TagDataFileReadW(file.wstring().c_str()), 1);
    EXPECT_TRUE(GetTagListInfoTable().Empty());
}

}  // namespace
