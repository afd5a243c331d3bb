#include "platform/fileapi/filereplace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

#include "platform/fileapi/fileapi.h"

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

// The file a path leads to: a symbolic link is followed so that the link itself stays in place.
std::string ResolveTarget(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) == nullptr) return path;
    return resolved;
}

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Creates ".<name>.<random>.tmp" next to the target, exclusively. Returns the descriptor or -1.
int CreateTemporary(const std::string& target, std::string& tempPath) {
    thread_local std::mt19937 generator{std::random_device{}()};
    const std::string stem = FolderOf(target) + "/." + NameOf(target) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[16];
        std::snprintf(suffix, sizeof suffix, "%06x", static_cast<unsigned>(generator() & 0xFFFFFF));
        tempPath = stem + suffix + ".tmp";
        const int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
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

// Makes the rename itself durable; a failure here costs nothing that was written.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

const FileReplaceOps& FileReplaceOps::System() {
    static const FileReplaceOps ops{SystemWrite, SystemFsync, SystemClose, SystemRename};
    return ops;
}

std::string FileReplaceResult::Description() const {
    const char* what = "";
    switch (step) {
        case replace_done:
            return "written";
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
    }
    return std::string(what) + ": " + std::strerror(error);
}

FileReplaceResult ReplaceFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                              const FileReplaceOps& ops) {
    const std::string target = ResolveTarget(fileapi::NativePath(path));
    std::string tempPath;
    int fd = CreateTemporary(target, tempPath);
    if (fd < 0) return {replace_create, errno};

    struct stat existing {};
    if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
        ::fchmod(fd, existing.st_mode & 07777);
    }

    FileReplaceStep failed = replace_done;
    if (!WriteAll(ops, fd, bytes)) {
        failed = replace_write;
    } else if (ops.fsync(fd) != 0) {
        failed = replace_flush;
    }
    if (failed == replace_done) {
        const int closed = ops.close(fd);
        fd = -1;  // closed either way
        if (closed != 0) failed = replace_close;
    }
    if (failed == replace_done && ops.rename(tempPath.c_str(), target.c_str()) != 0) failed = replace_rename;

    if (failed != replace_done) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        ::unlink(tempPath.c_str());
        return {failed, error};
    }
    SyncFolder(FolderOf(target));
    return {};
}

}  // namespace fileapi
