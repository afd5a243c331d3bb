#pragma once

// The tag browser's placement kept across sessions: the last size, maximized flag, column widths,
// hidden columns and splitter position, in an INI file of the user's configuration folder
// ($XDG_CONFIG_HOME/DevOdi2/tagbrowser.ini). A first session without the file keeps the defaults.

#include <QString>

#include "browser/browserplacement.h"

namespace devodi2 {

// The file the placement is kept in.
QString StoredPlacementFile();
// Puts the values stored there into placement; a value missing or out of its range (a hand-edited or
// damaged file) leaves the one placement had.
void ReadStoredPlacement(TagBrowserPlacement& placement);
void WriteStoredPlacement(const TagBrowserPlacement& placement);
// The process-wide record, with the stored values put into it on the first call of the process.
TagBrowserPlacement& SessionBrowserPlacement();

}  // namespace devodi2
