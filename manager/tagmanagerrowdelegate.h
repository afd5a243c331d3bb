#pragma once

#include <QPalette>
#include <QStyledItemDelegate>

namespace devodi2 {

struct RowColours;

// Draws a row of the tag manager's list: the highlight or window colour behind it, each cell's text
// on one line, vertically centred and cut with an ellipsis, in red for a changed row (selected or
// not), else in the highlight-text or window-text colour; a selected row in colours that read at
// 4.5:1 (TagManagerRowColours). A row is as high as the font's full line
// (ascent and descent) plus the label insets, so no stroke of the text is cut; a cell whose text
// is cut shows it whole in a tooltip.
class TagManagerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The label area of a cell: 2 pixels in from the left, 1 from the top, right and bottom.
    static QRect TextRect(const QRect& cell) { return cell.adjusted(2, 1, -1, -1); }
    // The height of a row for a font: its ascent and descent plus the label's top and bottom inset.
    static int RowHeight(const QFontMetrics& metrics);
    // The background and text colours of a row drawn with that palette.
    static RowColours ColoursOf(const QPalette& palette, QPalette::ColorGroup group, bool selected,
                                bool changed);
    // The palette with a highlight on which every selected row reads (TagManagerRowColours), for
    // the list whose rows this delegate draws.
    static QPalette ReadableSelection(QPalette palette);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;
};

}  // namespace devodi2
