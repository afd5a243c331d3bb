/*
 * Names, creates and sweeps the temporary files of a replacement. Every name is the target's hash
 * prefix, eight random hex digits and ".tmp", so IsTemporaryNameOf recognises a target's leftovers
 * by name alone. CreateTemporary returns a locked descriptor, unnamed where O_TMPFILE works, and
 * NameTemporary later links it under a fresh name. RemoveStaleTemporaries depends on that lock: it
 * removes only entries it can lock without waiting.
 */
#include "platform/fileapi/temporaryfiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string_view>

#include "platform/fileapi/nativefolder.h"

namespace fileapi {
namespace {

// ".<16 hex digits of the target name's hash>." : every temporary name of one target starts so.
std::string TemporaryPrefix(const std::string& target) {
    std::uint64_t hash = 14695981039346656037ULL;  // FNV-1a
    for (const char c : NameOf(target)) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    char text[20];
    // The 18 characters and the terminator fit in text, and the lowercase %llx output is what
    // IsHex accepts.
    std::snprintf(text, sizeof text, ".%016llx.", static_cast<unsigned long long>(hash));
    return text;
}

constexpr std::string_view kTemporarySuffix = ".tmp";
// 30 bytes: a dot, 16 hash digits, a dot, 8 random digits and ".tmp".
constexpr std::size_t kTemporaryNameLength = 1 + 16 + 1 + 8 + 4;

bool IsHex(std::string_view digits) {
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

bool IsTemporaryName(std::string_view name) {
    return name.size() == kTemporaryNameLength && name[0] == '.' && IsHex(name.substr(1, 16)) &&
           name[17] == '.' && IsHex(name.substr(18, 8)) && name.ends_with(kTemporarySuffix);
}

bool IsTemporaryNameOf(std::string_view name, const std::string& target) {
    return IsTemporaryName(name) && name.starts_with(TemporaryPrefix(target));
}

std::string FreshTemporaryPath(const std::string& target) {
    // One generator per thread, seeded once from random_device, so concurrent savers share no
    // state; %08x prints each 32-bit draw as exactly eight hex digits.
    thread_local std::mt19937 generator{std::random_device{}()};
    char suffix[12];
    std::snprintf(suffix, sizeof suffix, "%08x", static_cast<unsigned>(generator()));
    return FolderOf(target) + "/" + TemporaryPrefix(target) + suffix + std::string(kTemporarySuffix);
}

void RemoveTemporaryFolder(const std::string& path) {
    if (DIR* dir = ::opendir(path.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") ::unlink((path + "/" + std::string(name)).c_str());
        }
        ::closedir(dir);
    }
    ::rmdir(path.c_str());
}

void RemoveStaleTemporaries(const std::string& target) {
    const std::string folder = FolderOf(target);
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (!IsTemporaryNameOf(name, target)) continue;
        const std::string path = folder + "/" + std::string(name);
        // O_NOFOLLOW makes a symbolic link fail to open, so it is skipped; O_NONBLOCK keeps a FIFO
        // under such a name from blocking the open.
        const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat opened {};
        struct stat named {};
        // A failed non-blocking lock means another holder, such as a save in progress, has the
        // file. The lstat comparison checks that the name still refers to the file just locked, so
        // a file swapped in after the open is not removed.
        if (::fstat(fd, &opened) == 0 && (S_ISREG(opened.st_mode) || S_ISDIR(opened.st_mode)) &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(path.c_str(), &named) == 0 &&
            named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            if (S_ISDIR(opened.st_mode)) {
                RemoveTemporaryFolder(path);
            } else {
                ::unlink(path.c_str());
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
}

int CreateTemporary(const std::string& target, std::string& tempPath) {
    tempPath.clear();
    // An unnamed file in the target's folder leaves no name behind if the process dies before it
    // is linked.
    int fd = ::open(FolderOf(target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // These errors mean O_TMPFILE is unavailable there (EISDIR is how kernels without it answer);
    // any other error returns -1 with tempPath empty.
    if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            tempPath = FreshTemporaryPath(target);
            fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0 || errno != EEXIST) break;
        }
        if (fd < 0) tempPath.clear();
    }
    // The lock is held for the descriptor's whole life, which keeps another save's
    // RemoveStaleTemporaries away from this file.
    if (fd >= 0) ::flock(fd, LOCK_EX);
    return fd;
}

int NameTemporary(int fd, const std::string& target, std::string& tempPath) {
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = FreshTemporaryPath(target);
        // Linking /proc/self/fd/N with AT_SYMLINK_FOLLOW gives the open unnamed file a name.
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, tempPath.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        // Without /proc, only a privileged process can link the descriptor itself.
        if (errno == ENOENT && ::linkat(fd, "", AT_FDCWD, tempPath.c_str(), AT_EMPTY_PATH) == 0) return 0;
        // Only EEXIST is retried, with a new name; any other error stops, and its errno is
        // returned with tempPath cleared.
        if (errno != EEXIST) break;
    }
    const int error = errno;
    tempPath.clear();
    return error;
}

}  // namespace fileapi
