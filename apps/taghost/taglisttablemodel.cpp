/*
 * Serves the tag list rows as a flat Qt table. Reload replaces the whole row set inside a model
 * reset. data answers per column and role: it colours each row whose source is not source_current
 * red and gives the raw state as an int through SourceStateRole.
 */
#include "apps/taghost/taglisttablemodel.h"

#include <QBrush>
#include <QColor>

namespace taghost {

void TagListTableModel::Reload() {
    // The reset brackets the swap, so attached views drop their indexes and selections before the
    // rows change.
    beginResetModel();
    rows_ = ReadTagListRows();
    endResetModel();
}

int TagListTableModel::rowCount(const QModelIndex& parent) const {
    // A valid parent gets no rows or columns, so no item has children and the model stays a flat
    // table.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TagListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : column_count;
}

QVariant TagListTableModel::data(const QModelIndex& index, int role) const {
    // An invalid or out-of-range index gets an empty QVariant for every role.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= column_count) return {};
    const TagListRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            switch (index.column()) {
                case column_name:
                    return QString::fromStdWString(row.name);
                case column_channel:
                    return row.channel;
                case column_segment:
                    // An empty segment is shown as "0-FF" rather than as a blank cell.
                    return row.segment.empty() ? QStringLiteral("0-FF")
                                               : QString::fromStdWString(row.segment);
                case column_tags:
                    return row.tagCount;
                case column_source:
                    return QString::fromStdWString(row.sourcePath);
                case column_state:
                    return QString::fromLatin1(SourceStateText(row.source));
            }
            return {};
        case Qt::ForegroundRole:
            // An empty QVariant leaves the view's default colour; any other state is drawn in
            // QColor(200, 0, 0).
            return row.source == source_current ? QVariant() : QVariant(QBrush(QColor(200, 0, 0)));
        case Qt::TextAlignmentRole:
            return index.column() == column_channel || index.column() == column_tags
                       ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                       : QVariant();
        case SourceStateRole:
            return static_cast<int>(row.source);
    }
    return {};
}

QVariant TagListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Vertical headers and roles other than display fall back to the base class's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
        case column_name:
            return tr("Tag list");
        case column_channel:
            return tr("Channel");
        case column_segment:
            return tr("Segment");
        case column_tags:
            return tr("Tags");
        case column_source:
            return tr("Source file");
        case column_state:
            return tr("Source");
    }
    return {};
}

}  // namespace taghost
