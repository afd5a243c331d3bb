#pragma once

// The geometry of a splitter: an area of a dialog divided into two panes by a bar that the user
// drags. A pane holds a window or, recursively, another split. No widgets here: the panes' windows
// are reached through SplitWindow, which the dialog implements for its child widgets.

#include <array>
#include <memory>

#include "browser/pixelrect.h"

namespace devodi2 {

// A window that a pane places. Coordinates are the dialog's client coordinates.
class SplitWindow {
public:
    virtual ~SplitWindow() = default;
    virtual PixelRect Geometry() const = 0;
    // Moves the window to the rectangle and repaints it.
    virtual void Place(const PixelRect& rect) = 0;
};

struct SplitNode;

enum SplitPaneKind : int {
    splitpane_empty = 0,
    splitpane_nested = 1,
    splitpane_window = 2,
};

struct SplitPane {
    int kind = splitpane_empty;
    int minWidth = 0;
    int minHeight = 0;
    int visible = 1;
    SplitWindow* window = nullptr;    // not owned
    std::unique_ptr<SplitNode> node;  // owned

    void SetWindow(SplitWindow* paneWindow, int paneMinWidth, int paneMinHeight);
    SplitNode& SetNested();

    bool IsVisible() const;
    int MinWidth() const;
    int MinHeight() const;
    // The window that gives the pane's size: its own, or the one at the end of the first-pane chain
    // of a nested split; null when there is none.
    SplitWindow* LeadWindow() const;
};

struct SplitNode {
    std::array<SplitPane, 2> panes;
    int sideBySide = 1;  // 1: panes left and right of a vertical bar; 0: stacked above and below
    int nodeWidth = 0;
    int nodeHeight = 0;
    int nodeLeft = 0;
    int nodeTop = 0;
    int visible = 1;
    int barThickness = 5;
    PixelRect barRect;  // empty while the bar is not shown
    int barEnabled = 1;

    // The smallest size that keeps both panes at their minimum with the bar between them.
    int MinWidth() const;
    int MinHeight() const;

    // Places the panes in the rectangle (raised to the minimum size), keeping pane 0's present
    // extent as long as pane 1 keeps its minimum.
    void Layout(int left, int top, int width, int height);
    void LayoutStored() { Layout(nodeLeft, nodeTop, nodeWidth, nodeHeight); }

    // Moves the bar as if dragged to the point (x for side-by-side panes, y for stacked ones),
    // clamped so that both panes keep their minimum.
    void MoveBar(int x, int y);

    // The present width (height for stacked panes) of pane 0.
    int PaneExtent() const;

    // The node whose bar contains the point: this one, else one nested in pane 0, else in pane 1.
    SplitNode* HitTest(int x, int y);

    PixelRect Rect() const { return PixelRect::FromSize(nodeLeft, nodeTop, nodeWidth, nodeHeight); }

private:
    void ResizePane0(int size0);
};

// Distances between a dialog's client rectangle and its split area.
struct SplitMargins {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};

struct TrackSize {
    int width = -1;
    int height = -1;
};

// The smallest window that keeps every pane at its minimum: the root's minimum plus the top and
// bottom margins, plus the frame (window size less client size; 0 for a child window).
TrackSize MinTrackSize(const SplitNode& root, const SplitMargins& margins, int frameWidth, int frameHeight);

}  // namespace devodi2
