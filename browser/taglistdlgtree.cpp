// The tag browser's list tree: the channel's lists, the list chosen (its tags fill the grid, or the
// grid says why it is empty), and the previous choice selected again when the dialog opens.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "browser/arrayelementcursor.h"
#include "browser/emptygridtext.h"
#include "browser/taglistdlg.h"
#include "browser/taglistgrid.h"
#include "browser/tagtree.h"
#include "browser/updowncontrol.h"
#include "dialogbase/langtext.h"
#include "dialogbase/uiguard.h"

namespace devodi2 {
namespace {

constexpr int kMessageArraysCut = 94037;
constexpr int kMessageTagsCut = 94038;

// The wait cursor for the life of a scope, taken down however the scope ends.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

}  // namespace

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
                       ? LangText(kMessageTagsCut)
                             .arg(static_cast<qulonglong>(plan.shownTags))
                             .arg(static_cast<qulonglong>(plan.tagCount))
                             .arg(static_cast<qlonglong>(plan.expansionLimit))
                       : LangText(kMessageArraysCut).arg(static_cast<qlonglong>(plan.expansionLimit));
    Inform(text);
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

}  // namespace devodi2
