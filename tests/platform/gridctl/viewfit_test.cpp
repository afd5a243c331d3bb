// The grid's fitting rules without a widget: how a wider view widens the columns, and where the
// body scrolls to show a row.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/gridctl/viewfit.h"

namespace {

using gridctl::BodySpan;
using gridctl::RowShowRequest;
using gridctl::ScrollToShowRow;
using gridctl::StretchedColumnWidths;

struct StretchCase {
    std::string what;
    std::vector<int> widths;
    std::vector<int> weights;
    int view;
    std::vector<int> shown;
};

TEST(StretchedColumnWidths, TheRoomGoesToTheColumnsByTheirShares) {
    const StretchCase cases[] = {
        {"no share: the widths stay", {180, 139, 139}, {0, 0, 0}, 1000, {180, 139, 139}},
        {"the name takes it all", {180, 139, 139}, {1, 0, 0}, 1000, {722, 139, 139}},
        {"three parts to the name, one to the comment", {180, 139, 139}, {3, 0, 1}, 858, {480, 139, 239}},
        {"rounding goes to the first sharing column", {100, 100, 100}, {3, 0, 1}, 303, {103, 100, 100}},
        {"a view narrower than the columns", {180, 139, 139}, {3, 0, 1}, 300, {180, 139, 139}},
        {"exactly as wide", {180, 139, 139}, {3, 0, 1}, 458, {180, 139, 139}},
        {"a hidden column (0 wide, no share) gets nothing", {180, 0, 139}, {3, 0, 1}, 719, {480, 0, 239}},
        {"missing weights are none", {100, 100}, {1}, 300, {200, 100}},
        {"no columns", {}, {}, 500, {}},
        {"a negative share counts as none", {100, 100}, {-2, 1}, 300, {100, 200}},
    };
    for (const StretchCase& c : cases)
        EXPECT_EQ(StretchedColumnWidths(c.widths, c.weights, c.view), c.shown) << c.what;
}

// Rows of 20 pixels: row n (from 0) spans n*20 .. n*20+20. The view holds 10 rows.
BodySpan Row(int n) {
    return {n * 20, n * 20 + 20};
}

struct ScrollCase {
    std::string what;
    std::int64_t scroll;
    int row;
    int context;  // row number of the context row, or -1
    std::int64_t room;
    std::int64_t expected;
};

TEST(ScrollToShowRow, AFoundRowIsShownWholeWithRoomAndWithItsArrayRowWhereBothFit) {
    const ScrollCase cases[] = {
        // Without room: the least scrolling (moving row by row).
        {"in view: stays", 0, 5, -1, 0, 0},
        {"below: its bottom at the view's bottom", 0, 12, -1, 0, 60},
        {"above: its top at the view's top", 200, 4, -1, 0, 80},
        {"the last row in view: stays", 0, 9, -1, 0, 0},
        {"half cut at the bottom: scrolled whole", 10, 10, -1, 0, 20},
        {"with its node when both fit", 0, 15, 8, 0, 120},
        {"the node too far: the row alone", 0, 25, 8, 0, 320},
        // With room (two rows): off screen comes to the middle, partly on screen moves by its room.
        {"in view with room: stays", 0, 5, -1, 40, 0},
        {"on the last row: moves up to leave room", 0, 9, -1, 40, 40},
        {"on the first row: moves down to leave room", 100, 5, -1, 40, 60},
        {"far below: to the middle", 0, 50, -1, 40, 910},
        {"far above: to the middle", 900, 20, -1, 40, 310},
        {"near the top of the body: no room to take", 500, 1, -1, 40, 0},
        {"near the end: as far as the body goes", 0, 98, -1, 40, 1800},
        {"an element with its array row, centred would cut the array row", 0, 30, 24, 40, 460},
        {"an element whose array row is near: both in the middle", 0, 30, 28, 40, 510},
        {"an element too far from its array row: centred alone", 0, 60, 20, 40, 1110},
        {"already shown with its array row and room: stays", 460, 30, 24, 40, 460},
    };
    for (const ScrollCase& c : cases) {
        RowShowRequest request;
        request.scroll = c.scroll;
        request.maxScroll = 1800;  // 100 rows in a view of 10
        request.view = 200;
        request.row = Row(c.row);
        request.contextTop = c.context >= 0 ? Row(c.context).top : -1;
        request.room = c.room;
        EXPECT_EQ(ScrollToShowRow(request), c.expected) << c.what;
    }
}

TEST(ScrollToShowRow, ARowTallerThanTheViewOrAViewWithoutRoomShowsTheRowsTop) {
    RowShowRequest tall;
    tall.maxScroll = 1000;
    tall.view = 50;
    tall.row = {300, 400};
    tall.room = 40;
    EXPECT_EQ(ScrollToShowRow(tall), 300);

    // Room is cut to what the view holds around the row: a view of 30 leaves 5 above and below.
    RowShowRequest small;
    small.maxScroll = 1000;
    small.view = 30;
    small.row = Row(10);
    small.room = 40;
    EXPECT_EQ(ScrollToShowRow(small), 195);

    // A negative or zero largest scroll position keeps the body at its top.
    RowShowRequest none;
    none.maxScroll = -5;
    none.view = 200;
    none.row = Row(50);
    EXPECT_EQ(ScrollToShowRow(none), 0);
}

}  // namespace
