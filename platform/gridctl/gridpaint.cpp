// How the grid control paints: the rows on screen and the heading, the outline boxes, texts cut to
// their column with "…", the empty grid's text and the focus frame; also the cut texts that its
// tooltips show and the widths that fitting a column measures.

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "platform/gridctl/columnedges.h"
#include "platform/gridctl/gridcontrol.h"
#include "platform/gridctl/gridrowmodel.h"

namespace gridctl {

namespace {

// Room for the outline box before a node's text, and the indent of a child's text.
constexpr int kNodeIndent = 16;
// Room for text is measured from the cell's left edge, so a child's text starts 12 pixels right of
// its node's text (28 against 16).
constexpr int kChildIndent = 28;
// Taken off both sides of every cell's text rectangle; CellContentWidth adds the right-hand one
// back when it measures the room a text needs.
constexpr int kCellPadding = 3;

// Expects an alignment from 0 to 8: the value divided by 3 picks the horizontal part and the
// remainder picks the vertical part, so 4 gives 4/3 = 1 (centred across) and 4%3 = 1 (centred
// down), while 6 gives right and top.
Qt::Alignment QtAlignment(int alignment) {
    static constexpr Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return kHorizontal[alignment / 3] | kVertical[alignment % 3];
}

}  // namespace

// Only queues a viewport update, and only while redraw_ is set; while it is clear, changes are not
// shown until the next paint.
void GridControl::Repaint() {
    if (redraw_) viewport()->update();
}

// Scroll bars are brought up to date before anything is read from them. Then the body rows are
// painted under a clip, then the empty text and the focus frame, and the fixed rows come last,
// unclipped, so the heading always covers whatever scrolled under it.
void GridControl::paintEvent(QPaintEvent* event) {
    if (layoutPending_) UpdateScrollBars();
    ApplyPendingShow();
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().base());
    const int fixedHeight = model_->FixedRowsHeight();
    const int viewHeight = viewport()->height();

    painter.save();
    // Limits body rows to the area below the fixed rows, so a row scrolled half out of view cannot
    // paint over the heading.
    painter.setClipRect(QRect(0, fixedHeight, viewport()->width(), std::max(0, viewHeight - fixedHeight)));
    const int scroll = verticalScrollBar()->value();
    // This is -1 when the grid has no visible rows or the scroll value lies past the body's
    // height, and then no body row is painted.
    const int first = model_->VisibleIndexAt(scroll);
    if (first >= 0) {
        // The first row's top is at or above the scroll value, so it can start partly hidden: with
        // rows 20 high and a scroll of 30, row 1 starts at fixedHeight - 10.
        int top = fixedHeight + static_cast<int>(model_->VisibleTop(first) - scroll);
        const int count = model_->VisibleCount();
        for (int visible = first; visible < count && top < viewHeight; ++visible) {
            const int row = model_->VisibleRow(visible);
            const int height = model_->RowHeight(row);
            // dirty.bottom() is inclusive, hence the +1; rows wholly outside the dirty rectangle
            // are walked but not painted.
            if (top + height > dirty.top() && top < dirty.bottom() + 1)
                PaintRow(painter, row, top, height, false);
            top += height;
        }
    }
    painter.restore();

    if (model_->VisibleCount() == 0) PaintEmptyText(painter);
    if (hasFocus()) PaintFocusMarker(painter);

    // Fixed rows start at 0 whatever the vertical scroll, so the heading stays in place while the
    // body scrolls.
    int top = 0;
    for (int row = 0; row < model_->FixedRowCount(); ++row) {
        const int height = model_->RowHeight(row);
        PaintRow(painter, row, top, height, true);
        top += height;
    }
}

// Word-wraps the text, centred, into the body area inset by two default row heights on every side
// (40 pixels for rows 20 high), and draws nothing when the viewport is too small to leave any
// room.
void GridControl::PaintEmptyText(QPainter& painter) const {
    if (emptyText_.isEmpty()) return;
    const int fixedHeight = model_->FixedRowsHeight();
    const QRect body(0, fixedHeight, viewport()->width(), std::max(0, viewport()->height() - fixedHeight));
    const int margin = 2 * model_->DefaultRowHeight();
    const QRect room = body.adjusted(margin, margin, -margin, -margin);
    if (room.width() <= 0 || room.height() <= 0) return;
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(room, static_cast<int>(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), emptyText_);
}

void GridControl::PaintFocusMarker(QPainter& painter) const {
    // A dotted frame round the current row, or round the rows' area when no row is current, so that
    // the keyboard's place is seen even in the inactive colours.
    QRect marker;
    // Only a body row can carry the frame. Its rectangle is moved by the viewport's position so
    // that it is in the same coordinates as this painter.
    if (currentRow_ >= model_->FixedRowCount() && currentRow_ < model_->RowCount()) {
        const QRect row = SettledRowRect(currentRow_);
        if (!row.isEmpty()) marker = row.translated(-viewport()->pos());
    }
    const int fixedHeight = model_->FixedRowsHeight();
    // The whole body is framed only when no row is current or nothing is visible; a current row
    // that has no rectangle while other rows are visible gets no frame at all.
    if (marker.isEmpty() && (currentRow_ < 0 || model_->VisibleCount() == 0)) {
        marker = QRect(0, fixedHeight, viewport()->width(), std::max(0, viewport()->height() - fixedHeight));
    }
    // The frame is drawn one pixel inside the rectangle, so anything narrower or shorter than 3
    // pixels would leave nothing to draw.
    if (marker.width() < 3 || marker.height() < 3) return;
    painter.save();
    painter.setClipRect(
        QRect(0, fixedHeight, viewport()->width(), std::max(0, viewport()->height() - fixedHeight)));
    // A frame on a current body row sits on its highlight fill, so it takes the highlighted-text
    // colour to stand out; a frame round the empty body uses the highlight colour on the base.
    const bool onHighlight = marker.top() >= fixedHeight && currentRow_ >= model_->FixedRowCount();
    QPen pen(onHighlight ? palette().color(QPalette::Active, QPalette::HighlightedText)
                         : palette().color(QPalette::Active, QPalette::Highlight));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(marker.adjusted(1, 1, -2, -2));
    painter.restore();
}

// Every cell loses kCellPadding on each side. In column 0 of a body row, a node's text instead
// starts kNodeIndent from the cell's edge, leaving room for its box, and a row under a node starts
// kChildIndent in; rows above the first node keep plain padding.
QRect GridControl::TextRect(int row, int column, const QRect& cell) const {
    QRect textRect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    if (column == 0 && row >= model_->FixedRowCount()) {
        if (model_->IsNode(row)) {
            textRect.setLeft(cell.left() + kNodeIndent);
        } else if (model_->NodeOf(row) >= 0) {
            textRect.setLeft(cell.left() + kChildIndent);
        }
    }
    return textRect;
}

// Multi-line text is cut line by line, so its line breaks stay and each overlong line gets its own
// "…"; a negative width is treated as 0.
QString GridControl::ShownText(const QString& text, int width) const {
    const QFontMetrics metrics = fontMetrics();
    if (!text.contains(QLatin1Char('\n')))
        return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, std::max(0, width));
    return lines.join(QLatin1Char('\n'));
}

// Walks the columns with their pixel spans, shifted by the horizontal scroll. Fixed rows get the
// button fill, the current body row gets the highlight fill, and other rows keep the base fill
// from paintEvent. Then come the outline box, the text and the grid lines.
void GridControl::PaintRow(QPainter& painter, int row, int top, int height, bool fixed) const {
    const QPalette& colors = palette();
    const bool current = !fixed && row == currentRow_;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor lines = colors.color(QPalette::Mid);
    const int scroll = horizontalScrollBar()->value();
    const int viewWidth = viewport()->width();
    ColumnEdges(*this).Walk([&](const ColumnSpan& span) {
        // A column that starts at or past the viewport's right edge returns false. Zero-width
        // columns and columns wholly left of the view return true without drawing anything.
        if (span.left - scroll >= viewWidth) return false;
        if (span.width == 0) return true;
        const int column = span.column;
        const QRect cell(span.left - scroll, top, span.width, height);
        if (cell.right() < 0) return true;
        if (fixed) {
            painter.fillRect(cell, colors.button());
        } else if (current) {
            painter.fillRect(cell, colors.brush(group, QPalette::Highlight));
        }
        const QRect textRect = TextRect(row, column, cell);
        if (column == 0 && !fixed) {
            if (model_->IsNode(row)) {
                if (model_->HasChildren(row)) {
                    // The rectangle is box - 1 wide because drawRect with a one-pixel pen covers
                    // one pixel more. The minus bar is always drawn, and a collapsed node also
                    // gets the upright bar that turns it into a plus.
                    const int box = 9;
                    // Centred in the row: for a row 20 high the box starts 5 pixels below the top,
                    // at cell.left() + 3.
                    const QRect mark(cell.left() + 3, top + (height - box) / 2, box - 1, box - 1);
                    painter.setPen(current ? colors.color(group, QPalette::HighlightedText) : lines);
                    painter.drawRect(mark);
                    const int middle = mark.top() + mark.height() / 2;
                    painter.drawLine(mark.left() + 2, middle, mark.right() - 2, middle);
                    if (model_->OutlineState(row) == kOutlineCollapsed) {
                        const int centre = mark.left() + mark.width() / 2;
                        painter.drawLine(centre, mark.top() + 2, centre, mark.bottom() - 2);
                    }
                }
            }
        }
        const std::u16string_view text = model_->Text(row, column);
        if (!text.empty()) {
            painter.setPen(fixed     ? colors.color(QPalette::ButtonText)
                           : current ? colors.color(group, QPalette::HighlightedText)
                                     : colors.color(QPalette::Text));
            // Wraps the model's UTF-16 without copying it, so shown is used only inside this call.
            const QString shown = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                                       static_cast<qsizetype>(text.size()));
            // A text cut by its column ends in "…"; the tooltip shows it whole.
            painter.drawText(textRect, static_cast<int>(QtAlignment(model_->Alignment(column))),
                             ShownText(shown, textRect.width()));
        }
        // Each cell draws only its right and bottom edges, so neighbouring cells share a single
        // line.
        painter.setPen(lines);
        painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
        return true;
    });
}

// Uses the same TextRect and ShownText as painting, at the column's pixel width and the row's
// height, so the result matches what the grid draws. The row and column are checked first, and bad
// values throw.
QString GridControl::ShownCellText(int row, int column) const {
    model_->CheckRow(row);
    model_->CheckColumn(column);
    const std::u16string_view text = model_->Text(row, column);
    const QRect cell(0, 0, ColumnPixels(column), model_->RowHeight(row));
    return ShownText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())),
                     TextRect(row, column, cell).width());
}

QString GridControl::CutTextAt(QPoint pos) const {
    const Hit hit = HitTest(viewport()->mapFrom(this, pos));
    if (hit.row < 0 || hit.column < 0) return {};
    const std::u16string_view text = model_->Text(hit.row, hit.column);
    const QString whole = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    // Gives the whole text only when the drawn text differs from it, which means it was cut; a
    // cell that fits, or a point that hits no cell, gives an empty string.
    return ShownCellText(hit.row, hit.column) == whole ? QString() : whole;
}

// Returns the width that shows the widest line uncut, including the left indent and the right
// padding. A plain cell adds 3 + 3 = 6 pixels and a node in column 0 adds 16 + 3 = 19. An empty
// cell gives 0. The 1 << 20 cell width only keeps TextRect's right edge out of the way.
int GridControl::CellContentWidth(int row, int column) const {
    const std::u16string_view text = model_->Text(row, column);
    if (text.empty()) return 0;
    const QRect cell(0, 0, 1 << 20, model_->RowHeight(row));
    const int indent = TextRect(row, column, cell).left() + kCellPadding;
    const QString whole = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                               static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString& line : whole.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + indent;
}

}  // namespace gridctl
