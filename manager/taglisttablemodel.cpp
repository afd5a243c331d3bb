/*
 * Exposes the tag manager's row vector to a Qt view without copying it. The model holds only a
 * reference to rows owned elsewhere, so that vector must outlive the model. Reset must follow each
 * rebuild, because the view caches row counts and indexes.
 */
#include "manager/taglisttablemodel.h"

#include <QColor>

#include "manager/rowcolours.h"

namespace devodi2 {

namespace {
constexpr int kColumnCount = 4;
}

TagListTableModel::TagListTableModel(const std::vector<TagManagerRow>& rows, QStringList headings,
                                     QObject* parent)
    : QAbstractTableModel(parent), rows_(rows), headings_(std::move(headings)) {}

void TagListTableModel::Reset() {
    // An empty begin/end pair is enough here: the vector has already changed, and the pair makes
    // attached views drop their indexes and selection and query again.
    beginResetModel();
    endResetModel();
}

int TagListTableModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int TagListTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant TagListTableModel::data(const QModelIndex& index, int role) const {
    // Rejects indexes from another model or with a parent, so the vector and the column array are
    // only indexed within range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const TagManagerRow& row = rows_[static_cast<std::size_t>(index.row())];
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdWString(row.columnText[static_cast<std::size_t>(index.column())]);
        case Qt::ForegroundRole:
            // Unchanged rows get an empty variant, so the view's default text colour applies.
            return row.changed
                       ? QVariant(QColor(kChangedRowRed.red, kChangedRowRed.green, kChangedRowRed.blue))
                       : QVariant();
        case role_changed:
            return row.changed;
        case role_list_index:
            return row.listIndex;
        default:
            return {};
    }
}

QVariant TagListTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= headings_.size()) {
        return {};
    }
    return headings_[section];
}

Qt::ItemFlags TagListTableModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace devodi2
