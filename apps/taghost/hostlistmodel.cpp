/*
 * Presents the tag list rows of a load's outcomes as a Qt table. Reload rebuilds every row inside
 * a model reset, and data chooses a value for each role from the row's fields. The headers and the
 * state word come from the language catalogs. Rows whose source state is not current are drawn in
 * red, and the full reason stays in the tooltips.
 */
#include "apps/taghost/hostlistmodel.h"

#include "apps/taghost/catalogtext.h"
#include "apps/taghost/statusadvice.h"
#include "listrules/listorder.h"

#include <QBrush>
#include <QColor>

namespace taghost {
namespace {

// The Why cell puts the reason first: the label service names the file before its reason, and
// the file has a column of its own, so it is left out here (the cell's tooltip keeps it).
QString WhyText(const TagListRow& row) {
    QString reason = QString::fromStdString(row.state.reason);
    // Every occurrence of the path followed by ": " is removed, so the reason "/a/x.csv: not
    // found" shows as "not found".
    if (!row.sourcePath.empty())
        reason.remove(QString::fromStdWString(row.sourcePath) + QStringLiteral(": "));
    return reason;
}

}  // namespace

void HostListModel::Reload(const hostsession::LoadOutcomes& outcomes) {
    // The reset tells attached views that every row may have changed, so no view keeps an index
    // into the old rows.
    beginResetModel();
    rows_ = ReadTagListRows(outcomes);
    endResetModel();
}

int HostListModel::rowCount(const QModelIndex& parent) const {
    // A flat table: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int HostListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant HostListModel::Text(const TagListRow& row, int column) const {
    switch (column) {
        case column_name:
            return QString::fromStdWString(row.name);
        case column_channel:
            return row.channel;
        case column_segment:
            return QString::fromStdWString(devodi2::SegmentColumnText(row.segment));
        case column_tags:
            return row.tagCount;
        case column_state:
            return CatalogText(SourceStateWordMessage(row.state.state));
        case column_reason:
            return WhyText(row);
        case column_source:
            return QString::fromStdWString(row.sourcePath);
    }
    return {};
}

QVariant HostListModel::data(const QModelIndex& index, int role) const {
    // An index past the rows or columns gives no data instead of reading out of range.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count) return {};
    const TagListRow& row = rows_[static_cast<std::size_t>(index.row())];
    const bool current = row.state.state == hostsession::SourceState::current;
    switch (role) {
        case Qt::DisplayRole:
            return Text(row, index.column());
        case Qt::ToolTipRole:
            // The state, tags and reason cells show the full reason as their tooltip, or none when
            // it is empty; other cells repeat their text.
            if (index.column() == column_state || index.column() == column_tags ||
                index.column() == column_reason) {
                return row.state.reason.empty() ? QVariant() : QString::fromStdString(row.state.reason);
            }
            return Text(row, index.column()).toString();
        case Qt::ForegroundRole:
            return current ? QVariant() : QVariant(QBrush(QColor(200, 0, 0)));
        case Qt::TextAlignmentRole:
            return index.column() == column_channel || index.column() == column_tags
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        // Hands the raw state as an int to callers that ask for this role.
        case SourceStateRole:
            return static_cast<int>(row.state.state);
    }
    return {};
}

QVariant HostListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal display headers are named here; every other request goes to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case column_name:
            return CatalogText(96240);
        case column_channel:
            return CatalogText(96241);
        case column_segment:
            return CatalogText(96242);
        case column_tags:
            return CatalogText(96243);
        case column_state:
            return CatalogText(96244);
        case column_reason:
            return CatalogText(96245);
        case column_source:
            return CatalogText(96246);
    }
    return {};
}

}  // namespace taghost
