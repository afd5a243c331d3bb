#pragma once

// What a refresh changed in a list's tags, as tagctl prints it: one summary line per list, every
// change with --changes, and JSON for scripts.

#include <ostream>
#include <string>
#include <vector>

#include "apps/hostsession/tagchanges.h"
#include "apps/tagctl/jsontext.h"

namespace tagctl {

// "Filler: 12 added, 3 removed, 2 data type changed", then with everyChange one indented line per
// change, in the Tag Changes pane's words:
//   data type changed  FillerLevel: REAL -> DINT
//   comment changed    Toggle_1: (empty) -> Toggle one
//   renamed            FillerValve -> FillerInletValve
// Names and texts are shown with their controls escaped (terminaltext.h).
void PrintChanges(std::ostream& out, const std::string& listName,
                  const std::vector<hostsession::TagChangeRow>& rows, bool everyChange);

// [{"kind": "retyped", "name": "FillerLevel", "before": "REAL", "after": "DINT"}, ...]: the kinds keep
// their keys for scripts ("added", "removed", "retyped", "resized", "comment changed", "renamed").
Json ChangesJson(const std::vector<hostsession::TagChangeRow>& rows);

}  // namespace tagctl
