#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under the system's temporary folder, removed with everything in it at scope end.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    // Writes bytes to a file in the folder and returns its full path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) const;

private:
    std::filesystem::path path_;
};

// The folder of real exports (DEVODI2_REALWORLD_DIR), or an empty path when it is absent.
std::filesystem::path RealworldDir();
// A folder of the source tree (DEVODI2_SOURCE_DIR), such as "examples".
std::filesystem::path SourceDir();

struct ProcessResult {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// Runs build/bin/<program> (or the program at an absolute path) with the arguments (no shell) and
// collects its output.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args);

std::string ReadFile(const std::filesystem::path& path);

// Sets a file's modification time to the given seconds since 1970.
void SetModificationTime(const std::filesystem::path& path, long long seconds);

// Names parameterised cases after their label field.
struct CaseLabel {
    template <typename Param>
    std::string operator()(const testing::TestParamInfo<Param>& info) const {
        return info.param.label;
    }
};

}  // namespace testsupport
