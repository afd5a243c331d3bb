#pragma once

// Replacing a file so that a failure never costs the previous one: the bytes go to a temporary file
// in the target's folder, are flushed to the disk, and only then is the temporary file renamed over
// the target. On any failure the temporary file is removed and the target is left as it was.

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace fileapi {

// The system calls a replacement goes through; tests swap in failing ones.
struct FileReplaceOps {
    ssize_t (*write)(int fd, const void* data, std::size_t size);
    int (*fsync)(int fd);
    int (*close)(int fd);
    int (*rename)(const char* from, const char* to);

    static const FileReplaceOps& System();
};

enum FileReplaceStep {
    replace_done,
    replace_create,  // the temporary file could not be created
    replace_write,   // a write failed or wrote nothing
    replace_flush,   // fsync failed
    replace_close,
    replace_rename,  // the target could not be replaced (a folder, another file system, ...)
};

struct FileReplaceResult {
    FileReplaceStep step = replace_done;
    int error = 0;  // errno of the failed step

    explicit operator bool() const { return step == replace_done; }
    // For instance "cannot create a temporary file next to it: No such file or directory".
    std::string Description() const;
};

// A target that is a symbolic link is written through: the file it names is replaced.
// An existing target keeps its permission bits; a new one gets 0666 less the umask.
FileReplaceResult ReplaceFile(const std::wstring& path, std::span<const std::uint8_t> bytes,
                              const FileReplaceOps& ops = FileReplaceOps::System());

}  // namespace fileapi
