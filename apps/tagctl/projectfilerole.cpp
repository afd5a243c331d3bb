#include "apps/tagctl/projectfilerole.h"

#include <sys/stat.h>

#include <system_error>
#include <utility>
#include <vector>

#include "apps/hostsession/hostsession.h"
#include "apps/hostsession/projectlock.h"

namespace tagctl {
namespace {

// Where a path leads: its links followed, also a last one that points at no file yet (writing through
// it would create that file), then made canonical as far as it exists.
std::filesystem::path Destination(std::filesystem::path path) {
    std::error_code ec;
    for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, ec); ++hops) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
        if (ec) break;
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(path, ec);
    return ec ? path.lexically_normal() : canonical;
}

bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {};
    struct stat sb {};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0) {
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    return Destination(a) == Destination(b);
}

std::vector<std::pair<ProjectFileRole, std::filesystem::path>> CompanionsOf(
    const std::filesystem::path& project) {
    const hostsession::CompanionFiles files = hostsession::CompanionFilesOf(project);
    return {{ProjectFileRole::project, files.project},
            {ProjectFileRole::tag_data, files.tagData},
            {ProjectFileRole::sources, files.sources},
            {ProjectFileRole::lock, hostsession::LockFileOf(project)},
            {ProjectFileRole::journal, files.journal}};
}

}  // namespace

const char* ProjectFileRoleName(ProjectFileRole role) {
    switch (role) {
        case ProjectFileRole::project:
            return "the project file";
        case ProjectFileRole::tag_data:
            return "the project's own tag data file";
        case ProjectFileRole::sources:
            return "the project's source record";
        case ProjectFileRole::lock:
            return "the project's lock file";
        case ProjectFileRole::journal:
            return "the project's journal";
    }
    return "one of the project's files";
}

std::optional<ProjectFileMatch> MatchProjectFile(const std::filesystem::path& project,
                                                 const std::filesystem::path& file) {
    std::vector<std::filesystem::path> projects{project};
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(project, ec);
    if (!ec && resolved != project) projects.push_back(resolved);
    for (const auto& spelling : projects) {
        for (const auto& [role, companion] : CompanionsOf(spelling)) {
            if (SameFile(file, companion)) return ProjectFileMatch{role, companion};
        }
    }
    return std::nullopt;
}

}  // namespace tagctl
