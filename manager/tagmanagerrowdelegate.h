#pragma once

#include <QStyledItemDelegate>

namespace devodi2 {

// Draws a row of the tag manager's list: the highlight or window colour behind it, each cell's text
// on one line, vertically centred and cut with an ellipsis, in red for a changed row (selected or
// not), else in the highlight-text or window-text colour.
class TagManagerRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

}  // namespace devodi2
