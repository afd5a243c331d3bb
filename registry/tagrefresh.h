#pragma once

// Loading a list's tags again from its source, as the export UpdateTags does.

#include "registry/tagchangelog.h"
#include "registry/taglistinfo.h"

namespace devodi2 {

// Loads the list's tags from its source through the label service and records in log what changed
// (from the second load on: a first load has nothing to compare with). 1 when the source was loaded,
// 0 (the list unchanged) when it could not be.
int ReloadTags(TagListInfo& list, TagChangeLog& log);

}  // namespace devodi2
