// Replacing a file must never cost the previous one: every failing step is provoked through the
// system-call seam, and the real failures (missing folder, a folder in the way) through the file system.

#include "platform/fileapi/filereplace.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using fileapi::FileReplaceOps;
using fileapi::FileReplaceStep;
using fileapi::ReplaceFile;
using testing::ElementsAre;
using testing::UnorderedElementsAre;
using testsupport::ReadFile;
using testsupport::TempDir;

// directory_iterator gives no set order, which is why multi-name checks below use
// UnorderedElementsAre.
std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    return names;
}

std::span<const std::uint8_t> AsBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// State for the failing calls below; reset by each test.
std::size_t g_writeBudget = 0;  // bytes the disk still takes
// How many more write calls fail with EINTR before writes go through.
int g_interruptions = 0;

// With a budget of 4096 and 100000 bytes to write, the first call writes 4096 bytes and the next
// fails with ENOSPC; a budget of 0 fails at once.
ssize_t WriteUntilFull(int fd, const void* data, std::size_t size) {
    if (g_writeBudget == 0) {
        errno = ENOSPC;
        return -1;
    }
    const std::size_t n = std::min(size, g_writeBudget);
    g_writeBudget -= n;
    return ::write(fd, data, n);
}
// The test expects a write that returns 0 to be reported as ENOSPC at replace_write rather than
// retried forever.
ssize_t WriteNothing(int, const void*, std::size_t) {
    return 0;
}
// With 3 interruptions, the 16 bytes below take three failed calls and then six writes of at most
// 3 bytes (5 × 3 + 1).
ssize_t WriteInterrupted(int fd, const void* data, std::size_t size) {
    if (g_interruptions > 0) {
        --g_interruptions;
        errno = EINTR;
        return -1;
    }
    return ::write(fd, data, std::min<std::size_t>(size, 3));  // short writes are normal, not failures
}
int FsyncFails(int) {
    errno = EIO;
    return -1;
}
// The descriptor is really closed first, so only the reported result is a failure.
int CloseFails(int fd) {
    ::close(fd);
    errno = EIO;
    return -1;
}
// EXDEV is what rename reports across file systems.
int RenameFails(const char*, const char*) {
    errno = EXDEV;
    return -1;
}

// Only write is replaced; every other call is the real one.
FileReplaceOps With(ssize_t (*write)(int, const void*, std::size_t)) {
    FileReplaceOps ops = FileReplaceOps::System();
    ops.write = write;
    return ops;
}

struct FailureCase {
    const char* label;
    FileReplaceOps ops;
    // Read only by WriteUntilFull; the other cases leave it at 0.
    std::size_t writeBudget;
    FileReplaceStep step;
    int error;
};

// GoogleTest prints this label for a failing parameter instead of the struct's raw bytes.
void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.label;
}

class ReplaceFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(ReplaceFailureTest, KeepsThePreviousFileAndRemovesTheTemporaryOne) {
    TempDir dir;
    const fs::path target = dir.Write("tags.dat", "previous contents");
    g_writeBudget = GetParam().writeBudget;
    // 100000 bytes is far more than the 4096-byte budget, so the half-way case fails after some
    // data is already written.
    const std::string replacement(100000, 'x');
    const auto result = ReplaceFile(target.wstring(), AsBytes(replacement), GetParam().ops);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.step, GetParam().step);
    EXPECT_EQ(result.error, GetParam().error) << result.Description();
    EXPECT_EQ(ReadFile(target), "previous contents");
    // The only name left is the target, so the temporary file was removed on every failure path.
    EXPECT_THAT(Names(dir.Path()), ElementsAre("tags.dat"));
}

INSTANTIATE_TEST_SUITE_P(Steps, ReplaceFailureTest,
                         testing::Values(FailureCase{"disk_full_at_once", With(WriteUntilFull), 0,
                                                     fileapi::replace_write, ENOSPC},
                                         FailureCase{"disk_full_half_way", With(WriteUntilFull), 4096,
                                                     fileapi::replace_write, ENOSPC},
                                         FailureCase{"write_makes_no_progress", With(WriteNothing), 0,
                                                     fileapi::replace_write, ENOSPC},
                                         FailureCase{"flush_fails",
                                                     [] {
                                                         auto o = FileReplaceOps::System();
                                                         o.fsync = FsyncFails;
                                                         return o;
                                                     }(),
                                                     0, fileapi::replace_flush, EIO},
                                         FailureCase{"close_fails",
                                                     [] {
                                                         auto o = FileReplaceOps::System();
                                                         o.close = CloseFails;
                                                         return o;
                                                     }(),
                                                     0, fileapi::replace_close, EIO},
                                         FailureCase{"rename_fails",
                                                     [] {
                                                         auto o = FileReplaceOps::System();
                                                         o.rename = RenameFails;
                                                         return o;
                                                     }(),
                                                     0, fileapi::replace_rename, EXDEV}),
                         testsupport::CaseLabel());

// EINTR and short writes are both retried, so every byte ends up in the file and the call
// succeeds.
TEST(ReplaceFile, InterruptedAndShortWritesStillWriteEveryByte) {
    TempDir dir;
    const fs::path target = dir.Path() / "tags.dat";
    g_interruptions = 3;
    const std::string content = "0123456789abcdef";
    const auto result = ReplaceFile(target.wstring(), AsBytes(content), With(WriteInterrupted));
    EXPECT_TRUE(result) << result.Description();
    EXPECT_EQ(ReadFile(target), content);
    EXPECT_THAT(Names(dir.Path()), ElementsAre("tags.dat"));
}

TEST(ReplaceFile, ReplacesAnExistingFileAndKeepsItsPermissions) {
    TempDir dir;
    const fs::path target = dir.Write("tags.dat", "old");
    // 0640 differs from a usual default mode, so a temporary file created with default permissions
    // would be caught.
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    ASSERT_TRUE(ReplaceFile(target.wstring(), AsBytes("new")));
    EXPECT_EQ(ReadFile(target), "new");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Masking with 07777 compares the permission bits together with the setuid, setgid and sticky
    // bits, and leaves out the file type.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST(ReplaceFile, WritesThroughASymbolicLink) {
    TempDir dir;
    const fs::path real = dir.Write("real.dat", "old");
    const fs::path link = dir.Path() / "link.dat";
    fs::create_symlink(real, link);
    ASSERT_TRUE(ReplaceFile(link.wstring(), AsBytes("new")));
    // The link is kept and its target receives the new content.
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(real), "new");
}

TEST(ReplaceFile, FolderThatDoesNotExistCreatesNothing) {
    TempDir dir;
    const auto result = ReplaceFile((dir.Path() / "missing" / "tags.dat").wstring(), AsBytes("x"));
    EXPECT_EQ(result.step, fileapi::replace_create);
    EXPECT_EQ(result.error, ENOENT);
    // The description joins a text for the failed step with the system's text for the error.
    EXPECT_EQ(result.Description(), "cannot create a temporary file next to it: No such file or directory");
    EXPECT_TRUE(Names(dir.Path()).empty());
}

TEST(ReplaceFile, AFolderInTheWayIsLeftAloneAndNoTemporaryFileRemains) {
    TempDir dir;
    // Writing "tags.dat/inside.txt" makes tags.dat a folder that holds one file.
    dir.Write("tags.dat/inside.txt", "keep me");
    const auto result = ReplaceFile((dir.Path() / "tags.dat").wstring(), AsBytes("x"));
    EXPECT_EQ(result.step, fileapi::replace_not_regular);
    EXPECT_EQ(result.Description(), "a folder stands there; only a regular file is replaced");
    EXPECT_EQ(ReadFile(dir.Path() / "tags.dat" / "inside.txt"), "keep me");
    EXPECT_THAT(Names(dir.Path()), UnorderedElementsAre("tags.dat"));
}

// Temporary names end in ".tmp", so this counts leftovers whatever their hidden prefix.
std::vector<std::string> TemporaryNames(const fs::path& dir) {
    std::vector<std::string> names;
    for (const std::string& name : Names(dir))
        if (name.ends_with(".tmp")) names.push_back(name);
    return names;
}

TEST(ReplaceFile, AnyNameTheFileSystemTakesCanBeWritten) {
    TempDir dir;
    // 255 bytes is the usual name limit, so a temporary name made longer than the target's could
    // not exist here; the test passes only when the temporary name does not grow with the
    // target's.
    for (const std::size_t length : {200u, 244u, 255u}) {
        const fs::path target = dir.Path() / std::string(length, 'n');
        const auto result = ReplaceFile(target.wstring(), AsBytes("x"));
        EXPECT_TRUE(result) << length << ": " << result.Description();
        EXPECT_EQ(ReadFile(target), "x");
    }
}

TEST(ReplaceFile, OnlyARegularFileIsReplaced) {
    TempDir dir;
    const fs::path fifo = dir.Path() / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const fs::path toDevice = dir.Path() / "null.dat";
    // Links to a device and to a FIFO check that the kind of file is judged after links are
    // followed.
    fs::create_symlink("/dev/null", toDevice);
    const fs::path toFifo = dir.Path() / "fifo.dat";
    fs::create_symlink(fifo, toFifo);
    for (const fs::path& target : {fifo, toDevice, toFifo}) {
        const auto result = ReplaceFile(target.wstring(), AsBytes("x"));
        EXPECT_EQ(result.step, fileapi::replace_not_regular) << target;
        // The reported file is the resolved path, so for a link it names what the link points to.
        EXPECT_EQ(result.file, fs::canonical(target).string());
    }
    // Each refusal leaves the FIFO, the device and the link as they were and creates no temporary.
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    EXPECT_TRUE(fs::is_symlink(toDevice));
    EXPECT_TRUE(TemporaryNames(dir.Path()).empty());
}

// While the data is written, the file has no name yet (where the file system offers unnamed files),
// so a crash in the middle leaves nothing.
fs::path g_watchedDir;
std::vector<std::string> g_namesWhileWriting;
// Each call overwrites the snapshot, so after the save it holds the names seen at the last write.
ssize_t WriteAndLook(int fd, const void* data, std::size_t size) {
    g_namesWhileWriting = Names(g_watchedDir);
    return ::write(fd, data, size);
}

TEST(ReplaceFile, TheDataIsWrittenToAnUnnamedFile) {
    TempDir dir;
    const fs::path target = dir.Write("tags.dat", "old");
    g_watchedDir = dir.Path();
    ASSERT_TRUE(ReplaceFile(target.wstring(), AsBytes("new"), With(WriteAndLook)));
    // Only the old file was visible while the data went out, so no temporary name existed yet.
    EXPECT_THAT(g_namesWhileWriting, ElementsAre("tags.dat"));
}

TEST(ReplaceFile, WhatACrashLeavesDoesNotSurviveTheNextSave) {
    TempDir dir;
    const fs::path target = dir.Write("tags.dat", "old");
    // Three saves in a row each crash after staging the same target.
    for (int crash = 0; crash < 3; ++crash) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Staged but never committed nor discarded: the process dies with its temporary file named.
            auto* set = new fileapi::FileSet;
            ::_exit(set->Stage(target.wstring(), AsBytes("half-saved")) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Exit code 0 means Stage itself succeeded before the child ended.
        ASSERT_EQ(WEXITSTATUS(status), 0);
    }
    // A writer of its own that dies half-way leaves its temporary folder with what it wrote so far.
    const pid_t writer = ::fork();
    ASSERT_GE(writer, 0);
    if (writer == 0) {
        auto* set = new fileapi::FileSet;
        // The writer dies inside: neither result is ever seen.
        (void)set->StageWrittenBy(target.wstring(), [](const std::wstring& temp) {
            (void)ReplaceFile(temp + L".partial", AsBytes("half"));
            ::_exit(0);
            // Never reached; it only gives the lambda its int return type.
            return 0;
        });
        ::_exit(1);
    }
    int writerStatus = 0;
    ASSERT_EQ(::waitpid(writer, &writerStatus, 0), writer);
    // 0 can only come from the _exit inside the writer; 1 would mean StageWrittenBy returned.
    ASSERT_EQ(WEXITSTATUS(writerStatus), 0);
    // Another file's temporary files are none of this save's business.
    const fs::path other = dir.Write("other.dat", "other");
    fileapi::FileSet otherSet;
    // otherSet stays alive, so its temporary is in use when the target is next saved.
    ASSERT_TRUE(otherSet.Stage(other.wstring(), AsBytes("staged")));
    // Each crashed save already removed the one before it: one is left of the target (the writer's
    // folder), one is the other file's.
    ASSERT_EQ(TemporaryNames(dir.Path()).size(), 2u);

    // A plain ReplaceFile of the same target is enough to clear the target's leftovers.
    ASSERT_TRUE(ReplaceFile(target.wstring(), AsBytes("new")));
    EXPECT_EQ(ReadFile(target), "new");
    EXPECT_EQ(TemporaryNames(dir.Path()).size(), 1u);  // the other set's, still staged and locked
    // Commit with no journal path still puts the staged file in place.
    ASSERT_TRUE(otherSet.Commit());
    EXPECT_EQ(ReadFile(other), "staged");
    EXPECT_THAT(Names(dir.Path()), UnorderedElementsAre("tags.dat", "other.dat"));
}

int g_renamesLeft = 0;
// Post-decrement lets the first g_renamesLeft calls through; with 1, the first rename goes through
// and the second fails with ENOSPC.
int RenameFailsAfterBudget(const char* from, const char* to) {
    if (g_renamesLeft-- > 0) return std::rename(from, to);
    errno = ENOSPC;
    return -1;
}

// A set is committed in staging order; when a later file cannot be put in place, the earlier ones
// get their previous content back, a file that was new goes again, and a removed one comes back.
TEST(FileSet, AFailedCommitLeavesThePreviousSetWhole) {
    // With 0 renames the first file fails at once; with 1, p.tagdata is already replaced before
    // p.sources fails, so it has to be put back.
    for (int renames = 0; renames < 2; ++renames) {
        TempDir dir;
        const fs::path data = dir.Write("p.tagdata", "old data");
        const fs::path gone = dir.Write("p.old", "removed at commit");
        const fs::path added = dir.Path() / "p.sources";
        const fs::path project = dir.Write("p.vxproj", "old project");
        FileReplaceOps ops = FileReplaceOps::System();
        ops.rename = RenameFailsAfterBudget;
        g_renamesLeft = renames;
        {
            fileapi::FileSet set(ops);
            ASSERT_TRUE(set.Stage(data.wstring(), AsBytes("new data")));
            ASSERT_TRUE(set.StageRemoval(gone.wstring()));
            ASSERT_TRUE(set.Stage(added.wstring(), AsBytes("new sources")));
            ASSERT_TRUE(set.Stage(project.wstring(), AsBytes("new project")));
            const auto result = set.Commit();
            EXPECT_EQ(result.step, fileapi::replace_rename);
            EXPECT_EQ(result.error, ENOSPC);
            // With 1 rename allowed the failure is reported for p.sources, not p.old, so the
            // staged removal between them did not use up a rename through ops.
            EXPECT_EQ(result.file, (renames == 0 ? data : added).string());
        }
        EXPECT_EQ(ReadFile(data), "old data") << renames;
        EXPECT_EQ(ReadFile(gone), "removed at commit");
        EXPECT_EQ(ReadFile(project), "old project");
        // p.sources, which was to be new, does not exist, and no temporary remains.
        EXPECT_THAT(Names(dir.Path()), UnorderedElementsAre("p.tagdata", "p.old", "p.vxproj"));
    }
}

TEST(FileSet, ACommittedSetReplacesEveryFileAndLeavesNoTemporaryFile) {
    TempDir dir;
    const fs::path data = dir.Write("p.tagdata", "old data");
    const fs::path gone = dir.Write("p.old", "removed");
    const fs::path written = dir.Path() / "p.sources";
    fileapi::FileSet set;
    ASSERT_TRUE(set.Stage(data.wstring(), AsBytes("new data")));
    ASSERT_TRUE(set.StageRemoval(gone.wstring()));
    ASSERT_TRUE(set.StageWrittenBy(written.wstring(), [](const std::wstring& temp) {
        return ReplaceFile(temp, AsBytes("by a writer")) ? 0 : errno;
    }));
    ASSERT_TRUE(set.Commit());
    EXPECT_EQ(ReadFile(data), "new data");
    EXPECT_EQ(ReadFile(written), "by a writer");
    // p.old is gone and every temporary is gone, so only the two resulting files remain.
    EXPECT_THAT(Names(dir.Path()), UnorderedElementsAre("p.tagdata", "p.sources"));
}

}  // namespace
