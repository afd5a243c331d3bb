/*
 * Builds the tag manager dialog: a single-selection list of tag lists beside add, edit, delete,
 * delete-all, OK and Cancel buttons. Every edit goes through TagManagerSession. Each handler then
 * calls ShowRows, which resets the model over the session's rows, selects a given row and
 * refreshes which buttons are enabled. The import dialog works on the session's working copy. Only
 * OK commits it to the process-wide table and notifies the host; Cancel leaves that table
 * untouched.
 */
#include "manager/vudododlg.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "dialogbase/controlid.h"
#include "dialogbase/hostmessage.h"
#include "dialogbase/langtext.h"
#include "dialogbase/uiguard.h"
#include "manager/columnwidths.h"
#include "manager/csvimportdlg.h"
#include "manager/taglistline.h"
#include "manager/taglisttablemodel.h"
#include "manager/tagmanagerrowdelegate.h"

namespace devodi2 {
namespace {

using namespace tagmanager_ids;

enum Message {
    msg_missing_source = 94018,
    msg_confirm_delete = 94019,
    msg_confirm_delete_all = 93924,
    msg_selected_list = 97021,
};

// Pairs of a control id and a language message number; ApplyDialogTextTable puts that message's
// text on the control.
constexpr int kDialogTexts[][2] = {
    {CVudOdoDlg::kTemplateId, 51249153},
    {id_add, 51249154},
    {id_edit, 51249155},
    {id_delete, 51249156},
    {id_delete_all, 51249157},
    {id_list_caption, 51249158},
    {id_ok, 393217000},
    {id_cancel, 393217001},
};

// Message numbers of the four column headings, in TagManagerRow's column order.
constexpr int kColumnHeadings[] = {130408, 130409, 130410, 130411};

}  // namespace

CVudOdoDlg::CVudOdoDlg(QWidget* owner)
    : CVudOdoLangCustDialog(kTemplateId, owner),
      session_(GetTagListInfoTable(), LoadLangString(msg_missing_source)) {
    SetHelpContext(kHelpContextTagManager);

    caption_ = new QLabel(this);
    SetControlId(caption_, id_list_caption);

    QStringList headings;
    for (const int message : kColumnHeadings) headings << LangText(message);
    // The model keeps a reference to the session's row vector, so session_ must outlive it.
    model_ = new TagListTableModel(session_.Rows(), headings, this);

    list_ = new QTreeView(this);
    SetControlId(list_, id_list);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setItemDelegate(new TagManagerRowDelegate(list_));
    // Replaces the view's highlight colours with the ones the delegate computes for selected rows.
    list_->setPalette(TagManagerRowDelegate::ReadableSelection(list_->palette()));
    list_->setModel(model_);
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsMovable(false);
    list_->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list_->setMinimumSize(620, 300);
    caption_->setBuddy(list_);

    add_ = MakeButton(this, id_add);
    edit_ = MakeButton(this, id_edit);
    delete_ = MakeButton(this, id_delete);
    deleteAll_ = MakeButton(this, id_delete_all);
    ok_ = MakeButton(this, id_ok);
    ok_->setDefault(true);
    cancel_ = MakeButton(this, id_cancel);

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {add_, edit_, delete_, deleteAll_}) buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);

    auto* body = new QHBoxLayout;
    body->addWidget(list_, 1);
    body->addLayout(buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(caption_);
    layout->addLayout(body);
    // The dialog keeps the size of its contents: it cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Every slot runs guarded: a failure stops that action and is told, the dialog stays.
    connect(add_, &QPushButton::clicked, this, Guarded(this, [this] { AddList(); }));
    connect(edit_, &QPushButton::clicked, this, Guarded(this, [this] { EditList(); }));
    connect(list_, &QAbstractItemView::doubleClicked, this, Guarded(this, [this] { EditList(); }));
    connect(delete_, &QPushButton::clicked, this, Guarded(this, [this] { DeleteList(); }));
    connect(deleteAll_, &QPushButton::clicked, this, Guarded(this, [this] { DeleteAllLists(); }));
    connect(ok_, &QPushButton::clicked, this, Guarded(this, [this] { accept(); }));
    // Cancel is connected without Guarded and goes straight to reject, without any commit.
    connect(cancel_, &QPushButton::clicked, this, &CVudOdoDlg::reject);
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            Guarded(this, [this] { UpdateCommandStates(); }));
}

CVudOdoDlg::~CVudOdoDlg() = default;

bool CVudOdoDlg::OnInitDialog() {
    const bool result = CVudOdoLangCustDialog::OnInitDialog();
    ApplyDialogTextTable(this, kDialogTexts);

    // The columns share the list's client width; the layout settles it before the first showing.
    layout()->activate();
    // The width is read only after activate has laid out the fixed-size dialog, so contentsRect is
    // the list's final client area.
    const auto widths = TagManagerColumnWidths(list_->contentsRect().width());
    for (int column = 0; column < static_cast<int>(widths.size()); ++column) {
        list_->header()->resizeSection(column, widths[static_cast<std::size_t>(column)]);
    }

    // Rows are built only here, after the base initialisation, and shown with no selection.
    session_.RebuildRows();
    ShowRows(std::nullopt);
    return result;
}

void CVudOdoDlg::ShowRows(std::optional<int> selectRow) {
    model_->Reset();
    // With no row, or a row outside 0 to rowCount-1, the view is left with nothing selected after
    // the reset.
    if (selectRow && *selectRow >= 0 && *selectRow < model_->rowCount()) {
        const QModelIndex index = model_->index(*selectRow, 0);
        // ClearAndSelect with Rows replaces any selection with the whole row and makes it current.
        list_->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        list_->scrollTo(index);
    }
    UpdateCommandStates();
}

std::optional<int> CVudOdoDlg::SelectedRow() const {
    const QModelIndexList rows = list_->selectionModel()->selectedRows();
    if (rows.isEmpty()) return std::nullopt;
    int first = rows.front().row();
    // Takes the smallest selected row index; single selection leaves at most one.
    for (const QModelIndex& index : rows) first = std::min(first, index.row());
    return first;
}

void CVudOdoDlg::UpdateCommandStates() {
    const auto states = session_.CommandStatesFor(SelectedRow());
    edit_->setEnabled(states.edit);
    delete_->setEnabled(states.remove);
    deleteAll_->setEnabled(states.removeAll);
    add_->setEnabled(states.add);
}

std::optional<int> CVudOdoDlg::RunImportDialog(int editIndex, int helpContext) {
    // An editIndex of -1 opens the import dialog for a new list, any other value for the
    // working-copy record at that index. A cancelled dialog yields no index.
    CCsvImportDlg dialog(session_.WorkingCopy(), editIndex, this);
    dialog.SetHelpContext(helpContext);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.CommittedIndex();
}

void CVudOdoDlg::AddList() {
    const auto committed = RunImportDialog(-1, kHelpContextAddTagList);
    if (!committed) return;
    ShowRows(session_.ImportAccepted(committed));
}

void CVudOdoDlg::EditList() {
    const auto row = SelectedRow();
    if (!row) return;
    // The view's row index maps to a working-copy record through listIndex.
    const int listIndex = session_.Rows()[static_cast<std::size_t>(*row)].listIndex;
    const auto committed = RunImportDialog(listIndex, kHelpContextChangeTagList);
    if (!committed) return;
    // The edited list may move in the sort; ImportAccepted returns its new row so it stays
    // selected.
    ShowRows(session_.ImportAccepted(committed));
}

bool CVudOdoDlg::AskYesNo(int messageNumber, bool yesIsDefault, const QString& detail) {
    QMessageBox box(QMessageBox::Warning, windowTitle(), LangText(messageNumber),
                    QMessageBox::Yes | QMessageBox::No, this);
    box.setInformativeText(detail);
    // Delete defaults to Yes, delete-all to No.
    box.setDefaultButton(yesIsDefault ? QMessageBox::Yes : QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void CVudOdoDlg::DeleteList() {
    // The question names the list it is about.
    QString detail;
    if (const auto row = SelectedRow()) {
        const int listIndex = session_.Rows()[static_cast<std::size_t>(*row)].listIndex;
        if (const TagListInfo* list = session_.WorkingCopy().TagListAt(static_cast<std::size_t>(listIndex))) {
            detail = TagListLine(msg_selected_list, *list);
        }
    }
    if (!AskYesNo(msg_confirm_delete, true, detail)) return;
    // SelectedRow is read again after the question; with no selection, DeleteSelected removes no
    // list.
    const auto outcome = session_.DeleteSelected(SelectedRow());
    ShowRows(outcome.selectRow);
    if (outcome.focus == TagManagerSession::Focus::focus_delete_button) delete_->setFocus();
    if (outcome.focus == TagManagerSession::Focus::focus_add_button) add_->setFocus();
}

void CVudOdoDlg::DeleteAllLists() {
    // With nothing to delete, no question is asked.
    if (session_.WorkingCopy().Empty()) return;
    if (!AskYesNo(msg_confirm_delete_all, false)) return;
    session_.DeleteAll();
    ShowRows(std::nullopt);
    add_->setFocus();
}

void CVudOdoDlg::accept() {
    // The host is messaged only when the session reports a changed row or a delete, and the commit
    // happens before the base accept closes the dialog.
    if (session_.Commit()) SendHostMessage(HostMainWindow(), kHostMessageTagListsChanged, 0, 0);
    CVudOdoLangCustDialog::accept();
}

}  // namespace devodi2
