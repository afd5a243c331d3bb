#pragma once

// The project file: UTF-8 text, one "key = value" assignment per line, read by the keyed assignment
// of the package (platform/vxcore/keyedfields.h). Blank lines and lines starting with '#' are skipped;
// a UTF-8 byte order mark and CRLF line ends are accepted. Keys besides the package entries:
//   Project.Version = 1            the format version (this code reads and writes 1)
//   Channel.<0..3>.PlcType = <n>   the PLC type of a channel; absent or 0 means no PLC
// The value is everything after the '=' with one following space dropped, so values keep their
// leading and trailing blanks.
//
// Source paths are stored as their bytes, so a path that is not UTF-8 names the same file after a save
// and a load (platform/text: text::PathToBytes).
// Source paths: a CSVFilePath inside the project's folder is written relative to it, and a relative
// CSVFilePath is read as relative to the project's folder, so a project folder can be moved or
// checked out anywhere together with its tag exports. In memory every path is absolute.

#include <filesystem>
#include <string>
#include <string_view>

#include "project.h"
#include "status.h"

namespace vxcore {

inline constexpr int kProjectFileVersion = 1;

// Reads the whole text into a fresh project and, only when every line is good, replaces `project`
// with it. Errors read "<sourceName>:<line>: <what is wrong>". `folder` is the absolute folder that
// relative paths are resolved against; empty keeps paths as they are.
VXCORE_API Status ParseProjectText(std::string_view text, const std::filesystem::path& folder,
                                   std::string_view sourceName, Project& project);
// The text the writer produces; fails (text unchanged) for a value that cannot be written, such as a
// path with a line break.
VXCORE_API Status FormatProjectText(const Project& project, const std::filesystem::path& folder,
                                    std::string& text);

// The text of the project file saved at `file` (its source paths relative to the file's folder).
VXCORE_API Status FormatProjectFile(const Project& project, const std::filesystem::path& file,
                                    std::string& text);

// The two above on a file; saving replaces the file atomically, so a failed save keeps the old one.
VXCORE_API Status LoadProjectFile(const std::filesystem::path& file, Project& project);
VXCORE_API Status SaveProjectFile(const Project& project, const std::filesystem::path& file);

}  // namespace vxcore
