#pragma once

// Small helpers on native paths (bytes) that the file replacement and its commit journal share.

#include <string>

#include "platform/fileapi/filereplace.h"

namespace fileapi {

// The folder part of a path ("." for a bare name, "/" for an entry of the root), and the last part.
std::string FolderOf(const std::string& path);
std::string NameOf(const std::string& path);

// Whether anything stands at the path itself: a symbolic link counts, even when dangling.
bool EntryExists(const std::string& path);

// Flushes a folder's entries to disk, making a rename or removal in it durable; a folder that does
// not open is left alone (what was written stays written).
void SyncFolder(const FileReplaceOps& ops, const std::string& folder);

}  // namespace fileapi
