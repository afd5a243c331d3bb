// How the grid control lays itself out: twips to pixels, the column edges, where rows and cells are
// on screen, the scroll ranges, and scrolling a cell or rows into view when the view is next laid
// out.

#include <QCoreApplication>
#include <QScopeGuard>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "platform/gridctl/columnedges.h"
#include "platform/gridctl/gridcontrol.h"
#include "platform/gridctl/gridrowmodel.h"
#include "platform/gridctl/viewfit.h"

namespace gridctl {

namespace {

// How far from a column's right edge in the heading a press still resizes the column.
constexpr int kResizeGrip = 3;

// Fits a 64-bit pixel extent into a scroll bar's int: below 0 becomes 0 (a body shorter than the
// view gives a range of 0 to 0) and above INT_MAX becomes INT_MAX.
int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

// Hidden columns keep width 0 and weight 0, and a column past the end of the control's weights has
// weight 0; widths are converted from twips at the current DPI.
ColumnEdges::ColumnEdges(const GridControl& grid) {
    const GridRowModel& model = *grid.model_;
    const int count = model.ColumnCount();
    std::vector<int> weights(static_cast<std::size_t>(count), 0);
    widths_.assign(static_cast<std::size_t>(count), 0);
    int lastShown = -1;
    bool weighted = false;
    for (int column = 0; column < count; ++column) {
        if (model.IsColumnHidden(column)) continue;
        const auto at = static_cast<std::size_t>(column);
        widths_[at] = grid.PixelsFromTwips(model.ColumnWidth(column));
        weights[at] = at < grid.stretchWeights_.size() ? grid.stretchWeights_[at] : 0;
        weighted = weighted || weights[at] > 0;
        lastShown = column;
    }
    // Without a column of its own choice, a grid that stretches takes its last shown column.
    if (!weighted && grid.stretchLastColumn_ && lastShown >= 0)
        weights[static_cast<std::size_t>(lastShown)] = 1;
    widths_ = StretchedColumnWidths(widths_, weights, grid.viewport()->width());
}

void GridControl::ShowCell(int row, int column) {
    model_->CheckRow(row);
    model_->CheckColumn(column);
    // An element is shown with its node when both fit: the reader sees which array it belongs to.
    RequestShow(row, column, row >= model_->FixedRowCount() ? model_->NodeOf(row) : -1, true);
}

void GridControl::ShowRows(int topRow, int bottomRow) {
    model_->CheckRow(topRow);
    model_->CheckRow(bottomRow);
    // The top row goes in only as context and the request keeps no room, so the view moves as
    // little as it must.
    RequestShow(bottomRow, -1, topRow, false);
}

void GridControl::RequestShow(int row, int column, int contextRow, bool withRoom) {
    pendingShowRow_ = row;
    pendingShowColumn_ = column;
    pendingShowTopRow_ = contextRow;
    pendingShowRoom_ = withRoom;
    // A new request also drops the row kept for resizes, so a later resize cannot scroll back to
    // an older row.
    keptRow_ = keptContextRow_ = -1;
    Relayout();
}

void GridControl::ShowNodeChildren(int node) {
    model_->CheckRow(node);
    if (!model_->IsNode(node) || !model_->HasChildren(node)) return;
    // Only as many as a page holds: a node of 65,535 elements is not walked to its end.
    const int rows = model_->RowCount();
    int last = node;
    // The walk stops at the next node, the last row or a page of steps; e.g. a page of 20 rows and
    // a node at row 100 with 5 children give rows 100 to 105.
    for (int steps = PageRows(); steps > 0 && last + 1 < rows && !model_->IsNode(last + 1); --steps) ++last;
    ShowRows(node, last);
}

int GridControl::FitColumnWidth(int column) {
    model_->CheckColumn(column);
    int widest = 0;
    for (int row = 0; row < model_->FixedRowCount(); ++row)
        widest = std::max(widest, CellContentWidth(row, column));
    const auto [first, last] = RowsOnScreen();
    // With no body row on screen, first is -1 and the loop does not run.
    for (int visible = first; visible >= 0 && visible <= last; ++visible) {
        widest = std::max(widest, CellContentWidth(model_->VisibleRow(visible), column));
    }
    if (widest == 0) return model_->ColumnWidth(column);
    // The pixel width is stored as twips, so what ColumnEdges reads back is rounded at the current
    // DPI.
    const int twips = TwipsFromPixels(widest + 1);
    SetColumnWidth(column, twips);
    return twips;
}

std::pair<int, int> GridControl::RowsOnScreen() const {
    const int scroll = verticalScrollBar()->value();
    const int first = model_->VisibleIndexAt(scroll);
    if (first < 0) return {-1, -1};
    const int bodyView = std::max(0, viewport()->height() - model_->FixedRowsHeight());
    // The last body pixel on screen is bodyView - 1 below the scroll; e.g. scroll 0, a view 200
    // high and a 20-pixel heading look at pixel 179. Past the last row, the last visible row is
    // taken.
    int last = model_->VisibleIndexAt(static_cast<std::int64_t>(scroll) + std::max(0, bodyView - 1));
    if (last < 0) last = model_->VisibleCount() - 1;
    return {first, last};
}

QRect GridControl::RowRect(int row) {
    model_->CheckRow(row);
    // Ranges are settled before the waiting scroll, which clamps against them.
    if (layoutPending_) UpdateScrollBars();
    ApplyPendingShow();
    return SettledRowRect(row);
}

QRect GridControl::SettledRowRect(int row) const {
    const int fixedHeight = model_->FixedRowsHeight();
    const int viewHeight = viewport()->height();
    int top = 0;
    if (row < model_->FixedRowCount()) {
        for (int r = 0; r < row; ++r) top += model_->RowHeight(r);
    } else {
        const int visible = model_->VisibleIndexOf(row);
        if (visible < 0) return {};
        // A row partly on screen still has a rectangle; only one wholly above the body, or at or
        // below its bottom, has none. E.g. bodyTop -5 with a 20-pixel row keeps it.
        const std::int64_t bodyTop = model_->VisibleTop(visible) - verticalScrollBar()->value();
        if (bodyTop + model_->RowHeight(row) <= 0 || bodyTop >= viewHeight - fixedHeight) return {};
        top = fixedHeight + static_cast<int>(bodyTop);
    }
    // The width ends at the last column's right edge after horizontal scrolling, or at the
    // viewport's right side.
    const int width = std::min(TotalWidth() - horizontalScrollBar()->value(), viewport()->width());
    if (width <= 0 || model_->RowHeight(row) == 0) return {};
    // Translated by the viewport's position, since the viewport sits inside the scroll area's
    // frame.
    return QRect(0, top, width, model_->RowHeight(row)).translated(viewport()->pos());
}

void GridControl::Relayout() {
    // The flag is set even with painting off, so SetRedraw(true), a later event or RowRect still
    // finds the layout to do.
    layoutPending_ = true;
    if (!redraw_ || layoutPosted_) return;
    // One layout for a burst of changes: when events are next processed, or at the next paint.
    layoutPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    viewport()->update();
}

void GridControl::UpdateScrollBars() {
    layoutPending_ = false;
    // A smaller range may move the view: that is not the user's scrolling.
    const bool ownScrolling = scrollingToShow_;
    scrollingToShow_ = true;
    const auto restore = qScopeGuard([&] { scrollingToShow_ = ownScrolling; });
    const int bodyView = std::max(0, viewport()->height() - model_->FixedRowsHeight());
    QScrollBar* vertical = verticalScrollBar();
    // E.g. a body 1,000 pixels high in a view of 180 pixels below the heading can scroll from 0 to
    // 820.
    vertical->setRange(0, ClampToInt(model_->BodyHeight() - bodyView));
    vertical->setPageStep(std::max(1, bodyView));
    vertical->setSingleStep(model_->DefaultRowHeight());
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(model_->DefaultRowHeight());
}

void GridControl::ApplyPendingShow() {
    if (pendingShowRow_ < 0) return;
    const int row = pendingShowRow_;
    const int column = pendingShowColumn_;
    const int context = pendingShowTopRow_;
    const bool withRoom = pendingShowRoom_;
    // The request is taken and cleared before scrolling, so each one is applied at most once.
    pendingShowRow_ = pendingShowColumn_ = pendingShowTopRow_ = -1;
    pendingShowRoom_ = false;
    // The scrolling below is the control's own, not the user's.
    const bool ownScrolling = scrollingToShow_;
    scrollingToShow_ = true;
    const auto restore = qScopeGuard([&] { scrollingToShow_ = ownScrolling; });
    if (layoutPending_) UpdateScrollBars();
    if (row >= model_->FixedRowCount()) {
        // A hidden row is shown by way of its node.
        int visible = model_->VisibleIndexOf(row);
        if (visible < 0) {
            const int node = model_->NodeOf(row);
            // A row with no visible index of its own or through its node leaves the vertical
            // scroll as it is.
            visible = node < 0 ? -1 : model_->VisibleIndexOf(node);
        }
        if (visible >= 0) {
            RowShowRequest request;
            QScrollBar* vertical = verticalScrollBar();
            request.scroll = vertical->value();
            request.maxScroll = vertical->maximum();
            request.view = std::max(0, viewport()->height() - model_->FixedRowsHeight());
            request.row.top = model_->VisibleTop(visible);
            request.row.bottom = request.row.top + model_->RowHeight(model_->VisibleRow(visible));
            const int contextVisible = context >= 0 ? model_->VisibleIndexOf(context) : -1;
            // The context counts only when it is shown above the row; otherwise it is left out.
            if (contextVisible >= 0 && contextVisible < visible)
                request.contextTop = model_->VisibleTop(contextVisible);
            // Two rows of room: the rows around a found row say where it is.
            if (withRoom) request.room = 2 * static_cast<std::int64_t>(model_->DefaultRowHeight());
            const std::int64_t target = ScrollToShowRow(request);
            // The value is set only when the target differs, so a row already in place causes no
            // scroll.
            if (target != request.scroll) vertical->setValue(ClampToInt(target));
            // Only requests with room are kept for later resizes; moves by keys and ShowRows keep
            // none.
            if (withRoom) {
                keptRow_ = row;
                keptContextRow_ = context;
            }
        }
    }
    if (column >= 0 && column < model_->ColumnCount()) {
        const ColumnSpan span = ColumnEdges(*this).Span(column);
        const int left = span.left;
        const int right = span.Right();
        QScrollBar* horizontal = horizontalScrollBar();
        if (left < horizontal->value()) {
            horizontal->setValue(left);
        } else if (right > horizontal->value() + viewport()->width()) {
            // A column past the right side is brought in by its right edge, but never past its
            // left: e.g. left 300, right 700 and a view 200 wide give 300, so a column wider than
            // the view shows its start.
            horizontal->setValue(std::min(left, right - viewport()->width()));
        }
    }
}

int GridControl::PixelsFromTwips(int twips) const {
    // Rounded to the nearest pixel: at 96 DPI, 1,440 twips give 96 pixels and 15 twips give one
    // pixel.
    return static_cast<int>((static_cast<std::int64_t>(twips) * logicalDpiX() + 720) / 1440);
}

int GridControl::TwipsFromPixels(int pixels) const {
    // A DPI of at least 1 keeps the division defined; at 96 DPI, 100 pixels give (144,000 + 48) /
    // 96 = 1,500 twips.
    const int dpi = std::max(1, logicalDpiX());
    return static_cast<int>((static_cast<std::int64_t>(pixels) * 1440 + dpi / 2) / dpi);
}

int GridControl::ShownColumnWidth(int column) const {
    model_->CheckColumn(column);
    return ColumnPixels(column);
}

int GridControl::ColumnPixels(int column) const {
    return ColumnEdges(*this).Span(column).width;
}

int GridControl::TotalWidth() const {
    // The right edge of the last column, hidden ones included at width 0; 0 with no columns.
    int width = 0;
    ColumnEdges(*this).Walk([&](const ColumnSpan& span) {
        width = span.Right();
        return true;
    });
    return width;
}

GridControl::Hit GridControl::HitTest(QPoint pos) const {
    Hit hit;
    const int fixedHeight = model_->FixedRowsHeight();
    if (pos.y() < 0 || pos.y() >= viewport()->height()) return hit;
    if (pos.y() < fixedHeight) {
        int top = 0;
        for (int r = 0; r < model_->FixedRowCount(); ++r) {
            top += model_->RowHeight(r);
            if (pos.y() < top) {
                hit.row = r;
                break;
            }
        }
    } else {
        // Body rows are found by the y below the heading plus the vertical scroll.
        const int visible = model_->VisibleIndexAt(pos.y() - fixedHeight + verticalScrollBar()->value());
        if (visible >= 0) hit.row = model_->VisibleRow(visible);
    }
    if (hit.row < 0) return hit;
    const int x = pos.x() + horizontalScrollBar()->value();
    ColumnEdges(*this).Walk([&](const ColumnSpan& span) {
        // The first column whose right edge lies beyond x is hit; a 0-wide hidden column never is,
        // and an x past the last column leaves -1.
        if (x >= span.Right()) return true;
        hit.column = span.column;
        return false;
    });
    return hit;
}

int GridControl::ResizeEdgeAt(QPoint pos) const {
    if (pos.y() < 0 || pos.y() >= model_->FixedRowsHeight()) return -1;
    const int scroll = horizontalScrollBar()->value();
    int edge = -1;
    ColumnEdges(*this).Walk([&](const ColumnSpan& span) {
        // Hidden columns have no grip; the first edge within 3 pixels wins, e.g. an edge at x 100
        // on screen takes presses from 97 to 103.
        if (span.width == 0 || std::abs(pos.x() - (span.Right() - scroll)) > kResizeGrip) return true;
        edge = span.column;
        return false;
    });
    return edge;
}

int GridControl::PageRows() const {
    const int bodyView = viewport()->height() - model_->FixedRowsHeight();
    // Counted in default-height rows and at least 1, so rows with a height of their own do not
    // change the page size.
    return std::max(1, bodyView / model_->DefaultRowHeight());
}

void GridControl::UpdateDefaultRowHeight() {
    model_->SetDefaultRowHeight(fontMetrics().height() + 4);
}

void GridControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        UpdateDefaultRowHeight();
        Relayout();
    }
    QAbstractScrollArea::changeEvent(event);
}

void GridControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
    // A row shown before the view had its size (a choice restored while the dialog opens) is shown
    // again for the size it has now.
    if (keptRow_ >= 0 && pendingShowRow_ < 0 && keptRow_ < model_->RowCount()) {
        pendingShowRow_ = keptRow_;
        // A context row removed since then is dropped; the kept row must still exist and yields to
        // a newer request.
        pendingShowTopRow_ = keptContextRow_ < model_->RowCount() ? keptContextRow_ : -1;
        pendingShowColumn_ = -1;
        pendingShowRoom_ = true;
        // With painting off, it waits for SetRedraw(true).
        if (redraw_) ApplyPendingShow();
    }
}

void GridControl::scrollContentsBy(int, int) {
    // Scrolled by the user: the row shown last need not stay in view any more.
    if (!scrollingToShow_) keptRow_ = keptContextRow_ = -1;
    viewport()->update();
}

}  // namespace gridctl
