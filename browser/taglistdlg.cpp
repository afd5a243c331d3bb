// The tag browser's dialog: its controls and what they are connected to, the start (OnInitDialog),
// the search row and the commands (OK, "select and continue", Cancel) with what enables them.

#include "browser/taglistdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTreeWidget>

#include "browser/arrayelementcursor.h"
#include "browser/bitnumbercheck.h"
#include "browser/emptygridtext.h"
#include "browser/tagfilter.h"
#include "browser/taglistgrid.h"
#include "browser/typinglimit.h"
#include "browser/updowncontrol.h"
#include "devodi2/devodi2.h"
#include "dialogbase/controlid.h"
#include "dialogbase/hostmessage.h"
#include "dialogbase/langtext.h"
#include "dialogbase/uiguard.h"

namespace devodi2 {
namespace {

using namespace tagbrowser_ids;

// Text number of the message that Search shows when FindText reports no match at all.
constexpr int kMessageNoMatch = 94025;

// Each row pairs a control id, or the dialog's own template id, with a text number;
// ApplyDialogTextTable reads the table once the base OnInitDialog has run.
constexpr int kDialogTexts[][2] = {
    {CTagListDlg::kTemplateId, 51183617},
    {id_search_column_label, 51183618},
    {id_search_text_label, 51183619},
    {id_search, 51183620},
    {id_tree, 51183621},
    {id_bit_label, 51183622},
    {id_alternate_close, 51183623},
    {id_ok, 393217000},
    {id_cancel, 393217001},
};

constexpr int kSearchTextLimit = 120;
// Two characters cover every bit number in the spin range 0 to 15 that OnInitDialog sets.
constexpr int kBitTextLimit = 2;

}  // namespace

// Each control is made with its id so that FindControl in PlaceControlsFromLayout can find it.
// grid_ holds no grid control until Create runs in OnInitDialog, and a call to Grid() before then
// throws.
CTagListDlg::CTagListDlg(QWidget* parent, QWidget* helpWindow, int channel, int dataType)
    : CSplitDialog(parent), channel_(channel), dataType_(dataType) {
    SetHelpContext(kHelpContextTagBrowser);
    SetHelpWindow(helpWindow);

    searchColumnLabel_ = MakeControl<QLabel>(this, id_search_column_label);
    searchColumns_ = MakeControl<QComboBox>(this, id_search_column);
    searchLabel_ = MakeControl<QLabel>(this, id_search_text_label);
    searchBox_ = MakeControl<QLineEdit>(this, id_search_text);
    searchButton_ = MakeButton(this, id_search);
    tree_ = MakeControl<QTreeWidget>(this, id_tree);
    bitLabel_ = MakeControl<QLabel>(this, id_bit_label);
    bitEdit_ = MakeControl<QLineEdit>(this, id_bit_number);
    bitSpin_ = MakeControl<UpDownControl>(this, id_bit_spin);
    alternateButton_ = MakeButton(this, id_alternate_close);
    ok_ = MakeButton(this, id_ok);
    // As the default button, OK takes Enter; the event filter first runs Search instead when Enter
    // comes from the search box.
    ok_->setDefault(true);
    cancel_ = MakeButton(this, id_cancel);
    grid_ = new CTagListGrid(this);

    searchColumnLabel_->setBuddy(searchColumns_);
    searchLabel_->setBuddy(searchBox_);
    bitLabel_->setBuddy(bitEdit_);
    bitLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    bitSpin_->SetBuddy(bitEdit_);

    tree_->setHeaderHidden(true);
    tree_->setRootIsDecorated(false);
    tree_->setItemsExpandable(false);
    tree_->setUniformRowHeights(true);
    tree_->setSelectionMode(QAbstractItemView::SingleSelection);
    tree_->setColumnCount(1);
    // The keyboard's place shows however the tree got the focus (the style marks it only after Tab).
    tree_->setStyleSheet(QStringLiteral("QTreeWidget:focus { border: 2px solid palette(highlight); }"));

    // Ctrl+F goes to the search box, its text selected for a new search.
    auto* find = new QShortcut(QKeySequence::Find, this);
    connect(find, &QShortcut::activated, this, [this] {
        searchBox_->setFocus(Qt::ShortcutFocusReason);
        searchBox_->selectAll();
    });

    // Every slot runs guarded: a failure stops that action and is told, the dialog stays.
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { FillGridWithList(current); });
    // This slot is unguarded because it only toggles the button; Search also returns at once on
    // empty text.
    connect(searchBox_, &QLineEdit::textChanged, this,
            [this](const QString& text) { searchButton_->setEnabled(!text.isEmpty()); });
    connect(searchButton_, &QPushButton::clicked, this, Guarded(this, [this] { Search(); }));
    connect(alternateButton_, &QPushButton::clicked, this, Guarded(this, [this] { OnAlternateClose(); }));
    connect(ok_, &QPushButton::clicked, this, Guarded(this, [this] { OnOK(); }));
    // Cancel rejects straight away, without the bit-number check that OK runs.
    connect(cancel_, &QPushButton::clicked, this, &CTagListDlg::reject);
    connect(grid_, &CTagListGrid::rowOrSelectionChanged, this,
            Guarded(this, [this] { UpdateCommandStates(); }));
    connect(grid_, &CTagListGrid::tagRowClicked, this, Guarded(this, [this] { OnTagRowClicked(); }));
    connect(grid_, &CTagListGrid::columnVisibilityChanged, this,
            Guarded(this, [this] { RebuildSearchColumns(); }));
    // The grid queues this signal, so the failure is shown only after the control's own handler
    // has returned.
    connect(grid_, &CTagListGrid::operationFailed, this,
            [this](const QString& what) { ShowFailure(this, LangText(kMessageActionFailed).arg(what)); });

    // Esc and Enter, double-clicks and the bit field's focus are seen before any control acts on them.
    qApp->installEventFilter(this);
}

CTagListDlg::~CTagListDlg() {
    // Without this, qApp would keep calling eventFilter on a destroyed dialog.
    qApp->removeEventFilter(this);
}

bool CTagListDlg::OnInitDialog() {
    // The order matters: LayOutControls records initialClientSize_, which ApplyAnchors (called
    // from RestorePlacement) needs to compute offsets.
    const bool result = CSplitDialog::OnInitDialog();
    ApplyDialogTextTable(this, kDialogTexts);

    ResizeToTemplate();

    // The bit number comes from the previous choice passed in through SetChoice.
    bitValue_ = BitNumberShown(choice_.bitResult);
    searchBox_->setMaxLength(kSearchTextLimit);
    setSizeGripEnabled(true);

    // If the grid cannot be created, done(-1) is queued so the dialog ends after OnInitDialog
    // returns, not from inside it.
    if (!grid_->Create(InitialGridRect(), this)) {
        QMetaObject::invokeMethod(
            this, [this] { done(-1); }, Qt::QueuedConnection);
        return result;
    }
    // resizeEvent and SavePlacement touch the grid only once this flag is set.
    gridCreated_ = true;
    LayOutControls();

    // Only a click during this run of the dialog counts as "select and continue".
    alternateClose_ = 0;
    bitSpin_->SetRange(0, 15);
    lastGoodBit_ = bitValue_;
    ShowBitValue();
    new TypingLimit(bitEdit_, kBitTextLimit);
    setTabOrder(tree_, &grid_->Grid());

    // The accepted codes are added before any list fills the grid, and EmptyListText reads the
    // same set.
    for (const int code : AcceptedTypeCodes(dataType_)) grid_->AddAcceptedType(code);

    // A failure here is told and the dialog opens with what it has.
    RunGuarded(this, [this] {
        RestorePlacement();
        BuildListTree();
        grid_->SetUpColumns();
        grid_->ResetToHeading();
        RebuildSearchColumns();
    });
    // textChanged fires only on a change, so the starting state is set here.
    searchButton_->setEnabled(!searchBox_->text().isEmpty());
    // The empty-grid text differs when the channel has no lists in the tree at all.
    if (gridCreated_) grid_->Grid().SetEmptyText(NoListChosenText(tree_->topLevelItemCount() == 0));
    // The two are guarded separately, so a failure while restoring the choice still leaves the
    // commands in a consistent state.
    RunGuarded(this, [this] { RestorePreviousChoice(); });
    RunGuarded(this, [this] { UpdateCommandStates(); });

    // Without a caption of the caller's the dialog keeps its own, from the catalog.
    if (!caption_.empty()) setWindowTitle(QString::fromStdWString(caption_));
    bitEdit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    // From here on, FocusOut checks the bit field and done saves the placement.
    initialised_ = true;
    return result;
}

void CTagListDlg::done(int result) {
    // The field loses the focus while the dialog closes; that is no reason to check it.
    closing_ = true;
    // A dialog ended by a failed grid creation never set initialised_, so it leaves the remembered
    // placement untouched.
    if (initialised_) RunGuarded(this, [this] { SavePlacement(); });
    CSplitDialog::done(result);
}

// This also runs when a column is shown or hidden. Each item carries its search mode as data, and
// the first item is reselected each time.
void CTagListDlg::RebuildSearchColumns() {
    searchColumns_->setUpdatesEnabled(false);
    searchColumns_->clear();
    for (const SearchColumnEntry& entry : grid_->SearchColumnEntries()) {
        searchColumns_->addItem(QString::fromStdWString(entry.text), entry.mode);
    }
    searchColumns_->setCurrentIndex(0);
    searchColumns_->setUpdatesEnabled(true);
}

void CTagListDlg::Search() {
    const QString text = searchBox_->text();
    if (text.isEmpty()) return;
    const QVariant item = searchColumns_->currentData();
    // The mode is -1 when the combo box is empty or the current item carries no data.
    const int mode = searchColumns_->currentIndex() >= 0 && item.isValid() ? item.toInt() : -1;
    if (grid_->FindText(mode, text.toStdWString().c_str()) == 0) Inform(LangText(kMessageNoMatch));
}

// The bit controls are enabled only when the tag lookups both succeed and TakesBitNumber accepts
// the tag's type for the requested data type. OK depends only on a tag being selected.
void CTagListDlg::UpdateCommandStates() {
    bool bitControls = false;
    TagRowRef ref;
    const int listIndex = SelectedListIndex();
    if (grid_->GetSelectedTag(ref) && listIndex >= 0) {
        STTagInfo2 tag;
        STTagListInfo2 list;
        if (GetTagListInfo(static_cast<std::uint32_t>(listIndex), &list) != 0 &&
            GetTagIndexInfo(static_cast<std::uint32_t>(listIndex), static_cast<std::uint32_t>(ref.tagIndex),
                            &tag) != 0) {
            bitControls = TakesBitNumber(tag.dataType, dataType_);
        }
    }
    bitEdit_->setEnabled(bitControls);
    bitSpin_->setEnabled(bitControls);
    bitLabel_->setEnabled(bitControls);
    ok_->setEnabled(grid_->HasSelectedTag());
}

void CTagListDlg::OnTagRowClicked() {
    // pendingDoubleClick_ is set by a left double-click and cleared by any press, so only the
    // click that follows a double-click confirms.
    if (!pendingDoubleClick_) return;
    pendingDoubleClick_ = false;
    if (ok_->isEnabled()) OnOK();
}

void CTagListDlg::OnOK() {
    // If the check fails, the field falls back to the bit value held at this moment.
    lastGoodBit_ = bitValue_;
    if (CheckBitNumber() != bitnumber_valid) {
        // This clears the flag so that the field's next loss of focus checks it again.
        keyEscOrEnter_ = false;
        return;
    }
    TagRowRef ref;
    if (!grid_->GetSelectedTag(ref)) return;
    const int listIndex = SelectedListIndex();
    if (listIndex < 0) return;
    STTagListInfo2 list;
    STTagInfo2 tag;
    if (GetTagListInfo(static_cast<std::uint32_t>(listIndex), &list) == 0 ||
        GetTagIndexInfo(static_cast<std::uint32_t>(listIndex), static_cast<std::uint32_t>(ref.tagIndex),
                        &tag) == 0) {
        return;
    }
    choice_.subscripts = SubscriptsFromElement(tag.dimensions, ref.elementIndex);
    choice_.baseName = tag.name;
    choice_.segment = list.segment;
    // A bit result of -1 means the chosen tag takes no bit number.
    choice_.bitResult = TakesBitNumber(tag.dataType, dataType_) ? bitValue_ : std::int16_t{-1};
    // choice_ is overwritten only here, just before accepting, so Choice() still holds the
    // previous choice after Cancel.
    done(QDialog::Accepted);
}

void CTagListDlg::OnAlternateClose() {
    // The flag stays 1 even if OnOK's check fails and the dialog stays open, or if the dialog is
    // rejected because no tag is selected.
    alternateClose_ = 1;
    if (grid_->HasSelectedTag()) {
        OnOK();
    } else {
        reject();
    }
}

}  // namespace devodi2
