#pragma once

#include <array>
#include <string>

namespace devodi2 {

// One display row of the tag manager's list, built from the working-copy record at listIndex.
struct TagManagerRow {
    int listIndex = 0;
    std::array<std::wstring, 4> columnText;  // channel, segment, name, source path
    bool changed = false;                    // drawn in red
};

}  // namespace devodi2
