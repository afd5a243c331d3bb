#pragma once

// The status bar's summary of the tag lists: how many lists and tags, and how many need the user
// ("2 lists to update (F5)", "1 source file missing"), or that all are up to date.

#include <QString>

#include <vector>

#include "apps/taghost/taglistrows.h"

namespace taghost {

QString DescribeListCounts(const std::vector<TagListRow>& rows);

}  // namespace taghost
