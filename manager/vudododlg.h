#pragma once

#include <optional>

#include "dialogbase/vudodolangcustdialog.h"
#include "manager/tagmanagersession.h"

class QLabel;
class QPushButton;
class QTreeView;

namespace devodi2 {

// The tag manager's controls, by the controlId each carries.
namespace tagmanager_ids {
enum ControlId : int {
    id_ok = 1,
    id_cancel = 2,
    id_list = 100,
    id_edit = 1001,
    id_add = 1004,
    id_delete = 1006,
    id_delete_all = 1019,
    id_list_caption = 34920,
};
}  // namespace tagmanager_ids

class TagListTableModel;

// The tag manager (template 28471): the tag lists of a private working copy of the table, with Add,
// Edit, Delete and Delete all. OK commits the copy to the table; Cancel forgets it.
class CVudOdoDlg : public CVudOdoLangCustDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 28471;

    explicit CVudOdoDlg(QWidget* owner = nullptr);
    ~CVudOdoDlg() override;

    const TagManagerSession& Session() const { return session_; }

    // Commits the working copy and closes with OK.
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void AddList();
    void EditList();
    void DeleteList();
    void DeleteAllLists();

    // Shows the rebuilt rows, selects a row (or none) and updates the command states.
    void ShowRows(std::optional<int> selectRow);
    std::optional<int> SelectedRow() const;
    void UpdateCommandStates();
    // Runs the import dialog on the working copy; the index of the list it wrote, or none on Cancel.
    std::optional<int> RunImportDialog(int editIndex, int helpContext);
    // A warning box with Yes and No; detail goes under the question.
    bool AskYesNo(int messageNumber, bool yesIsDefault, const QString& detail = {});

    TagManagerSession session_;
    QTreeView* list_ = nullptr;
    TagListTableModel* model_ = nullptr;
    QLabel* caption_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* edit_ = nullptr;
    QPushButton* delete_ = nullptr;
    QPushButton* deleteAll_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};

}  // namespace devodi2
