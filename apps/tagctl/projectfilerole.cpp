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

bool SameInode(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The same file by any path: by device and inode where both exist; where neither does yet, the same
// name in the same folder (by device and inode too), so a bind mount or a /proc path to the project's
// folder is caught before the file is made.
bool SameFile(const std::filesystem::path& a, const std::filesystem::path& b) {
    struct stat sa {};
    struct stat sb {};
    const bool hasA = ::stat(a.c_str(), &sa) == 0;
    const bool hasB = ::stat(b.c_str(), &sb) == 0;
    if (hasA && hasB) return SameInode(sa, sb);
    if (hasA != hasB) return false;
    const std::filesystem::path da = Destination(a);
    const std::filesystem::path db = Destination(b);
    if (da.filename() != db.filename()) return false;
    if (::stat(da.parent_path().c_str(), &sa) == 0 && ::stat(db.parent_path().c_str(), &sb) == 0)
        return SameInode(sa, sb);
    return da == db;
}

std::vector<std::pair<ProjectFileRole, std::filesystem::path>> CompanionsOf(
    const std::filesystem::path& project) {
    const hostsession::CompanionFiles files = hostsession::CompanionFilesOf(project);
    return {{ProjectFileRole::project, files.project},
            {ProjectFileRole::tag_data, files.tagData},
            {ProjectFileRole::tag_data_check, files.tagDataCheck},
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
        case ProjectFileRole::tag_data_check:
            return "the project's record of its tag data file";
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
