#pragma once

// How the grid control fits its columns and rows into the view, without a widget: the room a wider
// view gives the columns, and where to scroll so a row is shown. The control applies them; tests
// drive them as tables.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gridctl {

// The widths the columns are shown with. widths: each column's own width in pixels (0 for a hidden
// one); weights: each column's share of the room left on the right (0: none, as for a hidden
// column; a missing entry is 0).
// The room is shared in proportion to the weights, the first sharing column taking what rounding
// leaves; a view narrower than the columns shows them at their own widths.
inline std::vector<int> StretchedColumnWidths(const std::vector<int>& widths, const std::vector<int>& weights,
                                              int viewWidth) {
    std::vector<int> shown = widths;
    std::int64_t used = 0;
    std::int64_t totalWeight = 0;
    int first = -1;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        used += widths[column];
        const int weight = column < weights.size() ? std::max(0, weights[column]) : 0;
        if (weight == 0) continue;
        totalWeight += weight;
        if (first < 0) first = static_cast<int>(column);
    }
    const std::int64_t room = static_cast<std::int64_t>(viewWidth) - used;
    if (room <= 0 || totalWeight == 0) return shown;
    std::int64_t given = 0;
    for (std::size_t column = 0; column < widths.size(); ++column) {
        const int weight = column < weights.size() ? std::max(0, weights[column]) : 0;
        if (weight == 0) continue;
        const std::int64_t share = room * weight / totalWeight;
        shown[column] += static_cast<int>(share);
        given += share;
    }
    shown[static_cast<std::size_t>(first)] += static_cast<int>(room - given);
    return shown;
}

// A row's top and bottom edge in the body (the rows below the heading, from the first one's top).
struct BodySpan {
    std::int64_t top = 0;
    std::int64_t bottom = 0;
};

// A request to show a row: the body's scroll position, its largest one and the height on screen.
struct RowShowRequest {
    std::int64_t scroll = 0;
    std::int64_t maxScroll = 0;
    std::int64_t view = 0;
    BodySpan row;
    // The top of the row that gives it its context (an element's array row), shown with it where
    // both fit; -1 for none.
    std::int64_t contextTop = -1;
    // Room wanted above and below the row (and above its context); 0 for the least scrolling.
    std::int64_t room = 0;
};

// The scroll position that shows the row whole: unchanged when the row (with its room and its
// context, where they fit) is in view already. Otherwise, with room asked for, a row that is not on
// screen at all comes to the middle of the view, and one partly on screen moves only as far as its
// room needs; without room, the least scrolling that shows it. A row taller than the view shows its
// top. The result lies in 0..maxScroll.
inline std::int64_t ScrollToShowRow(const RowShowRequest& request) {
    const std::int64_t maxScroll = std::max<std::int64_t>(0, request.maxScroll);
    const auto clamp = [&](std::int64_t value) { return std::clamp<std::int64_t>(value, 0, maxScroll); };
    const std::int64_t view = std::max<std::int64_t>(0, request.view);
    const BodySpan row = request.row;
    const std::int64_t height = row.bottom - row.top;
    if (height >= view) return clamp(row.top);

    const std::int64_t room = std::clamp<std::int64_t>(request.room, 0, (view - height) / 2);
    std::int64_t needTop = row.top - room;
    const std::int64_t needBottom = row.bottom + room;
    if (request.contextTop >= 0 && request.contextTop < row.top && needBottom - request.contextTop <= view) {
        // The context row with as much of the room above it as still fits.
        needTop = std::min(needTop, std::max(request.contextTop - room, needBottom - view));
    }
    const std::int64_t scroll = request.scroll;
    if (scroll <= needTop && needBottom <= scroll + view) return clamp(scroll);

    const bool offScreen = row.bottom <= scroll || row.top >= scroll + view;
    std::int64_t target = 0;
    if (request.room > 0 && offScreen) {
        target = row.top - (view - height) / 2;
        target = std::max(std::min(target, needTop), needBottom - view);
    } else if (needTop < scroll) {
        target = needTop;
    } else {
        target = needBottom - view;
    }
    return clamp(target);
}

}  // namespace gridctl
