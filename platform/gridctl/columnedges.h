#pragma once

// gridctl::ColumnEdges: the one walk over the grid's column edges. Each column's left edge and width
// in pixels from the rows' left edge (before horizontal scrolling); a hidden column is 0 wide, and a
// grid that stretches its last column widens the last shown one to the view's right edge. Painting,
// hit tests, the resize grips, scrolling a cell into view and the total width all go through it.

#include <algorithm>

#include "platform/gridctl/gridcontrol.h"
#include "platform/gridctl/gridrowmodel.h"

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
        const GridRowModel& model = *grid_.model_;
        int left = 0;
        for (int column = 0; column < model.ColumnCount(); ++column) {
            int width = 0;
            if (!model.IsColumnHidden(column)) {
                width = grid_.PixelsFromTwips(model.ColumnWidth(column));
                if (column == stretchedColumn_) width = std::max(width, viewWidth_ - left);
            }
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
    const GridControl& grid_;
    // The last shown column when the grid stretches it, else -1.
    int stretchedColumn_ = -1;
    int viewWidth_ = 0;
};

}  // namespace gridctl
