/*
 * Paints tag manager rows in colours from TagManagerRowColours rather than the style's, sizes rows
 * from the font, and shows a tooltip only for cut text. ColoursOf turns one palette group into a
 * RowPalette. paint picks that group from the item's active state. ReadableSelection writes the
 * same selected colours into the view's own palette.
 */
#include "manager/tagmanagerrowdelegate.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include "manager/rowcolours.h"
#include "manager/taglisttablemodel.h"

namespace devodi2 {
namespace {

Rgb ToRgb(const QColor& colour) {
    return {colour.red(), colour.green(), colour.blue()};
}

QColor ToColor(Rgb colour) {
    return {colour.red, colour.green, colour.blue};
}

}  // namespace

RowColours TagManagerRowDelegate::ColoursOf(const QPalette& palette, QPalette::ColorGroup group,
                                            bool selected, bool changed) {
    // The view's Base and Text roles serve as the window and window-text colours of the row rules.
    const RowPalette rowPalette{ToRgb(palette.color(group, QPalette::Base)),
                                ToRgb(palette.color(group, QPalette::Text)),
                                ToRgb(palette.color(group, QPalette::Highlight)),
                                ToRgb(palette.color(group, QPalette::HighlightedText))};
    return TagManagerRowColours(rowPalette, selected, changed);
}

QPalette TagManagerRowDelegate::ReadableSelection(QPalette palette) {
    // Both groups are set, since paint uses the Inactive group whenever the item is not drawn as
    // active; only the unchanged selected colours are stored.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        const RowColours selected = ColoursOf(palette, group, true, false);
        palette.setColor(group, QPalette::Highlight, ToColor(selected.background));
        palette.setColor(group, QPalette::HighlightedText, ToColor(selected.text));
    }
    return palette;
}

int TagManagerRowDelegate::RowHeight(const QFontMetrics& metrics) {
    // Example: an ascent of 12 and a descent of 3 give a 17-pixel row, the 2 being TextRect's top
    // and bottom insets.
    return metrics.ascent() + metrics.descent() + 2;
}

void TagManagerRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const bool changed = index.data(TagListTableModel::role_changed).toBool();
    const QPalette::ColorGroup group =
        option.state.testFlag(QStyle::State_Active) ? QPalette::Active : QPalette::Inactive;
    const RowColours colours = ColoursOf(option.palette, group, selected, changed);
    painter->save();
    painter->fillRect(option.rect, ToColor(colours.background));
    painter->setPen(ToColor(colours.text));
    painter->setFont(option.font);
    const QRect textRect = TextRect(option.rect);
    // Text wider than the inset label rect ends in an ellipsis; helpEvent uses the same width to
    // decide on a tooltip.
    const QString text = option.fontMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                                       textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
    painter->restore();
}

QSize TagManagerRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is replaced; the width still comes from the base sizeHint.
    size.setHeight(RowHeight(QFontMetrics(option.font)));
    return size;
}

bool TagManagerRowDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                      const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event == nullptr || view == nullptr || event->type() != QEvent::ToolTip) {
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    }
    const QString text = index.data(Qt::DisplayRole).toString();
    // This compares against the width paint elides to, so a tooltip appears exactly for cut text;
    // otherwise any tooltip showing is hidden.
    if (option.fontMetrics.horizontalAdvance(text) > TextRect(option.rect).width()) {
        QToolTip::showText(event->globalPos(), text, view, option.rect);
    } else {
        QToolTip::hideText();
    }
    // Returning true in both cases keeps the base delegate from showing its own tooltip.
    return true;
}

}  // namespace devodi2
