#include "manager/tagmanagerrowdelegate.h"

#include <QPainter>

#include "manager/taglisttablemodel.h"

namespace devodi2 {

void TagManagerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool changed = index.data(TagListTableModel::role_changed).toBool();
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    painter->save();
    painter->fillRect(option.rect,
                      option.palette.brush(group, selected ? QPalette::Highlight : QPalette::Base));
    QColor textColour = option.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);
    if (changed) textColour = QColor(255, 0, 0);
    painter->setPen(textColour);
    painter->setFont(option.font);
    // The cell's label area, 2 pixels in from the left, 1 from the top, right and bottom.
    const QRect textRect = option.rect.adjusted(2, 1, -1, -1);
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace devodi2
