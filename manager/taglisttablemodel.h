#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include <vector>

#include "manager/tagmanagerrow.h"

namespace devodi2 {

// The tag manager's list as a model: one row per TagManagerRow, four columns, texts built on demand
// from the rows it is shown. The rows belong to the tag manager; Reset is called after every rebuild.
class TagListTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Role {
        role_changed = Qt::UserRole + 1,  // bool: the row is drawn in red
        role_list_index,                  // int: the row's record in the working copy
    };

    TagListTableModel(const std::vector<TagManagerRow>& rows, QStringList headings,
                      QObject* parent = nullptr);

    // The rows were rebuilt: the view forgets its rows and asks again.
    void Reset();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    const std::vector<TagManagerRow>& rows_;
    QStringList headings_;
};

}  // namespace devodi2
