#pragma once

// Generated Logix tag exports for the benchmarks: the same controller as L5X, L5K and CSV, with
// user-defined structures (a BIT member on a hidden host), TIMERs and COUNTERs, arrays of one and two
// dimensions, aliases of tags, members and bits, program-scoped tags and descriptions in several
// scripts (Latin, Hangul, Cyrillic, Greek, CJK). Every name is distinct.

#include <cstddef>
#include <string>
#include <vector>

namespace benchsupport {

struct GeneratedExport {
    std::string l5x;
    std::string l5k;
    std::string csv;
};

// `tags` declared tags: 40 % at controller scope, the rest in programs of 1,000 tags each. Tag names
// carry a number that starts at firstNumber, so that several exports can have distinct names.
GeneratedExport GenerateTagExports(std::size_t tags, std::size_t firstNumber = 0);

// The path of a program built beside the running benchmark (in the same bin folder).
std::string ProgramBeside(const std::string& name);

// Runs a program with its standard output thrown away and extra environment settings ("NAME=value");
// true when it exits with 0.
bool RunQuietly(const std::vector<std::string>& argv, const std::vector<std::string>& environment = {});

// Writes text to the file, replacing it; throws std::runtime_error when that fails.
void WriteTextFile(const std::string& path, const std::string& text);

// A fresh folder under the temporary directory, removed with its files when the object goes.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    // path/name
    std::string File(const std::string& name) const;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

}  // namespace benchsupport
