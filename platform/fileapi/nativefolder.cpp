/*
 * Splits native paths at their last slash, probes an entry with lstat so that a symbolic link
 * counts as itself, and fsyncs a folder through the replacement's ops, leaving alone a folder that
 * fails to open.
 */
#include "platform/fileapi/nativefolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fileapi {

std::string FolderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    // For "/a" the slash is at 0, giving "/"; "a/b" gives "a".
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool EntryExists(const std::string& path) {
    struct stat st {};
    return !path.empty() && ::lstat(path.c_str(), &st) == 0;
}

void SyncFolder(const FileReplaceOps& ops, const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ops.fsync(fd);
    ::close(fd);
}

}  // namespace fileapi
