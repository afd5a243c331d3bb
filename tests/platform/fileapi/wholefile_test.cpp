// The one rule for reading a file whole: regular files only, opened without blocking, a size limit
// and a look at the header before the rest is read.

#include "platform/fileapi/wholefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "support/testsupport.h"

namespace {

// The header check gets the file's first bytes and returns null to accept them or the reason that
// ends the refusal line; a file shorter than the header, such as "AB", fails starts_with and is
// refused the same way.
const char* StartsWithAbc(std::string_view first) {
    return first.starts_with("ABC") ? nullptr : "not an ABC file";
}

// The kind's name used in the messages, a limit of 100 bytes and 3 header bytes for StartsWithAbc;
// the "too large" case writes "ABC" plus 98 bytes, 101 in all, one past the limit.
const fileapi::ReadRule kRule{"sample file", 100, 3, StartsWithAbc};

TEST(WholeFile, ReadsARegularFileOfItsKind) {
    testsupport::TempDir dir;
    const auto path = dir.Write("a.abc", "ABC and the rest");
    fileapi::WholeFile file;
    ASSERT_TRUE(fileapi::ReadWholeFile(path.string(), kRule, file));
    EXPECT_EQ(file.View(), "ABC and the rest");
}

TEST(WholeFile, RefusesWhatIsNotARegularFileOfItsKindWithOneLine) {
    testsupport::TempDir dir;
    const std::string fifo = (dir.Path() / "fifo").string();
    // The pipe has no writer, so a blocking open would wait here; the case expects a not-regular
    // refusal instead.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct {
        const char* label;
        std::string path;
        fileapi::WholeFileStatus status;
        std::string reason;
    } cases[] = {
        {"fifo without a writer", fifo, fileapi::whole_file_not_regular,
         "not a regular file (a pipe, device or socket); not read"},
        {"endless device", "/dev/zero", fileapi::whole_file_not_regular,
         "not a regular file (a pipe, device or socket); not read"},
        {"folder", dir.Path().string(), fileapi::whole_file_folder, "is a folder, not a sample file"},
        {"missing", (dir.Path() / "missing").string(), fileapi::whole_file_cannot_open,
         "cannot open the file: No such file or directory"},
        {"too large", dir.Write("big.abc", "ABC" + std::string(98, 'x')).string(),
         fileapi::whole_file_too_large, "too large for a sample file (101 bytes, at most 100)"},
        {"other kind", dir.Write("other.abc", "XYZ").string(), fileapi::whole_file_wrong_header,
         "not an ABC file"},
        {"shorter than the header", dir.Write("short.abc", "AB").string(), fileapi::whole_file_wrong_header,
         "not an ABC file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        fileapi::WholeFile file;
        const fileapi::WholeFileResult result = fileapi::ReadWholeFile(c.path, kRule, file);
        EXPECT_EQ(result.status, c.status);
        // Each refusal line is the path, a colon and a space, then a reason built from the status,
        // the rule's name or limit, or the system's error text.
        EXPECT_EQ(fileapi::RefusalLine(c.path, kRule, result), c.path + ": " + c.reason);
        // A refused read leaves the output file empty.
        EXPECT_EQ(file.size, 0u);
    }
}

TEST(WholeFile, AHugeFileOfAnotherKindIsRefusedByItsHeader) {
    testsupport::TempDir dir;
    const auto path = dir.Write("huge.abc", "XYZ");
    // 2 GB, sparse: refused after its first bytes, without room for the whole being taken.
    std::filesystem::resize_file(path, 2'000'000'000);
    // A limit of 2^32 bytes is above the 2,000,000,000-byte size, so only the header check can
    // refuse this file.
    const fileapi::ReadRule large{"sample file", 1ULL << 32, 3, StartsWithAbc};
    fileapi::WholeFile file;
    EXPECT_EQ(fileapi::ReadWholeFile(path.string(), large, file).status, fileapi::whole_file_wrong_header);
}

}  // namespace
