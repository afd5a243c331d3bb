/*
 * Computes the geometry of a split tree. Each node divides its rectangle between two panes along
 * one axis, with a bar between them, and a pane places either a window or, through a nested node,
 * a whole subtree. Minimum sizes add up along a node's axis and take the larger of the two across
 * it. Layout keeps pane 0 at the extent its lead window has now and gives the rest to pane 1.
 * MoveBar resizes that lead window and then lays the node out again, so the window's own geometry
 * is what holds the bar's position.
 */
#include "browser/splitlayout.h"

#include <algorithm>

namespace devodi2 {
namespace {

// Extent along the axis the bar moves on, and across it.
int Along(const SplitNode& node, int width, int height) {
    return node.sideBySide != 0 ? width : height;
}

int MinAlong(const SplitNode& node, const SplitPane& pane) {
    return node.sideBySide != 0 ? pane.MinWidth() : pane.MinHeight();
}

// An empty pane, a window pane without a window, or a nested pane without a node places nothing.
void PlacePane(SplitPane& pane, const PixelRect& rect) {
    if (pane.kind == splitpane_window && pane.window != nullptr) {
        pane.window->Place(rect);
    } else if (pane.kind == splitpane_nested && pane.node) {
        pane.node->Layout(rect.left, rect.top, rect.Width(), rect.Height());
    }
}

}  // namespace

void SplitPane::SetWindow(SplitWindow* paneWindow, int paneMinWidth, int paneMinHeight) {
    kind = splitpane_window;
    window = paneWindow;
    minWidth = paneMinWidth;
    minHeight = paneMinHeight;
    visible = 1;
    // Turning a pane into a window pane destroys any nested split it held.
    node.reset();
}

SplitNode& SplitPane::SetNested() {
    kind = splitpane_nested;
    window = nullptr;
    // The old window pointer is only dropped, since panes never own their windows.
    node = std::make_unique<SplitNode>();
    return *node;
}

bool SplitPane::IsVisible() const {
    // A nested pane's visibility is its node's; the pane's own visible field is not read.
    if (kind == splitpane_nested) return node && node->visible != 0;
    return visible != 0;
}

int SplitPane::MinWidth() const {
    if (kind == splitpane_nested) return node ? node->MinWidth() : 0;
    if (kind == splitpane_window) return minWidth;
    return 0;
}

int SplitPane::MinHeight() const {
    if (kind == splitpane_nested) return node ? node->MinHeight() : 0;
    if (kind == splitpane_window) return minHeight;
    return 0;
}

// Follows pane 0 of each nested node downward, e.g. from a root whose pane 0 nests a stacked split
// to the window at that split's top.
SplitWindow* SplitPane::LeadWindow() const {
    const SplitPane* pane = this;
    while (pane->kind == splitpane_nested && pane->node) pane = &pane->node->panes[0];
    return pane->kind == splitpane_window ? pane->window : nullptr;
}

int SplitNode::MinWidth() const {
    // With a bar of 5 and pane minimums of 100 and 150, side-by-side panes need 255; stacked, the
    // same panes need max(100, 150) + 5 = 155 in width.
    if (sideBySide != 0) return barThickness + panes[0].MinWidth() + panes[1].MinWidth();
    return barThickness + std::max(panes[0].MinWidth(), panes[1].MinWidth());
}

int SplitNode::MinHeight() const {
    if (sideBySide != 0) return barThickness + std::max(panes[0].MinHeight(), panes[1].MinHeight());
    return barThickness + panes[0].MinHeight() + panes[1].MinHeight();
}

int SplitNode::PaneExtent() const {
    const SplitWindow* lead = panes[0].LeadWindow();
    // With no lead window, pane 0's extent counts as 0.
    if (lead == nullptr) return 0;
    const PixelRect rect = lead->Geometry();
    return Along(*this, rect.Width(), rect.Height());
}

void SplitNode::Layout(int left, int top, int width, int height) {
    const bool visible0 = panes[0].IsVisible();
    const bool visible1 = panes[1].IsVisible();
    // With both panes hidden nothing moves, and the stored rectangle keeps its old values.
    if (!visible0 && !visible1) return;

    // A rectangle below the minimum is enlarged, so the panes can reach past the area they were
    // given.
    width = std::max(width, MinWidth());
    height = std::max(height, MinHeight());
    nodeLeft = left;
    nodeTop = top;
    nodeWidth = width;
    nodeHeight = height;

    const int extent = Along(*this, width, height);
    // Side by side with width 600, bar 5 and a pane 1 minimum of 200, 395 is left: a 450-wide lead
    // window is cut to 395, while a 160-wide one keeps 160 and pane 1 starts at 165 with width
    // 435.
    const int available = extent - barThickness - MinAlong(*this, panes[1]);
    const int size0 = std::min(PaneExtent(), available);
    // When pane 1 is hidden, pane 0 takes the whole extent and no bar is shown.
    const int size0Placed = visible1 ? size0 : extent;
    const int start1 = size0 + barThickness;

    const bool side = sideBySide != 0;
    // When a pane is hidden or the bar is disabled, barRect stays empty, and Contains is false for
    // an empty rectangle, so HitTest cannot find this node.
    if (visible0 && visible1 && barEnabled != 0) {
        barRect = side ? PixelRect{left + size0, top, left + start1, top + height}
                       : PixelRect{left, top + size0, left + width, top + start1};
    } else {
        barRect = {};
    }

    if (visible0) {
        PlacePane(panes[0], side ? PixelRect::FromSize(left, top, size0Placed, height)
                                 : PixelRect::FromSize(left, top, width, size0Placed));
    }
    if (visible1) {
        PlacePane(panes[1], side ? PixelRect::FromSize(left + start1, top, width - start1, height)
                                 : PixelRect::FromSize(left, top + start1, width, height - start1));
    }
}

void SplitNode::MoveBar(int x, int y) {
    const int origin = sideBySide != 0 ? nodeLeft : nodeTop;
    const int point = sideBySide != 0 ? x : y;
    const int low = origin + MinAlong(*this, panes[0]);
    const int high = origin + Along(*this, nodeWidth, nodeHeight) - barThickness - MinAlong(*this, panes[1]);
    // Clamped to [low, high]: with origin 0, width 600, bar 5 and minimums 100 and 200, the range
    // is 100..395, so a drag to 450 gives pane 0 an extent of 395.
    const int size0 = std::min(std::max(point, low), high) - origin;
    // Resizing pane 0's window first is what moves the bar, since LayoutStored reads the new
    // extent back through PaneExtent.
    ResizePane0(size0);
    LayoutStored();
}

void SplitNode::ResizePane0(int size0) {
    const bool side = sideBySide != 0;
    SplitPane* pane = &panes[0];
    // A nested pane 0 takes the new extent down its first-pane chain; the window at its end
    // carries it into the next layout.
    while (pane->kind == splitpane_nested && pane->node) {
        (side ? pane->node->nodeWidth : pane->node->nodeHeight) = size0;
        pane = &pane->node->panes[0];
    }
    // Without a window at the end of the chain, nothing keeps the new extent, and the next layout
    // reads PaneExtent as 0.
    if (pane->kind != splitpane_window || pane->window == nullptr) return;
    const PixelRect rect = pane->window->Geometry();
    // Only the extent along the axis changes here; the layout that follows sets the rest of the
    // window's rectangle.
    pane->window->Place(side ? PixelRect::FromSize(rect.left, rect.top, size0, rect.Height())
                             : PixelRect::FromSize(rect.left, rect.top, rect.Width(), size0));
}

SplitNode* SplitNode::HitTest(int x, int y) {
    // This node's own bar is tested first, then pane 0's subtree, then pane 1's.
    if (barRect.Contains(x, y)) return this;
    if (panes[0].kind == splitpane_nested && panes[0].node) {
        if (SplitNode* hit = panes[0].node->HitTest(x, y)) return hit;
    }
    if (panes[1].kind == splitpane_nested && panes[1].node) return panes[1].node->HitTest(x, y);
    return nullptr;
}

TrackSize MinTrackSize(const SplitNode& root, const SplitMargins& margins, int frameWidth, int frameHeight) {
    // Only the top and bottom margins count, both on the height: a root minimum of 255×155 with
    // margins 30 and 40 and no frame gives 255×225.
    return {frameWidth + root.MinWidth(), frameHeight + root.MinHeight() + margins.top + margins.bottom};
}

}  // namespace devodi2
