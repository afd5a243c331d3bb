#pragma once

// The temporary files of a replacement: named after their target (a hash of its name) so that the
// leftovers of a crashed save are found and removed, and locked while a save holds them.

#include <string>
#include <string_view>

namespace fileapi {

// Whether a name has the form of a temporary name (".<16 hex digits>.<8 hex digits>.tmp"), and of one
// of the target's.
bool IsTemporaryName(std::string_view name);
bool IsTemporaryNameOf(std::string_view name, const std::string& target);
// A new temporary path beside the target, not yet used.
std::string FreshTemporaryPath(const std::string& target);
// Empties and removes a temporary folder (FileSet::StageWrittenBy): its files are all temporary.
void RemoveTemporaryFolder(const std::string& path);
// Removes the temporary files (and folders) of the target that nobody holds locked: what a crashed
// save left.
void RemoveStaleTemporaries(const std::string& target);
// Creates a new temporary file for the target, locked. Unnamed where the file system allows it
// (tempPath stays empty), else named and created exclusively. Returns the descriptor or -1.
int CreateTemporary(const std::string& target, std::string& tempPath);
// Gives an unnamed temporary file its temporary name. 0 or an errno value.
int NameTemporary(int fd, const std::string& target, std::string& tempPath);

}  // namespace fileapi
