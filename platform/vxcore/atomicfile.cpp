/*
 * Replaces a file by writing a temporary sibling, flushing it with fsync and renaming it over the
 * target. WriteFileAtomically does every step. A caller that writes the temporary file itself
 * takes a name from TemporarySibling and finishes with CommitTemporaryFile. A failing Status reads
 * "file: step: system error text".
 */
#include "platform/vxcore/atomicfile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace vxcore {
namespace {

std::string Failure(const std::filesystem::path& file, const char* what, int error) {
    return file.string() + ": " + what + ": " + std::strerror(error);
}

// Makes a finished rename durable; a folder that cannot be opened (or flushed) is not an error.
void SyncFolder(const std::filesystem::path& file) {
    // A bare file name has an empty parent, which stands for the current folder.
    const auto folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

std::filesystem::path TemporarySibling(const std::filesystem::path& file) {
    // The process id separates concurrent processes, and the atomic counter separates threads and
    // repeated calls: tags.db gives tags.db.tmp-1234-0, then tags.db.tmp-1234-1.
    static std::atomic<unsigned> counter{0};
    auto temp = file;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    return temp;
}

Status CommitTemporaryFile(const std::filesystem::path& temporary, const std::filesystem::path& file) {
    const int fd = ::open(temporary.c_str(), O_RDONLY);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0) ::close(fd);
        std::remove(temporary.c_str());
        return Status::Fail(Failure(file, "cannot write", error));
    }
    ::close(fd);
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return Status::Fail(Failure(file, "cannot replace", error));
    }
    SyncFolder(file);
    return Status::Ok();
}

Status WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) {
    const auto temporary = TemporarySibling(file);
    // O_EXCL fails instead of writing into a file that already has this name.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) return Status::Fail(Failure(file, "cannot write", errno));
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    // write may take fewer bytes than asked, so the loop resumes at the rest. EINTR retries, and a
    // zero-byte write counts as EIO.
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            const int error = written < 0 ? errno : EIO;
            ::close(fd);
            std::remove(temporary.c_str());
            return Status::Fail(Failure(file, "cannot write", error));
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    const bool synced = ::fsync(fd) == 0;
    // errno is saved straight after fsync, before close can change it.
    const int syncError = errno;
    if (::close(fd) != 0 || !synced) {
        const int error = synced ? errno : syncError;
        std::remove(temporary.c_str());
        return Status::Fail(Failure(file, "cannot write", error));
    }
    // The temporary file sits in the target's folder, so rename swaps it in on the same file
    // system in one step.
    if (std::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        std::remove(temporary.c_str());
        return Status::Fail(Failure(file, "cannot replace", error));
    }
    SyncFolder(file);
    return Status::Ok();
}

}  // namespace vxcore
