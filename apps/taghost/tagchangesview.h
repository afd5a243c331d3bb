#pragma once

// The "Tag Changes" pane: what the updates changed in each list's tags, one row per change (list,
// kind, tag, before, after, time of the update), earlier updates kept below the latest until Clear,
// filtered by kind, copied as text (Ctrl+C or Copy) or saved as CSV. Values read one way: empty ones
// marked, line breaks and backslashes escaped. Its texts follow the session's language.

#include <QDateTime>
#include <QWidget>

#include <functional>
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

    // Where Save as CSV proposes to write: the project's folder, and its name for the file's.
    struct SavePlace {
        QString folder;
        QString projectName;
    };

    // The changes of one update at `when`, shown first; earlier ones stay below it.
    void AddRefresh(const QDateTime& when, std::vector<hostsession::TagChangeRow> rows);
    // Only these rows, as one update now (what AddRefresh after Clear does).
    void SetRows(std::vector<hostsession::TagChangeRow> rows);
    // Forgets every update shown.
    void Clear();
    void SetSavePlace(std::function<SavePlace()> place);
    // The file Save as CSV proposes: "<project> tag changes <date> <time>.csv" in the project's folder.
    QString ProposedCsvFile(const QDateTime& now) const;
    // Shows one kind (1 to 6) or all (0).
    void ShowKind(int kind);
    // The visible rows as text on the clipboard.
    void CopyRows();
    // Writes the visible rows as CSV; false (after saying why) when the file could not be written.
    bool SaveCsv(const QString& file);

signals:
    // The CSV was written (the window says so in its status bar and log): the file, the rows.
    void csvSaved(const QString& file, int rows);

private:
    void OnSaveAs();

    TagChangesModel* model_ = nullptr;
    QComboBox* filter_ = nullptr;
    QTableView* table_ = nullptr;
    std::function<SavePlace()> savePlace_;
};

}  // namespace taghost
