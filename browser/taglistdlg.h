#pragma once

// The tag browser (template 28470): the tag lists of one channel in a tree on the left, the tags of
// the selected list in the grid on the right with a movable bar between them, a search row above,
// the bit-number field and the commands below. It hands back one tag, array element or INT bit.
// The dialog's parts live in files of their own: taglistdlglayout.cpp (the template's layout and
// anchors), taglistdlgplacement.cpp (the placement kept for the next browser), taglistdlgtree.cpp
// (the list tree and the grid it fills), taglistdlgbitfield.cpp (the bit field's check) and
// taglistdlgevents.cpp (the application-wide event filter).

#include <QRect>
#include <QSize>

#include <cstdint>
#include <string>
#include <vector>

#include "browser/splitdialog.h"
#include "browser/tagdialogchoice.h"
#include "browser/tagrowplan.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace devodi2 {

// The tag browser's controls, by the controlId each carries; the grid's is CTagListGrid::kControlId.
namespace tagbrowser_ids {
enum ControlId : int {
    id_ok = 1,
    id_cancel = 2,
    id_search = 1003,
    id_bit_number = 1011,
    id_search_text = 1012,
    id_search_text_label = 1013,
    id_search_column = 1014,
    id_search_column_label = 1015,
    id_bit_spin = 1016,
    id_bit_label = 1017,
    id_tree = 1018,
    id_alternate_close = 1021,
};
}  // namespace tagbrowser_ids

class CTagListGrid;
class UpDownControl;

class CTagListDlg : public CSplitDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 28470;
    // The template's client size in dialog units.
    static constexpr int kTemplateWidth = 316;
    static constexpr int kTemplateHeight = 216;

    // The browser over the lists of channel for a data-type selector. helpWindow receives F1 help.
    CTagListDlg(QWidget* parent, QWidget* helpWindow, int channel, int dataType);
    ~CTagListDlg() override;

    void SetCaption(const std::wstring& caption) { caption_ = caption; }
    // The previous choice to select again, and the bit number to show.
    void SetChoice(TagDialogChoice choice) { choice_ = std::move(choice); }
    // The confirmed choice (after the dialog ended with OK).
    const TagDialogChoice& Choice() const { return choice_; }
    // 1 once the "select and continue" button was clicked.
    int AlternateClose() const { return alternateClose_; }

    CTagListGrid& Grid() const { return *grid_; }

    void done(int result) override;

protected:
    bool OnInitDialog() override;
    QSize MinimumDialogSize() const override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The dialog at the template's size, before the controls are placed.
    void ResizeToTemplate();
    // Where the grid is created; the splitter places it afterwards.
    QRect InitialGridRect() const;
    // The split area, the template's controls and their anchors; the minimum size.
    void LayOutControls();
    void PlaceControlsFromLayout();
    void ApplyAnchors();
    void RestorePlacement();
    void SavePlacement();
    void BuildListTree();
    void RebuildSearchColumns();
    void RestorePreviousChoice();
    QTreeWidgetItem* TreeItemOfList(std::uint32_t listIndex) const;
    // The list index of the tree's selected item, or -1.
    int SelectedListIndex() const;

    void FillGridWithList(QTreeWidgetItem* item);
    void UpdateCommandStates();
    // 0 when the bit number is valid; otherwise tells the user, brings the last good value back
    // and returns the error.
    int CheckBitNumber();
    void ShowBitValue();
    void Search();
    void OnTagRowClicked();
    void OnOK();
    void OnAlternateClose();
    bool IsInsideDialog(QObject* object) const;
    // The dialog's own part of eventFilter; true when it took the event.
    bool FilterEvent(QObject* watched, QEvent* event);
    // Tells the user that the list shown is only a part of it.
    void ShowPartialListMessage(const TagRowPlan& plan);

    // In and out.
    std::wstring caption_;
    int alternateClose_ = 0;
    int channel_;
    int dataType_;
    TagDialogChoice choice_;
    std::int16_t bitValue_ = 0;
    std::int16_t lastGoodBit_ = 0;
    bool keyEscOrEnter_ = false;
    bool pendingDoubleClick_ = false;
    bool checkingBit_ = false;
    bool closing_ = false;

    // Controls.
    QLabel* searchColumnLabel_ = nullptr;
    QComboBox* searchColumns_ = nullptr;
    QLabel* searchLabel_ = nullptr;
    QLineEdit* searchBox_ = nullptr;
    QPushButton* searchButton_ = nullptr;
    QTreeWidget* tree_ = nullptr;
    CTagListGrid* grid_ = nullptr;
    QLabel* bitLabel_ = nullptr;
    QLineEdit* bitEdit_ = nullptr;
    UpDownControl* bitSpin_ = nullptr;
    QPushButton* alternateButton_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;

    // Sizes recorded when the dialog initialised; the anchors work from them.
    struct Anchor {
        QWidget* control;
        unsigned flags;
        PixelRect rect;
    };
    std::vector<Anchor> anchors_;
    QSize initialClientSize_;
    bool initialised_ = false;
    bool gridCreated_ = false;
};

}  // namespace devodi2
