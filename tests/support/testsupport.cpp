/*
 * Helpers shared by the tests: a self-removing temporary folder, the folders named by DEVODI2_*
 * environment variables, whole-file reads, running a built program with its output captured, and
 * setting file times. RunProgram uses a TempDir for its capture files and ReadFile to collect them
 * once the child has exited.
 */
#include "support/testsupport.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

// The calling process's environment, passed whole to each spawned program, so the variables the
// test setup sets reach it too.
extern char** environ;

namespace testsupport {

TempDir::TempDir() {
    std::random_device rd;
    // A random number names each candidate; create_directory returns false when the name is taken,
    // so a clash costs one more attempt, and after 100 clashes the constructor throws.
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = std::filesystem::temp_directory_path() / ("devodi2-test-" + std::to_string(rd()));
        if (std::filesystem::create_directory(candidate)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps the destructor from throwing when removal fails.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::Write(const std::string& name, const std::string& bytes) const {
    const auto file = path_ / name;
    // A name such as "a/b.txt" gets its subfolders created first.
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
    return file;
}

std::filesystem::path RealworldDir() {
    const char* dir = std::getenv("DEVODI2_REALWORLD_DIR");
    // An unset variable and a path that is not an existing folder both give an empty path, which
    // callers can test for to skip.
    if (dir == nullptr || !std::filesystem::is_directory(dir)) return {};
    return dir;
}

std::filesystem::path SourceDir() {
    const char* dir = std::getenv("DEVODI2_SOURCE_DIR");
    return dir != nullptr ? std::filesystem::path(dir) : std::filesystem::path(".");
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    // A file that cannot be opened yields no characters, so the result is an empty string.
    s << in.rdbuf();
    return s.str();
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args) {
    const char* binDir = std::getenv("DEVODI2_BIN_DIR");
    // A relative name is taken under DEVODI2_BIN_DIR; without that variable it is passed as given,
    // and posix_spawn does not search PATH.
    const std::string exe =
        program.starts_with('/') || binDir == nullptr ? program : std::string(binDir) + "/" + program;
    // Output goes to files rather than pipes, so a child that writes a lot never blocks while
    // waitpid waits for it.
    TempDir capture;
    const std::string outPath = (capture.Path() / "out").string();
    const std::string errPath = (capture.Path() / "err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    ProcessResult result;
    pid_t pid = 0;
    // When the start fails, exitCode stays -1 and err names the program.
    if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        result.err = "cannot start " + exe;
        return result;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    waitpid(pid, &status, 0);
    // A program ended by a signal reports 128 plus the signal number, as shells do: SIGKILL (9)
    // gives 137.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFile(outPath);
    result.err = ReadFile(errPath);
    return result;
}

void SetModificationTime(const std::filesystem::path& path, long long seconds) {
    struct timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    // Access and modification times get the same value; flag 0 follows a symbolic link.
    times[1] = times[0];
    if (utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) throw std::runtime_error("cannot set time");
}

}  // namespace testsupport
