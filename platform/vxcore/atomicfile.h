#pragma once

// Replacing a file so that a failure at any point leaves the previous file as it was: the new bytes go
// to a temporary file in the same folder, which is flushed to disk and then renamed over the target.

#include <filesystem>
#include <string_view>

#include "platform/vxcore/status.h"
#include "platform/vxcore/vxcore.h"

namespace vxcore {

VXCORE_API Status WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes);

// A fresh name for a temporary file beside the target (nothing is created).
VXCORE_API std::filesystem::path TemporarySibling(const std::filesystem::path& file);

// Flushes an already written temporary file to disk and renames it over the target; the temporary
// file is removed when that fails.
VXCORE_API Status CommitTemporaryFile(const std::filesystem::path& temporary,
                                      const std::filesystem::path& file);

}  // namespace vxcore
