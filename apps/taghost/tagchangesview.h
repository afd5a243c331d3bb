#pragma once

// The "Tag Changes" pane: what the last update changed in each list's tags, one row per change (list,
// kind, tag, before, after), filtered by kind, copied as text (Ctrl+C or Copy) or saved as CSV. Its
// texts follow the session's language.

#include <QWidget>

#include <vector>

#include "apps/hostsession/tagchanges.h"

class QComboBox;
class QTableView;

namespace taghost {

class TagChangesModel;

class TagChangesView : public QWidget {
    Q_OBJECT
public:
    explicit TagChangesView(QWidget* parent = nullptr);
    ~TagChangesView() override;

    void SetRows(std::vector<hostsession::TagChangeRow> rows);
    // The rows the filter lets through, in order.
    std::vector<hostsession::TagChangeRow> VisibleRows() const;
    // Shows one kind (1 to 6) or all (0).
    void ShowKind(int kind);
    // The visible rows as text on the clipboard.
    void CopyRows();
    // Writes the visible rows as CSV; false (after saying why) when the file could not be written.
    bool SaveCsv(const QString& file);

private:
    void OnSaveAs();

    TagChangesModel* model_ = nullptr;
    QComboBox* filter_ = nullptr;
    QTableView* table_ = nullptr;
};

}  // namespace taghost
