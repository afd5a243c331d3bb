/*
 * Prepares each tag browser test and runs the dialog for it. SetUp clears the remembered browser
 * placement and loads three lists into the global tag list table, and TearDown empties both again.
 * Run hooks the next modal window and then calls OpenTagDialog. On that window it waits for
 * activation, runs the test's action and cancels the window if the action left it open. Free
 * helpers find the grid, find and select rows by their name cell, and read the tree's names.
 */
#include "browserfixture.h"

#include <QAbstractItemView>
#include <QTest>

#include "browser/browserplacement.h"
#include "browser/taglistgrid.h"
#include "registry/taginfo.h"

namespace browsertest {

using namespace devodi2;
using namespace devodi2::tagbrowser_ids;

void TagBrowserFixture::SetUp() {
    DialogTest::SetUp();
    // Cleared before the table is filled, so a size remembered by an earlier run (the screenshot
    // tests set 1200 × 700) cannot change this test's layout.
    RememberedBrowserPlacement() = {};
    FillTable();
}

void TagBrowserFixture::TearDown() {
    GetTagListInfoTable().Clear();
    RememberedBrowserPlacement() = {};
}

void TagBrowserFixture::FillTable() {
    TagListInfoTable& table = GetTagListInfoTable();
    // Cleared first, so calling FillTable again cannot add duplicate lists. The append order fixes
    // the table indexes 0, 1 and 2 that the tests read back through Qt::UserRole.
    table.Clear();

    TagListInfo line;
    line.name = L"Line 3";
    line.channel = 1;
    line.segment = L"2-5";
    // Speeds {4, 8} holds 32 elements, so element [2,5] has flat index 2 × 8 + 5 = 21. Big's 70000
    // elements go past any 16-bit count.
    line.tags = {
        {L"Motor1", tagtype_int, {}, L"Main drive"},
        {L"Speeds", tagtype_dint, {4, 8}, L"Conveyor speeds"},
        {L"Valves", tagtype_int, {5}, L"Valve bank\nfirst floor\nnorth side"},
        {L"Start", tagtype_bool, {}, L"Start button"},
        {L"Level", tagtype_real, {}, L"Tank level"},
        {L"Label", tagtype_string, {}, L"Operator text"},
        {L"Big", tagtype_int, {70000}, L""},
        {L"Total", tagtype_dint, {}, L"Produced today"},
    };
    table.Append(line);

    TagListInfo remote;
    remote.name = L"Remote";
    remote.channel = 2;
    remote.segment = L"2-5";
    remote.tags = {{L"Motor1", tagtype_int, {}, L""}};
    table.Append(remote);

    TagListInfo packer;
    packer.name = L"Packer";
    packer.channel = 1;
    // With no segment, this list's rows are named "::Motor1" and "::Count".
    packer.tags = {{L"Motor1", tagtype_dint, {}, L""}, {L"Count", tagtype_int, {}, L""}};
    table.Append(packer);
}

BrowserRun TagBrowserFixture::Run(int channel, ZozUdez2DataType dataType, STTagDialogInfo info,
                                  const std::function<void(CTagListDlg&)>& action,
                                  const std::wstring& caption, QWidget* helpWindow) {
    BrowserRun run;
    // Moved into the returned struct so that OpenTagDialog writes its results straight into
    // run.info.
    run.info = std::move(info);
    auto opened = dialogharness::WhenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<CTagListDlg*>(modal);
        // A failed ASSERT only returns from this lambda and does not end the test.
        ASSERT_NE(dialog, nullptr);
        // Focus changes reach the controls only once the window is active, as for a user.
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        try {
            action(*dialog);
        } catch (const std::exception& error) {
            ADD_FAILURE() << "the action threw: " << error.what();
        }
        // Only a dialog that is still open is rejected, because an action that confirmed or
        // cancelled has already closed it.
        if (dialog->isVisible()) dialog->reject();
    });
    run.result = zozudez2::OpenTagDialog(nullptr, channel, dataType, &run.info, &run.alternateClose, &caption,
                                         helpWindow != nullptr ? helpWindow : &host);
    run.opened = *opened;
    return run;
}

gridctl::GridControl* GridOf(const QWidget* dialog) {
    return dialogharness::ById<gridctl::GridControl>(dialog, CTagListGrid::kControlId);
}

// Compares the whole text of column 0, so "Motor1" does not match "2-5::Motor1". Callers pass the
// result to SelectRow without checking for -1.
int RowNamed(const gridctl::GridControl& grid, const std::wstring& text, int from) {
    for (int row = from; row < grid.GetRowCount(); ++row) {
        if (grid.GetCellText(row, 0) == text) return row;
    }
    return -1;
}

void SelectRow(gridctl::GridControl& grid, int row) {
    grid.SelectRange(row, 0);
}

QStringList TreeNames(const QWidget* dialog) {
    QStringList names;
    auto* tree = dialogharness::ById<QAbstractItemView>(dialog, id_tree);
    // Returns an empty list when the dialog has no tree. Only column 0 of the top-level rows is
    // read.
    if (tree == nullptr) return names;
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) names << model->index(row, 0).data().toString();
    return names;
}

}  // namespace browsertest
