#pragma once

// Which of a project's own files a path names, so that a command given a FILE never writes or reads
// one of them in place of another.

#include <filesystem>
#include <optional>
#include <string>

namespace tagctl {

enum class ProjectFileRole { project, tag_data, tag_data_check, sources, lock, journal };

struct ProjectFileMatch {
    ProjectFileRole role;
    std::filesystem::path companion;  // the project's file that `file` is, as the project names it
};

// "the project file", "the project's own tag data file", "the project's source record", ...
const char* ProjectFileRoleName(ProjectFileRole role);

// The project's file that `file` is, compared as the same file on disk: by device and inode when both
// exist, else as the same name in the same folder (compared by device and inode), so a link or another
// spelling of the path is caught. The companions are taken beside the project as given and beside the file it
// resolves to.
std::optional<ProjectFileMatch> MatchProjectFile(const std::filesystem::path& project,
                                                 const std::filesystem::path& file);

}  // namespace tagctl
