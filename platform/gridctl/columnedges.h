#pragma once

// gridctl::ColumnEdges: the one walk over the grid's column edges. Each column's left edge and width
// in pixels from the rows' left edge (before horizontal scrolling); a hidden column is 0 wide, and the
// room a wider view leaves on the right goes to the columns that stretch (StretchedColumnWidths). Painting,
// hit tests, the resize grips, scrolling a cell into view and the total width all go through it.

#include <algorithm>
#include <vector>

#include "platform/gridctl/gridcontrol.h"
#include "platform/gridctl/gridrowmodel.h"
#include "platform/gridctl/viewfit.h"

namespace gridctl {

struct ColumnSpan {
    int column = -1;
    int left = 0;
    int width = 0;

    int Right() const { return left + width; }
};

class ColumnEdges {
public:
    // The grid's columns as they are now (widths, hidden columns, the view's width).
    explicit ColumnEdges(const GridControl& grid);

    // Calls visit(const ColumnSpan&) for every column from the left, hidden ones included, until it
    // returns false.
    template <typename Visit>
    void Walk(Visit visit) const {
        int left = 0;
        for (int column = 0; column < static_cast<int>(widths_.size()); ++column) {
            const int width = widths_[static_cast<std::size_t>(column)];
            if (!visit(ColumnSpan{column, left, width})) return;
            left += width;
        }
    }

    // One column's span; a column past the last gives the last one's.
    ColumnSpan Span(int column) const {
        ColumnSpan found;
        Walk([&](const ColumnSpan& span) {
            found = span;
            return span.column < column;
        });
        return found;
    }

private:
    // Each column's width as shown, in pixels.
    std::vector<int> widths_;
};

}  // namespace gridctl
