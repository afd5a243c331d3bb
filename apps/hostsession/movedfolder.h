#pragma once

// A project folder moved or copied together with its exports: the project file names its sources
// relative to its folder, but the tag data file and the source record keep the absolute paths of the
// folder they were saved in. This finds that former folder, so that the lists keep their tags.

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

}  // namespace hostsession
