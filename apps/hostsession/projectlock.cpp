/*
 * Takes and gives up an exclusive flock on "<project>.lock" and records in it who holds the lock.
 * Acquire opens or creates the file and retries a non-blocking lock until the wait runs out. On
 * success it writes the holder line and keeps the descriptor. Release empties the file and closes
 * the descriptor, which drops the lock. A move hands the descriptor over and sets the source's to
 * -1, so only one object closes it.
 */
#include "apps/hostsession/projectlock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace hostsession {
namespace {

constexpr auto kRetryEvery = std::chrono::milliseconds(2);

// "taghost (process 812)" from what the holder wrote, or a neutral phrase.
std::string HolderOf(int fd) {
    char buffer[128] = {};
    // pread at offset 0 ignores the descriptor's position. One byte is left spare, and a failed
    // read (-1) gives an empty text.
    const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
    std::string holder(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == '\r')) holder.pop_back();
    // Splitting at the last space keeps a program name with spaces whole: "taghost 812" gives
    // "taghost (process 812)".
    const auto space = holder.rfind(' ');
    if (holder.empty() || space == std::string::npos) return "another program";
    return holder.substr(0, space) + " (process " + holder.substr(space + 1) + ")";
}

void WriteHolder(int fd) {
    const std::string holder =
        std::string(program_invocation_short_name) + " " + std::to_string(::getpid()) + "\n";
    // Truncating first drops a longer line left by an earlier holder. If truncation fails, nothing
    // is written.
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, holder.data(), holder.size(), 0);
    }
}

}  // namespace

std::filesystem::path LockFileOf(const std::filesystem::path& projectFile) {
    std::filesystem::path lock = projectFile;
    // += appends to the file name instead of adding a path part: "/p/p.vxproj" gives
    // "/p/p.vxproj.lock".
    lock += ".lock";
    return lock;
}

ProjectLock::ProjectLock(ProjectLock&& other) noexcept : fd_(other.fd_), project_(std::move(other.project_)) {
    other.fd_ = -1;
}

ProjectLock& ProjectLock::operator=(ProjectLock&& other) noexcept {
    if (this != &other) {
        // Releasing first keeps this object's own lock from being left open when it takes over
        // another.
        Release();
        fd_ = other.fd_;
        project_ = std::move(other.project_);
        other.fd_ = -1;
    }
    return *this;
}

ProjectLock::Outcome ProjectLock::Acquire(const std::filesystem::path& projectFile,
                                          std::chrono::milliseconds wait, std::string& error,
                                          const WaitNotice& waiting) {
    // A lock this object already holds is dropped first, so one object never holds two projects.
    Release();
    const std::filesystem::path file = LockFileOf(projectFile);
    // O_CLOEXEC keeps child processes from inheriting the descriptor. A child that inherited it
    // would keep the lock after this process lets go.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        // A folder that may not be written (read-only media, another user's folder) is the usual cause,
        // and what the user must know: nothing can be saved there.
        if (errno == EACCES || errno == EROFS || errno == EPERM) {
            error = "cannot change the project: its folder " + projectFile.parent_path().string() +
                    " cannot be written (" + std::strerror(errno) + ")";
        } else {
            error = file.string() + ": cannot create the lock file: " + std::strerror(errno);
        }
        return failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + wait;
    bool told = false;
    // LOCK_NB keeps each try from blocking, so the deadline can be checked between tries. EINTR
    // retries at once, and any error other than EWOULDBLOCK fails.
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) {
            error = file.string() + ": cannot lock: " + std::strerror(errno);
            ::close(fd);
            return failed;
        }
        // The deadline is checked before the notice, so a wait of 0 returns in_use without calling
        // waiting.
        if (std::chrono::steady_clock::now() >= deadline) {
            error = projectFile.string() + " is in use by " + HolderOf(fd);
            ::close(fd);
            return in_use;
        }
        if (waiting && !told) waiting(projectFile.string() + " is in use by " + HolderOf(fd));
        told = true;
        std::this_thread::sleep_for(kRetryEvery);
    }
    // The holder line is written only once the lock is held, so the file names the process that
    // holds it.
    WriteHolder(fd);
    fd_ = fd;
    project_ = projectFile;
    return locked;
}

void ProjectLock::Release() {
    if (fd_ < 0) return;
    // Forget the holder's name; should that fail, it is only ever shown while the lock is held.
    [[maybe_unused]] const int truncated = ::ftruncate(fd_, 0);
    ::close(fd_);
    fd_ = -1;
    project_.clear();
}

}  // namespace hostsession
