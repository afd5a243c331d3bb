#pragma once

#include <array>

namespace devodi2 {

// Widths of the tag manager's four columns for a list whose client area is clientWidth pixels
// wide: each column ends at its cumulative share (12, 35, 60, 100 %) of that width.
std::array<int, 4> TagManagerColumnWidths(int clientWidth);

}  // namespace devodi2
