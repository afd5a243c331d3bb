#pragma once

// Where the tag browser was and how it looked when it last closed, kept for the life of the process:
// the next browser opens the same way. Nothing of it is kept for the next session.

#include <array>

namespace devodi2 {

struct TagBrowserPlacement {
    int width = 640;  // the dialog's normal (not maximized) size in pixels
    int height = 480;
    int maximized = 0;
    std::array<int, 3> columnWidths{2600, 2000, 2000};  // the grid's columns, in twips
    std::array<int, 3> columnHidden{0, 0, 0};
    int splitterPosition = 160;  // the width of the tree pane in pixels

    bool operator==(const TagBrowserPlacement&) const = default;
};

// The process-wide record, created with the defaults on first use.
TagBrowserPlacement& RememberedBrowserPlacement();

}  // namespace devodi2
