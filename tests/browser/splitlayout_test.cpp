/*
 * Tests the split layout with no widgets. FakeWindow stands in for a pane: it reports the
 * rectangle it was last given and counts how often it was placed. A SplitNode lays its two panes
 * out along one axis with a 5-pixel bar between them. Each pane's minimum size and its window's
 * current size decide where the bar goes. A pane may hold another SplitNode, so nodes can nest.
 */
#include "browser/splitlayout.h"

#include <gtest/gtest.h>

namespace {

using namespace devodi2;

// A pane window that only remembers where it was put.
class FakeWindow : public SplitWindow {
public:
    // The starting rectangle stands for the window's size before any layout, which the node reads
    // through Geometry.
    explicit FakeWindow(PixelRect rect = {}) : rect_(rect) {}
    PixelRect Geometry() const override { return rect_; }
    void Place(const PixelRect& rect) override {
        rect_ = rect;
        // Counts each Place call, so a test can prove that a layout moved no window.
        ++placed_;
    }
    int Placed() const { return placed_; }

private:
    PixelRect rect_;
    int placed_ = 0;
};

// The browser's split: the tree (first moved to 160 × 10) beside the grid, both at least 1 × 10,
// over a split area at (0, 42).
class BrowserSplit : public ::testing::Test {
protected:
    void SetUp() override {
        // Pane minimums are 1 pixel across and 10 down.
        node.panes[0].SetWindow(&tree, 1, 10);
        node.panes[1].SetWindow(&grid, 1, 10);
        // Arguments are left, top, width and height. The tree's current 160-pixel width becomes
        // the first pane's extent.
        node.Layout(0, kTop, 640, 380);
    }

    static constexpr int kTop = 42;
    FakeWindow tree{PixelRect::FromSize(0, 0, 160, 10)};
    FakeWindow grid;
    SplitNode node;
};

TEST_F(BrowserSplit, MinimumIsTheBarAndBothPanes) {
    // Along the split the minimum is 1 + 5 + 1 = 7. Across it is the larger pane minimum plus the
    // bar: 10 + 5 = 15.
    EXPECT_EQ(node.MinWidth(), 7);
    EXPECT_EQ(node.MinHeight(), 15);
    EXPECT_EQ(MinTrackSize(node, {0, 42, 0, 100}, 0, 0).width, 7);
    // Height 157 = node minimum 15 + the rectangle's 42 and 100. The call with 16 and 38 adds both
    // to give 195.
    EXPECT_EQ(MinTrackSize(node, {0, 42, 0, 100}, 0, 0).height, 157);
    EXPECT_EQ(MinTrackSize(node, {0, 42, 0, 100}, 16, 38).height, 195);
}

TEST_F(BrowserSplit, LayoutKeepsTheTreeWidthAndGivesTheRestToTheGrid) {
    EXPECT_EQ(tree.Geometry(), PixelRect::FromSize(0, kTop, 160, 380));
    // The bar covers the 5 pixels from x 160 to 165, and the grid takes the remaining 640 - 165 =
    // 475.
    EXPECT_EQ(node.barRect, (PixelRect{160, kTop, 165, kTop + 380}));
    EXPECT_EQ(grid.Geometry(), PixelRect::FromSize(165, kTop, 475, 380));
    EXPECT_EQ(node.PaneExtent(), 160);
}

TEST_F(BrowserSplit, RestoredPositionIsKeptOrClippedSoTheGridKeepsOnePixel) {
    node.MoveBar(160, 0);
    EXPECT_EQ(tree.Geometry().Width(), 160);
    EXPECT_EQ(grid.Geometry().Width(), 640 - 160 - 5);

    // The bar is clamped so the grid keeps its 1-pixel minimum: 640 - 5 - 1 = 634.
    node.MoveBar(1000, 0);
    EXPECT_EQ(tree.Geometry().Width(), 634);
    EXPECT_EQ(node.barRect, (PixelRect{634, kTop, 639, kTop + 380}));
    EXPECT_EQ(grid.Geometry(), PixelRect::FromSize(639, kTop, 1, 380));
}

TEST_F(BrowserSplit, DraggingFarLeftLeavesOnePixel) {
    node.MoveBar(-300, 0);
    EXPECT_EQ(tree.Geometry().Width(), 1);
    // The tree is held at its 1-pixel minimum, so the grid starts at 1 + 5 = 6 and is 640 - 6 =
    // 634 wide.
    EXPECT_EQ(grid.Geometry(), PixelRect::FromSize(6, kTop, 634, 380));
}

TEST_F(BrowserSplit, ResizingGivesEveryExtraPixelToTheGrid) {
    for (const int width : {641, 700, 1234}) {
        node.Layout(0, kTop, width, 500);
        EXPECT_EQ(tree.Geometry(), PixelRect::FromSize(0, kTop, 160, 500));
        // The tree stays at 160 whatever the width, so the grid is always width - 165 wide.
        EXPECT_EQ(grid.Geometry(), PixelRect::FromSize(165, kTop, width - 165, 500));
    }
}

TEST_F(BrowserSplit, ShrinkingBelowTheTreeNarrowsTheTreeAndKeepsTheMinimum) {
    // The height of 5 is raised to the 15-pixel minimum. The tree shrinks to 100 - 5 - 1 = 94 so
    // the grid keeps its pixel.
    node.Layout(0, kTop, 100, 5);
    EXPECT_EQ(tree.Geometry(), PixelRect::FromSize(0, kTop, 94, 15));
    EXPECT_EQ(grid.Geometry(), PixelRect::FromSize(99, kTop, 1, 15));
    // Growing again does not bring the old width back: the tree keeps what it has.
    node.Layout(0, kTop, 640, 380);
    EXPECT_EQ(tree.Geometry().Width(), 94);
    node.Layout(0, kTop, 2, 2);
    // A layout below the minimum leaves the node at its 7 × 15 minimum instead.
    EXPECT_EQ(node.nodeWidth, 7);
    EXPECT_EQ(node.nodeHeight, 15);
}

TEST_F(BrowserSplit, BarIsHitOnlyWhileBothPanesShow) {
    // Bar hits run from x 160 to 164 and from kTop to kTop + 379. The right and bottom edges (165
    // and kTop + 380) are outside.
    EXPECT_EQ(node.HitTest(160, kTop), &node);
    EXPECT_EQ(node.HitTest(164, kTop + 379), &node);
    EXPECT_EQ(node.HitTest(159, kTop + 10), nullptr);
    EXPECT_EQ(node.HitTest(165, kTop + 10), nullptr);
    EXPECT_EQ(node.HitTest(162, kTop - 1), nullptr);

    node.panes[1].visible = 0;
    // LayoutStored lays out again in the area already stored, so a visibility change takes effect
    // without a new rectangle.
    node.LayoutStored();
    EXPECT_TRUE(node.barRect.IsEmpty());
    EXPECT_EQ(node.HitTest(162, kTop + 10), nullptr);
    EXPECT_EQ(tree.Geometry().Width(), 640);  // the tree takes the whole area

    node.panes[1].visible = 1;
    node.panes[0].visible = 0;
    node.LayoutStored();
    EXPECT_EQ(node.HitTest(162, kTop + 10), nullptr);

    node.panes[0].visible = 1;
    // With both panes shown, a cleared barEnabled still stops the bar being hit.
    node.barEnabled = 0;
    node.LayoutStored();
    EXPECT_EQ(node.HitTest(162, kTop + 10), nullptr);
}

TEST_F(BrowserSplit, NothingMovesWhileNeitherPaneShows) {
    node.panes[0].visible = 0;
    node.panes[1].visible = 0;
    const int placed = tree.Placed() + grid.Placed();
    node.Layout(0, 0, 900, 900);
    EXPECT_EQ(tree.Placed() + grid.Placed(), placed);
    // With no pane to show, Layout returns before it places anything and even before it stores the
    // new size, so nodeWidth stays 640.
    EXPECT_EQ(node.nodeWidth, 640);
}

TEST(StackedSplit, WorksAlongTheHeight) {
    FakeWindow top{PixelRect::FromSize(0, 0, 10, 50)};
    FakeWindow bottom;
    SplitNode node;
    // Stacked: the split runs down the height, so the top window's height of 50 is the kept
    // extent.
    node.sideBySide = 0;
    node.panes[0].SetWindow(&top, 20, 30);
    node.panes[1].SetWindow(&bottom, 40, 10);
    EXPECT_EQ(node.MinWidth(), 45);
    // MinWidth is the larger width minimum plus the bar (40 + 5). MinHeight is both height
    // minimums plus the bar (30 + 10 + 5).
    EXPECT_EQ(node.MinHeight(), 45);

    node.Layout(10, 20, 300, 200);
    EXPECT_EQ(top.Geometry(), PixelRect::FromSize(10, 20, 300, 50));
    EXPECT_EQ(node.barRect, (PixelRect{10, 70, 310, 75}));
    // The bottom pane gets 200 - 50 - 5 = 145.
    EXPECT_EQ(bottom.Geometry(), PixelRect::FromSize(10, 75, 300, 145));

    node.MoveBar(0, 0);  // clamped to the top pane's minimum
    EXPECT_EQ(top.Geometry().Height(), 30);
    node.MoveBar(0, 1000);  // the bottom pane keeps 10
    // With 10 left for the bottom pane, its top is 20 + 200 - 10 = 210 and the bar spans 205 to
    // 210.
    EXPECT_EQ(bottom.Geometry(), PixelRect::FromSize(10, 210, 300, 10));
    EXPECT_EQ(node.HitTest(100, 207), &node);
    // PaneExtent is the top pane's height: 205 - 20 = 185.
    EXPECT_EQ(node.PaneExtent(), 185);
}

TEST(NestedSplit, MinimumAddsUpAndBarsAreFoundInside) {
    FakeWindow left{PixelRect::FromSize(0, 0, 100, 10)};
    FakeWindow upper{PixelRect::FromSize(0, 0, 10, 60)};
    FakeWindow lower;
    SplitNode root;
    root.panes[0].SetWindow(&left, 50, 10);
    SplitNode& right = root.panes[1].SetNested();
    right.sideBySide = 0;
    right.panes[0].SetWindow(&upper, 30, 20);
    right.panes[1].SetWindow(&lower, 60, 20);

    // The nested node is stacked, so its minimum width is the larger one plus the bar (60 + 5),
    // and its height is 20 + 20 + 5.
    EXPECT_EQ(right.MinWidth(), 65);
    EXPECT_EQ(right.MinHeight(), 45);
    // The side-by-side root adds its own bar to both of its pane minimums across, and takes the
    // larger height (45) plus the bar downward.
    EXPECT_EQ(root.MinWidth(), 5 + 50 + 65);
    EXPECT_EQ(root.MinHeight(), 5 + 45);

    root.Layout(0, 0, 400, 300);
    EXPECT_EQ(left.Geometry(), PixelRect::FromSize(0, 0, 100, 300));
    EXPECT_EQ(upper.Geometry(), PixelRect::FromSize(105, 0, 295, 60));
    // The upper window keeps its 60-pixel height, and the nested bar runs from 60 to 65.
    EXPECT_EQ(lower.Geometry(), PixelRect::FromSize(105, 65, 295, 235));
    EXPECT_EQ(root.HitTest(102, 150), &root);
    // A point in the nested bar returns the nested node, not the root, so HitTest reports the node
    // whose bar was hit.
    EXPECT_EQ(root.HitTest(200, 62), &right);
    EXPECT_EQ(root.HitTest(200, 100), nullptr);

    // A hidden nested split leaves the outer bar out.
    right.visible = 0;
    root.LayoutStored();
    EXPECT_EQ(root.HitTest(102, 150), nullptr);
}

TEST(NestedSplit, MovingTheOuterBarResizesTheFirstPaneChain) {
    FakeWindow top{PixelRect::FromSize(0, 0, 120, 50)};
    FakeWindow bottom;
    FakeWindow right;
    SplitNode root;
    SplitNode& left = root.panes[0].SetNested();
    left.sideBySide = 0;
    left.panes[0].SetWindow(&top, 10, 10);
    left.panes[1].SetWindow(&bottom, 10, 10);
    root.panes[1].SetWindow(&right, 10, 10);

    root.Layout(0, 0, 500, 300);
    // When the first pane is a nested node, its extent comes from the first window down that chain
    // (top's 120).
    EXPECT_EQ(root.PaneExtent(), 120);
    EXPECT_EQ(right.Geometry(), PixelRect::FromSize(125, 0, 375, 300));

    root.MoveBar(200, 0);
    // Moving the outer bar sets the nested node's width and lays out both of its windows at 200.
    EXPECT_EQ(left.nodeWidth, 200);
    EXPECT_EQ(top.Geometry().Width(), 200);
    EXPECT_EQ(bottom.Geometry().Width(), 200);
    EXPECT_EQ(right.Geometry(), PixelRect::FromSize(205, 0, 295, 300));
}

}  // namespace
