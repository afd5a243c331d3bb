#pragma once

// A project folder moved or copied together with its exports: the project file names its sources
// relative to its folder, but the tag data file and the source record keep the absolute paths of the
// folder they were saved in. This finds that former folder, so that the lists keep their tags.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace hostsession {

// The folder the saved paths were under, or empty when nothing moved. `projectPaths` are the lists'
// sources as the project names them now (absolute), `folder` the project's folder, `savedPaths` the
// sources of the saved lists. A saved path that a list of the project still names exactly has not
// moved; of the others, one that ends with the part of a project path below `folder` gives the former
// folder, and the most common such folder wins.
std::wstring FormerProjectFolder(const std::vector<std::wstring>& projectPaths, const std::wstring& folder,
                                 const std::vector<std::wstring>& savedPaths);

// A saved list whose source is to follow the folder: its index among `savedPaths` and its new path.
struct MovedSource {
    std::size_t index = 0;
    std::wstring to;
    bool operator==(const MovedSource&) const = default;
};

// The saved sources to re-point, list by list: one that lies under the former folder, that the
// project no longer names, whose place under `folder` the project names, and that no longer
// resolves. A path that resolves is never changed: the file there is where it is (the original of a
// copied project, say), and a list never takes another folder's export for its own.
std::vector<MovedSource> MovedSources(const std::vector<std::wstring>& projectPaths,
                                      const std::wstring& folder, const std::vector<std::wstring>& savedPaths,
                                      const std::function<bool(const std::wstring&)>& resolves);

}  // namespace hostsession
