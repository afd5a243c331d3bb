#pragma once

// One writer at a time: a program that changes a project holds an exclusive advisory lock (flock) on
// the lock file beside it, "<project>.lock", for as long as it may write the project. The lock goes
// with the process, so a crash never leaves a project locked. The holder writes its program name and
// process number into the lock file, so that others can say who has the project. The lock file stays
// in place: removing it would let a second writer lock a new file while the first still holds the
// old one.

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

namespace hostsession {

std::filesystem::path LockFileOf(const std::filesystem::path& projectFile);

class ProjectLock {
public:
    ProjectLock() = default;
    ~ProjectLock() { Release(); }
    ProjectLock(ProjectLock&& other) noexcept;
    ProjectLock& operator=(ProjectLock&& other) noexcept;
    ProjectLock(const ProjectLock&) = delete;
    ProjectLock& operator=(const ProjectLock&) = delete;

    enum Outcome { locked, in_use, failed };
    // Told once, when the lock is found held and Acquire begins to wait: who holds it, as one line
    // for people ("p.vxproj is in use by taghost (process 812)").
    using WaitNotice = std::function<void(const std::string& holder)>;
    // Takes the lock of the project, waiting up to `wait` while another program holds it. On in_use or
    // failed, error is one line for people ("p.vxproj is in use by taghost (process 812)").
    Outcome Acquire(const std::filesystem::path& projectFile, std::chrono::milliseconds wait,
                    std::string& error, const WaitNotice& waiting = {});
    void Release();
    bool Held() const { return fd_ >= 0; }
    const std::filesystem::path& ProjectFile() const { return project_; }

private:
    int fd_ = -1;
    std::filesystem::path project_;
};

}  // namespace hostsession
