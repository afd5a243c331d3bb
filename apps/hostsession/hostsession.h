#pragma once

// What a host keeps of a project between runs, opened and saved together:
//   <project>            the project file (platform/vxcore/projectfile.h) with the tag-list entries
//   <project>.tagdata    the tag data file: every list with its tags
//   <project>.sources    the label service's record of which source was loaded at which file time
// Used by tagctl and taghost. It calls only the library's exported functions, so link it before
// DevOdi2 (or devodi2_core) on the link line.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/vxcore/project.h"

namespace hostsession {

struct CompanionFiles {
    std::filesystem::path project;
    std::filesystem::path tagData;
    std::filesystem::path sources;
};
CompanionFiles CompanionFilesOf(const std::filesystem::path& projectFile);

// The outcome of an operation: an error stops it (one line for people); warnings, one line each,
// tell what did not stop it but the user should know.
struct Result {
    std::string error;
    std::vector<std::string> warnings;

    bool ok() const { return error.empty(); }
    explicit operator bool() const { return ok(); }
};

// Writes the whole table to a tag data file, replacing it atomically; an empty table removes the file.
Result WriteTagData(const std::filesystem::path& file);

// One open project. The session hands its project to the library (SetCoreProject) and takes it back
// when it closes, so at most one session should be open at a time.
class HostSession {
public:
    HostSession();
    ~HostSession();
    HostSession(const HostSession&) = delete;
    HostSession& operator=(const HostSession&) = delete;

    // Starts an empty project that will be saved at projectFile (nothing is written yet): the table
    // and the source record are emptied.
    void New(const std::filesystem::path& projectFile);
    // Reads the project file, then the tag data file (when there is one: it restores the lists with
    // their tags), then rebuilds the lists from the project (lists already known keep their tags),
    // then the source record. When the project file cannot be read nothing changes; an unreadable
    // tag data file or source record is a warning (the tags must then be updated from their sources).
    Result Open(const std::filesystem::path& projectFile);
    // Writes the lists into the project, then the project file, the tag data file and the source
    // record, each replaced atomically; stops at the first failure.
    Result Save();
    Result SaveAs(const std::filesystem::path& projectFile);

    bool IsOpen() const { return project_ != nullptr; }
    vxcore::Project& Project() { return *project_; }
    const std::filesystem::path& ProjectFile() const { return files_.project; }
    const CompanionFiles& Files() const { return files_; }

private:
    void Adopt(std::unique_ptr<vxcore::Project> project, const std::filesystem::path& projectFile);

    std::unique_ptr<vxcore::Project> project_;
    CompanionFiles files_;
};

}  // namespace hostsession
