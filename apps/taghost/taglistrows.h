#pragma once

// The host's view of the library's tag lists, read through the exported query functions only, as
// a screen designer sees them: one row per list with its tag count and the state of its source.

#include <cstdint>
#include <string>
#include <vector>

#include "apps/hostsession/liststate.h"

namespace taghost {

struct TagListRow {
    std::wstring name;
    std::int32_t channel = 0;
    std::wstring segment;
    std::wstring sourcePath;
    std::uint32_t tagCount = 0;
    hostsession::ListState state;
};

// One row per list of the table, in table order; the states say what the loads of this session found.
std::vector<TagListRow> ReadTagListRows(const hostsession::LoadOutcomes& outcomes);

}  // namespace taghost
