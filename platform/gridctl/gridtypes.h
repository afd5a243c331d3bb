#pragma once

// Values that the grid control's operations take and give.

namespace gridctl {

// Text alignment inside a cell, numbered as grid controls commonly number it.
enum ColumnAlignment : int {
    kAlignLeftTop = 0,
    kAlignLeftCenter = 1,
    kAlignLeftBottom = 2,
    kAlignCenterTop = 3,
    kAlignCenterCenter = 4,
    kAlignCenterBottom = 5,
    kAlignRightTop = 6,
    kAlignRightCenter = 7,
    kAlignRightBottom = 8,
};

// Outline states of a node row.
inline constexpr int kOutlineExpanded = 0;
inline constexpr int kOutlineCollapsed = 2;

inline constexpr int kDefaultColumnWidthTwips = 1440;
inline constexpr int kMaxRowHeight = 65535;

}  // namespace gridctl
