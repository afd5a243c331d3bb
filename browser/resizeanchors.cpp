/*
 * Offsets a control's reference rectangle by the change in its dialog's client size, according to
 * the control's anchor flags.
 */
#include "browser/resizeanchors.h"

namespace devodi2 {

PixelRect AnchoredRect(const PixelRect& rect, unsigned flags, int dx, int dy) {
    PixelRect moved = rect;
    // A moving control shifts both edges; right_edge alone stretches it, e.g. dx = 20 widens it by
    // 20.
    if ((flags & (anchor_move_right | anchor_right_edge)) != 0) moved.right += dx;
    if ((flags & anchor_move_right) != 0) moved.left += dx;
    if ((flags & (anchor_move_down | anchor_bottom_edge)) != 0) moved.bottom += dy;
    if ((flags & anchor_move_down) != 0) moved.top += dy;
    return moved;
}

}  // namespace devodi2
