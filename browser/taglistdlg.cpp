#include "browser/taglistdlg.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QTreeWidget>

#include <algorithm>

#include "browser/arrayelementcursor.h"
#include "browser/bitnumbercheck.h"
#include "browser/browserplacement.h"
#include "browser/dialogbaseunits.h"
#include "browser/emptygridtext.h"
#include "browser/resizeanchors.h"
#include "browser/tagfilter.h"
#include "browser/taglistgrid.h"
#include "browser/tagtree.h"
#include "browser/typinglimit.h"
#include "browser/updowncontrol.h"
#include "devodi2/devodi2.h"
#include "manager/foundation/controlid.h"
#include "manager/foundation/hostmessage.h"
#include "manager/foundation/langtext.h"
#include "manager/foundation/uiguard.h"

namespace devodi2 {
namespace {

enum ControlId {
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
    id_grid = 9649,
};

enum Message {
    msg_no_match = 94025,
    msg_bit_out_of_range = 94027,
    msg_bit_not_digits = 94028,
    msg_arrays_cut = 94037,
    msg_tags_cut = 94038,
};

// The wait cursor for the life of a scope, taken down however the scope ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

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

// Where the template's controls go, in dialog units, with their anchors.

struct ControlLayout {
    int id;
    int x, y, width, height;
    unsigned anchor;
};

constexpr ControlLayout kLayout[] = {
    {id_search_column_label, 3, 3, 50, 15, 0},
    {id_search_column, 55, 3, 65, 120, 0},
    {id_search_text_label, 125, 3, 55, 15, 0},
    {id_search_text, 183, 3, 45, 15, anchor_right_edge},
    {id_search, 230, 3, 58, 15, anchor_move_right},
    {id_bit_label, 7, 175, 46, 15, anchor_move_down},
    {id_bit_number, 56, 172, 26, 15, anchor_move_down},
    {id_bit_spin, 80, 172, 12, 15, anchor_move_down},
    {id_alternate_close, 7, 195, 180, 15, anchor_move_down},
    {id_ok, 205, 195, 50, 15, anchor_move_right | anchor_move_down},
    {id_cancel, 260, 195, 50, 15, anchor_move_right | anchor_move_down},
};

// The grid starts over the client area less these pixels; the splitter then places it.
constexpr int kGridTopMargin = 35;
constexpr int kGridBottomMargin = 50;
// The split area is the client area less these dialog units.
constexpr int kSplitTopMargin = 21;
constexpr int kSplitBottomMargin = 50;
constexpr int kSearchTextLimit = 120;
constexpr int kBitTextLimit = 2;

template <typename Control>
Control* Make(QWidget* parent, int id) {
    auto* control = new Control(parent);
    SetControlId(control, id);
    return control;
}

QPushButton* MakeButton(QWidget* parent, int id) {
    auto* button = Make<QPushButton>(parent, id);
    button->setAutoDefault(false);
    return button;
}

QRect ToQRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

bool IsEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

CTagListDlg::CTagListDlg(QWidget* parent, QWidget* helpWindow, int channel, int dataType)
    : CSplitDialog(parent), channel_(channel), dataType_(dataType) {
    SetHelpContext(kHelpContextTagBrowser);
    SetHelpWindow(helpWindow);

    searchColumnLabel_ = Make<QLabel>(this, id_search_column_label);
    searchColumns_ = Make<QComboBox>(this, id_search_column);
    searchLabel_ = Make<QLabel>(this, id_search_text_label);
    searchBox_ = Make<QLineEdit>(this, id_search_text);
    searchButton_ = MakeButton(this, id_search);
    tree_ = Make<QTreeWidget>(this, id_tree);
    bitLabel_ = Make<QLabel>(this, id_bit_label);
    bitEdit_ = Make<QLineEdit>(this, id_bit_number);
    bitSpin_ = Make<UpDownControl>(this, id_bit_spin);
    alternateButton_ = MakeButton(this, id_alternate_close);
    ok_ = MakeButton(this, id_ok);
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
    connect(searchBox_, &QLineEdit::textChanged, this,
            [this](const QString& text) { searchButton_->setEnabled(!text.isEmpty()); });
    connect(searchButton_, &QPushButton::clicked, this, Guarded(this, [this] { Search(); }));
    connect(alternateButton_, &QPushButton::clicked, this, Guarded(this, [this] { OnAlternateClose(); }));
    connect(ok_, &QPushButton::clicked, this, Guarded(this, [this] { OnOK(); }));
    connect(cancel_, &QPushButton::clicked, this, &CTagListDlg::reject);
    connect(grid_, &CTagListGrid::rowOrSelectionChanged, this,
            Guarded(this, [this] { UpdateCommandStates(); }));
    connect(grid_, &CTagListGrid::tagRowClicked, this, Guarded(this, [this] { OnTagRowClicked(); }));
    connect(grid_, &CTagListGrid::columnVisibilityChanged, this,
            Guarded(this, [this] { RebuildSearchColumns(); }));
    connect(grid_, &CTagListGrid::operationFailed, this,
            [this](const QString& what) { ShowFailure(this, LangText(kMessageActionFailed).arg(what)); });

    // Esc and Enter, double-clicks and the bit field's focus are seen before any control acts on them.
    qApp->installEventFilter(this);
}

CTagListDlg::~CTagListDlg() {
    qApp->removeEventFilter(this);
}

bool CTagListDlg::OnInitDialog() {
    const bool result = CSplitDialog::OnInitDialog();
    ApplyDialogTextTable(this, kDialogTexts);

    const DialogBaseUnits units = DialogBaseUnitsOf(font());
    const PixelRect client =
        DialogRectToPixels(0, 0, CTagListDlg::kTemplateWidth, CTagListDlg::kTemplateHeight, units);
    resize(client.Width(), client.Height());

    bitValue_ = BitNumberShown(choice_.bitResult);
    searchBox_->setMaxLength(kSearchTextLimit);
    setSizeGripEnabled(true);

    const QRect gridRect(0, kGridTopMargin, width(), height() - kGridTopMargin - kGridBottomMargin);
    if (!grid_->Create(gridRect, this)) {
        QMetaObject::invokeMethod(
            this, [this] { done(-1); }, Qt::QueuedConnection);
        return result;
    }
    gridCreated_ = true;
    QWidget* gridWindow = &grid_->Grid();

    SplitNode& root = CreateRootSplit();
    SetWindowPane(root.panes[0], tree_, 1, 10);
    SetWindowPane(root.panes[1], gridWindow, 1, 10);
    tree_->setGeometry(0, 0, 160, 10);
    SetSplitMargins(DialogUnitsToPixelsY(kSplitTopMargin, units),
                    DialogUnitsToPixelsY(kSplitBottomMargin, units));
    LayoutRoot();

    PlaceControlsFromLayout();
    initialClientSize_ = size();
    UpdateMinimumSize();

    alternateClose_ = 0;
    bitSpin_->SetRange(0, 15);
    lastGoodBit_ = bitValue_;
    ShowBitValue();
    new TypingLimit(bitEdit_, kBitTextLimit);
    setTabOrder(tree_, gridWindow);

    for (const int code : AcceptedTypeCodes(dataType_)) grid_->AddAcceptedType(code);

    // A failure here is told and the dialog opens with what it has.
    RunGuarded(this, [this] {
        RestorePlacement();
        BuildListTree();
        grid_->SetUpColumns();
        grid_->ResetToHeading();
        RebuildSearchColumns();
    });
    searchButton_->setEnabled(!searchBox_->text().isEmpty());
    if (gridCreated_) grid_->Grid().SetEmptyText(NoListChosenText(tree_->topLevelItemCount() == 0));
    RunGuarded(this, [this] { RestorePreviousChoice(); });
    RunGuarded(this, [this] { UpdateCommandStates(); });

    // Without a caption of the caller's the dialog keeps its own, from the catalog.
    if (!caption_.empty()) setWindowTitle(QString::fromStdWString(caption_));
    bitEdit_->setAttribute(Qt::WA_InputMethodEnabled, false);
    initialised_ = true;
    return result;
}

void CTagListDlg::PlaceControlsFromLayout() {
    const DialogBaseUnits units = DialogBaseUnitsOf(font());
    anchors_.clear();
    for (const ControlLayout& entry : kLayout) {
        auto* control = FindControl(this, entry.id);
        if (control == nullptr) continue;
        PixelRect rect = DialogRectToPixels(entry.x, entry.y, entry.width, entry.height, units);
        // A combo box's layout height includes its drop-down list; the field keeps its own height.
        if (qobject_cast<QComboBox*>(control) != nullptr) {
            rect.bottom = rect.top + std::min(rect.Height(), control->sizeHint().height());
        }
        control->setGeometry(ToQRect(rect));
        if (entry.anchor != 0) anchors_.push_back({control, entry.anchor, rect});
    }
}

void CTagListDlg::ApplyAnchors() {
    if (initialClientSize_.isEmpty()) return;
    const int dx = width() - initialClientSize_.width();
    const int dy = height() - initialClientSize_.height();
    const bool visible = isVisible();
    if (visible) setUpdatesEnabled(false);
    for (const Anchor& anchor : anchors_) {
        anchor.control->setGeometry(ToQRect(AnchoredRect(anchor.rect, anchor.flags, dx, dy)));
        if ((anchor.flags & anchor_invalidate) != 0) anchor.control->update();
    }
    if (visible) {
        setUpdatesEnabled(true);
        update();
    }
}

void CTagListDlg::resizeEvent(QResizeEvent* event) {
    RunGuarded(this, [this] {
        if (gridCreated_) grid_->Grid().SetRedraw(false);
        if (!isMinimized()) ApplyAnchors();
        if (gridCreated_) grid_->Grid().SetRedraw(true);
    });
    CSplitDialog::resizeEvent(event);
}

QSize CTagListDlg::MinimumDialogSize() const {
    QSize minimum = initialClientSize_.isValid() ? initialClientSize_ : QSize(0, 0);
    const TrackSize track = MinTrack();
    if (track.width >= 0) minimum.setWidth(std::max(minimum.width(), track.width));
    if (track.height >= 0) minimum.setHeight(std::max(minimum.height(), track.height));
    return minimum;
}

void CTagListDlg::RestorePlacement() {
    const TagBrowserPlacement& placement = RememberedBrowserPlacement();
    resize(placement.width, placement.height);
    // A hidden dialog gets its resize event only when it shows; lay it out now.
    ApplyAnchors();
    LayoutSplitArea();

    QRect over;
    if (QWidget* owner = parentWidget()) {
        over = owner->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    }
    if (over.isValid()) move(over.center() - QPoint(width() / 2, height() / 2));
    if (placement.maximized != 0) setWindowState(windowState() | Qt::WindowMaximized);

    for (int column = 0; column < 3; ++column) {
        grid_->SetColumnWidthAt(column, placement.columnWidths[static_cast<std::size_t>(column)]);
        grid_->SetColumnHiddenAt(column, placement.columnHidden[static_cast<std::size_t>(column)] != 0);
    }
    SetSplitPosition(placement.splitterPosition);
}

void CTagListDlg::SavePlacement() {
    TagBrowserPlacement& placement = RememberedBrowserPlacement();
    const bool maximized = isMaximized();
    const QSize normal = maximized && normalGeometry().isValid() ? normalGeometry().size() : size();
    placement.width = normal.width();
    placement.height = normal.height();
    placement.maximized = maximized ? 1 : 0;
    if (gridCreated_) {
        for (int column = 0; column < 3; ++column) {
            placement.columnWidths[static_cast<std::size_t>(column)] = grid_->ColumnWidthAt(column);
            placement.columnHidden[static_cast<std::size_t>(column)] = grid_->ColumnHiddenAt(column) ? 1 : 0;
        }
    }
    if (Root() != nullptr) placement.splitterPosition = Root()->PaneExtent();
}

void CTagListDlg::done(int result) {
    // The field loses the focus while the dialog closes; that is no reason to check it.
    closing_ = true;
    if (initialised_) RunGuarded(this, [this] { SavePlacement(); });
    CSplitDialog::done(result);
}

void CTagListDlg::BuildListTree() {
    for (const TagTreeEntry& entry : TagTreeEntries(channel_)) {
        auto* item = new QTreeWidgetItem(tree_);
        item->setText(0, QString::fromStdWString(entry.name));
        item->setData(0, Qt::UserRole, static_cast<int>(entry.listIndex));
    }
}

QTreeWidgetItem* CTagListDlg::TreeItemOfList(std::uint32_t listIndex) const {
    for (int i = 0; i < tree_->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = tree_->topLevelItem(i);
        if (item->data(0, Qt::UserRole).toInt() == static_cast<int>(listIndex)) return item;
    }
    return nullptr;
}

int CTagListDlg::SelectedListIndex() const {
    const QTreeWidgetItem* item = tree_->currentItem();
    if (item == nullptr || !item->isSelected()) return -1;
    bool ok = false;
    const int index = item->data(0, Qt::UserRole).toInt(&ok);
    return ok ? index : -1;
}

void CTagListDlg::FillGridWithList(QTreeWidgetItem* item) {
    if (item == nullptr) return;
    const int listIndex = item->data(0, Qt::UserRole).toInt();
    TagRowPlan plan;
    const bool filled = RunGuarded(this, [&] {
        const WaitCursor wait;
        plan = grid_->ShowList(static_cast<std::uint32_t>(listIndex));
    });
    if (!filled) {
        // No half-made rows stay behind, and nothing can be confirmed.
        grid_->Empty();
        try {
            grid_->Grid().SetEmptyText(ListNotShownText());
        } catch (...) {
            // No control left to say it in; the failure itself was told.
        }
        bitEdit_->setEnabled(false);
        bitSpin_->setEnabled(false);
        bitLabel_->setEnabled(false);
        ok_->setEnabled(false);
        return;
    }
    RunGuarded(this, [&] {
        gridctl::GridControl& grid = grid_->Grid();
        const bool empty = grid.GetRowCount() <= grid.GetFixedRowCount();
        grid.SetEmptyText(empty ? EmptyListText(static_cast<std::uint32_t>(listIndex), grid_->acceptedTypes)
                                : QString());
    });
    RunGuarded(this, [this] { UpdateCommandStates(); });
    if (!plan.Complete()) ShowPartialListMessage(plan);
}

void CTagListDlg::ShowPartialListMessage(const TagRowPlan& plan) {
    QString text = plan.shownTags < plan.tagCount
                       ? LangText(msg_tags_cut)
                             .arg(static_cast<qulonglong>(plan.shownTags))
                             .arg(static_cast<qulonglong>(plan.tagCount))
                             .arg(static_cast<qlonglong>(plan.expansionLimit))
                       : LangText(msg_arrays_cut).arg(static_cast<qlonglong>(plan.expansionLimit));
    QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
    box.exec();
}

void CTagListDlg::RebuildSearchColumns() {
    searchColumns_->setUpdatesEnabled(false);
    searchColumns_->clear();
    for (const SearchColumnEntry& entry : grid_->SearchColumnEntries()) {
        searchColumns_->addItem(QString::fromStdWString(entry.text), entry.mode);
    }
    searchColumns_->setCurrentIndex(0);
    searchColumns_->setUpdatesEnabled(true);
}

void CTagListDlg::RestorePreviousChoice() {
    if (const auto found = FindPreviousChoice(choice_.segment, choice_.baseName)) {
        QTreeWidgetItem* item = TreeItemOfList(found->listIndex);
        if (item == nullptr) return;  // a list of another channel: nothing is selected
        tree_->setCurrentItem(item);
        grid_->SelectTag(static_cast<int>(found->tagIndex),
                         ElementFromSubscripts(found->tag.dimensions, choice_.subscripts));
        return;
    }
    if (QTreeWidgetItem* first = TreeItemOfList(0)) tree_->setCurrentItem(first);
}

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

void CTagListDlg::ShowBitValue() {
    bitEdit_->setText(QString::number(bitValue_));
}

int CTagListDlg::CheckBitNumber() {
    if (!bitEdit_->isEnabled()) return bitnumber_valid;
    const BitNumberCheck check = CheckBitNumberText(bitEdit_->text().toStdWString());
    if (check.error == bitnumber_valid) {
        bitValue_ = check.value;
        lastGoodBit_ = bitValue_;
        return bitnumber_valid;
    }
    // The message box takes the focus from the field; that is no reason to check it again.
    checkingBit_ = true;
    ShowMessage(check.error == bitnumber_not_digits ? msg_bit_not_digits : msg_bit_out_of_range);
    bitValue_ = lastGoodBit_;
    ShowBitValue();
    bitEdit_->setFocus();
    bitEdit_->selectAll();
    checkingBit_ = false;
    return check.error;
}

void CTagListDlg::ShowMessage(int messageNumber) {
    QMessageBox box(QMessageBox::Information, windowTitle(), LangText(messageNumber), QMessageBox::Ok, this);
    box.exec();
}

void CTagListDlg::Search() {
    const QString text = searchBox_->text();
    if (text.isEmpty()) return;
    const QVariant item = searchColumns_->currentData();
    const int mode = searchColumns_->currentIndex() >= 0 && item.isValid() ? item.toInt() : -1;
    if (grid_->FindText(mode, text.toStdWString().c_str()) == 0) ShowMessage(msg_no_match);
}

void CTagListDlg::OnTagRowClicked() {
    if (!pendingDoubleClick_) return;
    pendingDoubleClick_ = false;
    if (ok_->isEnabled()) OnOK();
}

void CTagListDlg::OnOK() {
    lastGoodBit_ = bitValue_;
    if (CheckBitNumber() != bitnumber_valid) {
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
    choice_.bitResult = TakesBitNumber(tag.dataType, dataType_) ? bitValue_ : std::int16_t{-1};
    done(QDialog::Accepted);
}

void CTagListDlg::OnAlternateClose() {
    alternateClose_ = 1;
    if (grid_->HasSelectedTag()) {
        OnOK();
    } else {
        reject();
    }
}

bool CTagListDlg::IsInsideDialog(QObject* object) const {
    // The dialog's own window only: a message box it opens is a window of its own.
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && widget->window() == this;
}

bool CTagListDlg::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    RunGuarded(this, [&] { handled = FilterEvent(watched, event); });
    return handled || CSplitDialog::eventFilter(watched, event);
}

bool CTagListDlg::FilterEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (!IsInsideDialog(watched)) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                keyEscOrEnter_ = true;
            } else if (IsEnterKey(key)) {
                if (watched == searchBox_) {
                    RunGuarded(this, [this] { Search(); });
                    return true;
                }
                keyEscOrEnter_ = true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // A single click starts afresh: a double-click elsewhere earlier confirms nothing.
            if (IsInsideDialog(watched)) pendingDoubleClick_ = false;
            break;
        case QEvent::MouseButtonDblClick:
            if (IsInsideDialog(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pendingDoubleClick_ = true;
            }
            break;
        case QEvent::FocusOut:
            if (watched == bitEdit_ && !keyEscOrEnter_ && !checkingBit_ && !closing_ && initialised_) {
                CheckBitNumber();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace devodi2
