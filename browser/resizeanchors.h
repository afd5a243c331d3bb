#pragma once

// How a control follows a change of its dialog's client size: by its flags, its right or bottom
// edge moves, or the whole control moves, by the change.

#include "browser/pixelrect.h"

namespace devodi2 {

enum ResizeAnchorFlag : unsigned {
    anchor_right_edge = 0x1,   // the right edge follows the width
    anchor_bottom_edge = 0x2,  // the bottom edge follows the height
    anchor_move_right = 0x4,   // the control moves right with the width (both edges)
    anchor_move_down = 0x8,    // the control moves down with the height (both edges)
    anchor_invalidate = 0x8000,
};

// The rectangle a control had at the reference size, offset for a client size that is dx wider
// and dy higher.
PixelRect AnchoredRect(const PixelRect& rect, unsigned flags, int dx, int dy);

}  // namespace devodi2
