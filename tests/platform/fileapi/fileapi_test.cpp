/*
 * Checks the fileapi helpers: turning Unix seconds and nanoseconds into a count of 100-nanosecond
 * ticks, reading a file's last write time in that unit, existence and folder queries on
 * wide-character paths, and splitting a path into its file name and stem.
 */
#include <gtest/gtest.h>

#include "platform/fileapi/fileapi.h"
#include "support/testsupport.h"

namespace {

TEST(FileApi, FileTimeCountsHundredNanosecondsSince1601) {
    // 11,644,473,600 seconds between the two epochs times 10,000,000 ticks a second.
    EXPECT_EQ(fileapi::ToFileTime(0, 0), 116444736000000000ULL);
    EXPECT_EQ(fileapi::ToFileTime(1, 0), 116444736010000000ULL);
    // 199 ns is 1.99 ticks, which becomes 1.
    EXPECT_EQ(fileapi::ToFileTime(0, 199), 116444736000000001ULL);  // sub-tick nanoseconds are cut
}

TEST(FileApi, LastWriteTimeComesFromTheModificationTime) {
    testsupport::TempDir dir;
    const auto file = dir.Write("a.csv", "x");
    testsupport::SetModificationTime(file, 1'600'000'000);
    EXPECT_EQ(fileapi::ReadLastWriteTime(file.wstring()), fileapi::ToFileTime(1'600'000'000, 0));
    // A folder, a missing path and an empty path each give no time at all rather than a zero time.
    EXPECT_FALSE(fileapi::ReadLastWriteTime(dir.Path().wstring()));  // a folder does not open as a file
    EXPECT_FALSE(fileapi::ReadLastWriteTime((dir.Path() / "missing").wstring()));
    EXPECT_FALSE(fileapi::ReadLastWriteTime(L""));
}

TEST(FileApi, ExistenceAndFolders) {
    testsupport::TempDir dir;
    const auto file = dir.Write("\xc3\xa4 b.csv", "x");  // a UTF-8 name on disk
    // Finding the file by its wide name shows that wide paths reach the file system as UTF-8.
    EXPECT_TRUE(fileapi::Exists(dir.Path().wstring() + L"/\u00e4 b.csv"));
    EXPECT_TRUE(fileapi::Exists(dir.Path().wstring()));
    EXPECT_TRUE(fileapi::IsDirectory(dir.Path().wstring()));
    EXPECT_FALSE(fileapi::IsDirectory(dir.Path().wstring() + L"/\u00e4 b.csv"));
    EXPECT_FALSE(fileapi::Exists((dir.Path() / "missing").wstring()));
    EXPECT_FALSE(fileapi::Exists(L""));
}

// Only the last extension goes ("b.tar.gz" becomes "b.tar"), a dot in a folder name does not
// count, a name that starts with a dot keeps it, and an empty path counts as relative.
TEST(FileApi, PathHelpers) {
    struct Case {
        const wchar_t* path;
        bool relative;
        const wchar_t* fileName;
        const wchar_t* stem;
    } cases[] = {
        {L"/tags/Line_3_Main.L5X", false, L"Line_3_Main.L5X", L"Line_3_Main"},
        {L"tags.csv", true, L"tags.csv", L"tags"},
        {L"./a/b.tar.gz", true, L"b.tar.gz", L"b.tar"},
        {L"/a.b/noext", false, L"noext", L"noext"},
        {L"/x/.hidden", false, L".hidden", L".hidden"},
        {L"", true, L"", L""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fileapi::IsRelative(c.path), c.relative) << c.path;
        EXPECT_EQ(fileapi::FileName(c.path), c.fileName) << c.path;
        EXPECT_EQ(fileapi::RemoveExtension(fileapi::FileName(c.path)), c.stem) << c.path;
    }
}

}  // namespace
