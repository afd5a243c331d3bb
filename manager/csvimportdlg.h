#pragma once

#include <optional>
#include <string>

#include "dialogbase/vudodolangcustdialog.h"
#include "registry/taglistinfotable.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vxcore {
class VxPlcIF;
}

namespace devodi2 {

// The import dialog's controls, by the controlId each carries.
namespace csvimport_ids {
enum ControlId : int {
    id_ok = 1,
    id_cancel = 2,
    id_browse = 1002,
    id_route = 1005,
    id_channel = 1007,
    id_path = 1008,
    id_segment = 1009,
    id_name = 1010,
    id_plc_caption = 1020,
    id_name_label = 21584,
    id_channel_label = 21585,
    id_segment_label = 21586,
    id_path_label = 21587,
};
}  // namespace csvimport_ids

class PathToolTip;

// The tag source import dialog (template 28469): names a tag list, picks its source file, channel
// and segment, checks them and writes the list into the tag manager's working copy. editIndex -1
// adds a list; any other index changes that list of the working copy.
class CCsvImportDlg : public CVudOdoLangCustDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 28469;

    CCsvImportDlg(TagListInfoTable& workingCopy, int editIndex, QWidget* owner);
    ~CCsvImportDlg() override;

    // After OK: the index in the working copy of the list the dialog wrote.
    std::optional<int> CommittedIndex() const { return committedIndex_; }
    const PathToolTip& PathTip() const { return *pathTip_; }

    // Validates the entries and writes them into the working copy; stays open on a rejection.
    void accept() override;

protected:
    bool OnInitDialog() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int SelectedChannel() const;
    vxcore::VxPlcIF* SelectedPlc() const;
    void ShowSegment(const std::wstring& segment);
    void UpdatePlcCaption();
    // Enables OK and says in the hint line what stands in the way.
    void UpdateOkButton();
    void UpdatePathTip();
    void ApplyDefaultName();
    void PathEditLostFocus();
    void Browse();
    void EditRoute();

    TagListInfoTable& workingCopy_;
    int editIndex_;
    std::wstring lastSegment_;
    std::optional<int> committedIndex_;

    QLineEdit* name_ = nullptr;
    QLineEdit* path_ = nullptr;
    QComboBox* channel_ = nullptr;
    QLineEdit* segment_ = nullptr;
    QLabel* plcCaption_ = nullptr;
    QLabel* hint_ = nullptr;
    QPushButton* browse_ = nullptr;
    QPushButton* route_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    PathToolTip* pathTip_ = nullptr;
};

}  // namespace devodi2
