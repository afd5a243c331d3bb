#include "platform/fileapi/filereplace.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/fileapi/commitjournal.h"
#include "platform/fileapi/fileapi.h"
#include "platform/fileapi/nativefolder.h"
#include "platform/fileapi/temporaryfiles.h"
#include "platform/fileapi/wholefile.h"
#include "platform/text/text.h"

namespace fileapi {
namespace {

ssize_t SystemWrite(int fd, const void* data, std::size_t size) {
    return ::write(fd, data, size);
}
int SystemFsync(int fd) {
    return ::fsync(fd);
}
int SystemClose(int fd) {
    return ::close(fd);
}
int SystemRename(const char* from, const char* to) {
    return std::rename(from, to);
}
int SystemLink(const char* existing, const char* name) {
    return ::link(existing, name);
}
int SystemUnlink(const char* path) {
    return ::unlink(path);
}

// The file a path leads to: a symbolic link is followed so that the link itself stays in place.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

bool WriteAll(const FileReplaceOps& ops, int fd, std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ops.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {  // no progress: treat as a full disk rather than spin
            errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// 0 when nothing or a regular file stands at the (resolved) target, else the errno value to report.
int CheckWritable(const std::string& target) {
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

// The same for a removal, which takes a symbolic link itself away.
int CheckRemovable(const std::string& target) {
    struct stat st {};
    if (::lstat(target.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) return 0;
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
}

FileReplaceResult Failure(FileReplaceStep step, int error, const std::string& file) {
    errno = error;
    return {step, error, file};
}

// The file a path will replace (a symbolic link followed, unless the link itself is to be replaced),
// refused unless nothing or a regular file stands there.
FileReplaceResult ResolveWritable(const std::wstring& path, LinkPolicy links, std::string& target) {
    target = NativePath(path);
    if (links == LinkPolicy::write_through) target = ResolveTarget(target);
    const int error = links == LinkPolicy::write_through ? CheckWritable(target) : CheckRemovable(target);
    if (error != 0) return Failure(replace_not_regular, error, target);
    return {};
}

}  // namespace

struct FileSet::Entry {
    std::string named;   // the path as staged
    std::string target;  // the file replaced: `named`, or the file a symbolic link there names
    bool removal = false;
    int lockFd = -1;         // keeps the temporary file locked until it is in place or discarded
    std::string temp;        // the staged file's temporary name
    std::string tempFolder;  // for StageWrittenBy: the locked temporary folder that holds it

    // Drops the staged file, or with keepFiles only lets go of its lock (a journal still names it).
    void Release(bool keepFiles = false) {
        if (!keepFiles && !temp.empty()) ::unlink(temp.c_str());
        if (!keepFiles && !tempFolder.empty()) RemoveTemporaryFolder(tempFolder);
        temp.clear();
        tempFolder.clear();
        if (lockFd >= 0) ::close(lockFd);
        lockFd = -1;
    }
};

const FileReplaceOps& FileReplaceOps::System() {
    static const FileReplaceOps ops{SystemWrite,  SystemFsync, SystemClose,
                                    SystemRename, SystemLink,  SystemUnlink};
    return ops;
}

std::string FileReplaceResult::Description() const {
    const char* what = "";
    switch (step) {
        case replace_done:
            return "written";
        case replace_not_regular:
            return error == EISDIR
                       ? "a folder stands there; only a regular file is replaced"
                       : "not a regular file (a device, FIFO or socket); only a regular file is replaced";
        case replace_create:
            what = "cannot create a temporary file next to it";
            break;
        case replace_write:
            what = "cannot write the data";
            break;
        case replace_flush:
            what = "cannot flush the data to the disk";
            break;
        case replace_close:
            what = "cannot close the temporary file";
            break;
        case replace_rename:
            what = "cannot replace the file";
            break;
        case replace_remove:
            what = "cannot remove the file";
            break;
        case replace_outside:
            return "not in the folder of the journal that makes the save one step";
    }
    return std::string(what) + ": " + std::strerror(error);
}

FileSet::FileSet(const FileReplaceOps& ops) : ops_(ops) {}

FileSet::~FileSet() {
    Discard();
}

void FileSet::Discard() {
    for (Entry& entry : entries_) entry.Release();
    entries_.clear();
}

FileReplaceResult FileSet::Add(Entry entry) {
    entries_.push_back(std::move(entry));
    return {};
}

FileReplaceResult FileSet::Stage(const std::wstring& path, std::span<const std::uint8_t> bytes,
                                 LinkPolicy links) {
    return Stage(path, std::span<const std::span<const std::uint8_t>>(&bytes, 1), links);
}

FileReplaceResult FileSet::Stage(const std::wstring& path,
                                 std::span<const std::span<const std::uint8_t>> parts, LinkPolicy links) {
    Entry entry;
    entry.named = NativePath(path);
    if (FileReplaceResult refused = ResolveWritable(path, links, entry.target); !refused) return refused;
    const std::string& target = entry.target;
    RemoveStaleTemporaries(target);

    std::string tempPath;
    const int fd = CreateTemporary(target, tempPath);
    if (fd < 0) return Failure(replace_create, errno, target);
    entry.lockFd = ::dup(fd);
    entry.temp = tempPath;

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 07777);
    }
    if (!std::all_of(parts.begin(), parts.end(),
                     [&](std::span<const std::uint8_t> part) { return WriteAll(ops_, fd, part); })) {
        const int error = errno;
        ::close(fd);
        entry.Release();
        return Failure(replace_write, error, target);
    }
    if (ops_.fsync(fd) != 0) {
        const int error = errno;
        ::close(fd);
        entry.Release();
        return Failure(replace_flush, error, target);
    }
    if (entry.temp.empty()) {
        if (const int error = NameTemporary(fd, target, entry.temp); error != 0) {
            ::close(fd);
            entry.Release();
            return Failure(replace_create, error, target);
        }
    }
    if (ops_.close(fd) != 0) {
        const int error = errno;
        entry.Release();
        return Failure(replace_close, error, target);
    }
    return Add(std::move(entry));
}

// The writer saves into a temporary folder of its own, locked while staged, so that whatever the writer
// leaves there (its own temporary files after a crash) goes with the folder.
FileReplaceResult FileSet::StageWrittenBy(const std::wstring& path,
                                          const std::function<int(const std::wstring& tempPath)>& write) {
    Entry entry;
    entry.named = NativePath(path);
    if (FileReplaceResult refused = ResolveWritable(path, LinkPolicy::write_through, entry.target); !refused)
        return refused;
    const std::string& target = entry.target;
    RemoveStaleTemporaries(target);

    for (int attempt = 0; attempt < 100 && entry.tempFolder.empty(); ++attempt) {
        const std::string folder = FreshTemporaryPath(target);
        if (::mkdir(folder.c_str(), 0700) == 0) {
            entry.tempFolder = folder;
        } else if (errno != EEXIST) {
            break;
        }
    }
    if (entry.tempFolder.empty()) return Failure(replace_create, errno, target);
    entry.lockFd = ::open(entry.tempFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (entry.lockFd >= 0) ::flock(entry.lockFd, LOCK_EX);

    const std::string tempPath = entry.tempFolder + "/data";
    if (const int error = write(text::PathFromBytes(tempPath)); error != 0) {
        entry.Release();
        return Failure(replace_write, error, target);
    }
    entry.temp = tempPath;
    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::chmod(tempPath.c_str(), existing.st_mode & 07777);
    }
    return Add(std::move(entry));
}

FileReplaceResult FileSet::StageRemoval(const std::wstring& path) {
    Entry entry;
    entry.named = NativePath(path);
    entry.target = entry.named;
    if (const int error = CheckRemovable(entry.target); error != 0)
        return Failure(replace_not_regular, error, entry.target);
    entry.removal = true;
    return Add(std::move(entry));
}

FileReplaceResult FileSet::Commit(const std::wstring& journal) {
    // A second name of each previous file lets a failed group be undone; a single file needs none.
    const bool keepPrevious = entries_.size() > 1 || !journal.empty();
    const std::string journalPath = journal.empty() ? std::string() : NativePath(journal);
    // A journal names its files by their names in its own folder (commitjournal.h).
    const auto outside = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return !journalPath.empty() && FolderOf(entry.named) != FolderOf(journalPath);
    });
    if (outside != entries_.end()) {
        const std::string named = outside->named;
        Discard();
        return Failure(replace_outside, EXDEV, named);
    }
    std::vector<JournalEntry> plan;
    for (const Entry& entry : entries_) {
        JournalEntry step{entry.removal, EntryExists(entry.target), entry.temp, entry.target, {},
                          entry.named};
        if (step.existed && (keepPrevious || entry.removal)) {
            const std::string backup = FreshTemporaryPath(entry.target);
            if (ops_.link(entry.target.c_str(), backup.c_str()) == 0) step.backup = backup;
        }
        plan.push_back(std::move(step));
    }
    // The journal itself is never written through a link: one standing there is replaced.
    const auto writeJournal = [&](JournalDirection direction) {
        const std::string text = EncodeJournal(direction, plan, FolderOf(journalPath));
        return ReplaceFile(journal, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()}, ops_,
                           LinkPolicy::replace_link);
    };
    const auto dropBackups = [&] {
        for (const JournalEntry& step : plan)
            if (!step.backup.empty()) ::unlink(step.backup.c_str());
    };
    if (!journalPath.empty()) {
        if (const FileReplaceResult written = writeJournal(JournalDirection::forward); !written) {
            dropBackups();
            Discard();
            return Failure(written.step, written.error, written.file);
        }
    }

    const FileReplaceResult done = CompleteJournal(plan, ops_);
    if (done) {
        for (Entry& entry : entries_) entry.temp.clear();
        if (!journalPath.empty() && ops_.unlink(journalPath.c_str()) == 0)
            SyncFolder(ops_, FolderOf(journalPath));
        Discard();
        return {};
    }
    const bool undoable = std::all_of(plan.begin(), plan.end(), [](const JournalEntry& step) {
        return !step.existed || !step.backup.empty();
    });
    if (!undoable && !journalPath.empty()) {
        // The previous files cannot all come back: the journal stays, and the next opener finishes.
        for (Entry& entry : entries_) entry.Release(true);
        entries_.clear();
        return Failure(done.step, done.error, done.file);
    }
    // Turned to "back" first, so that a crash during the undo is undone by the next opener too. The
    // undo goes straight to the system: the seam's failure stands for the step that failed.
    if (!journalPath.empty() && !writeJournal(JournalDirection::back)) ::unlink(journalPath.c_str());
    UndoJournal(plan, FileReplaceOps::System());
    if (!journalPath.empty()) ::unlink(journalPath.c_str());
    Discard();
    return Failure(done.step, done.error, done.file);
}

RecoveryResult RecoverFileSet(const std::wstring& journal, const std::vector<std::string>& names,
                              const FileReplaceOps& ops) {
    static const ReadRule kJournalRule{"commit journal", kMaxJournalBytes, 0, nullptr};
    const std::string path = NativePath(journal);
    RecoveryResult result;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return result;
    result.outcome = JournalRecovery::unreadable;
    if (S_ISLNK(st.st_mode)) {
        result.damage = "it is a symbolic link, which a save never leaves";
        return result;
    }
    WholeFile file;
    if (const WholeFileResult read = ReadWholeFile(path, kJournalRule, file); !read) {
        result.damage = read.Reason(kJournalRule);
        return result;
    }
    JournalDirection direction = JournalDirection::forward;
    std::vector<JournalEntry> entries;
    if (!DecodeJournal(file.View(), FolderOf(path), names, direction, entries, &result.damage) ||
        !LocateJournalFiles(entries, result.damage)) {
        return result;
    }
    if (direction == JournalDirection::back) {
        UndoJournal(entries, ops);
        result.outcome = JournalRecovery::undone;
    } else if (FileReplaceResult done = CompleteJournal(entries, ops); !done) {
        result.outcome = JournalRecovery::failed;
        result.failure = done;
        return result;
    } else {
        result.outcome = JournalRecovery::completed;
    }
    if (ops.unlink(path.c_str()) == 0) SyncFolder(ops, FolderOf(path));
    return result;
}

FileReplaceResult ReplaceFile(const std::wstring& path, std::span<const std::span<const std::uint8_t>> parts,
                              const FileReplaceOps& ops) {
    FileSet set(ops);
    if (FileReplaceResult staged = set.Stage(path, parts); !staged) return staged;
    return set.Commit();
}

FileReplaceResult ReplaceFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                              const FileReplaceOps& ops, LinkPolicy links) {
    FileSet set(ops);
    if (FileReplaceResult staged = set.Stage(path, bytes, links); !staged) return staged;
    return set.Commit();
}

}  // namespace fileapi
