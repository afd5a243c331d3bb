#pragma once

// The tag lists of the library as a table: name, channel, segment, tag count, the state of the
// source with its reason, and the source file. Rows whose source is not current are drawn in red;
// every cell's whole text (and the reason of a state) shows as its tooltip, so cut text can be read.

#include <QAbstractTableModel>

#include <vector>

#include "apps/taghost/taglistrows.h"

namespace taghost {

class HostListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        column_name,
        column_channel,
        column_segment,
        column_tags,
        column_state,
        column_reason,
        column_source,
        column_count
    };
    enum Role { SourceStateRole = Qt::UserRole + 1 };

    using QAbstractTableModel::QAbstractTableModel;

    // Reads the rows again from the library.
    void Reload(const hostsession::LoadOutcomes& outcomes);
    const std::vector<TagListRow>& Rows() const { return rows_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QVariant Text(const TagListRow& row, int column) const;

    std::vector<TagListRow> rows_;
};

}  // namespace taghost
