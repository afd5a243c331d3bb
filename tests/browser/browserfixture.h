#pragma once

// What the tag browser's dialog tests share: a table with lists on two channels, a host window that
// records help requests, and a way to run zozudez2::OpenTagDialog with an action on the open dialog.

#include <functional>
#include <string>

#include "browser/taglistdlg.h"
#include "devodi2/zozudez2.h"
#include "platform/gridctl/gridcontrol.h"
#include "registry/taglistinfotable.h"
#include "support/dialogharness.h"

namespace browsertest {

// What one run of the export gave.
struct BrowserRun {
    bool opened = false;
    int result = -1;
    STTagDialogInfo info;
    int alternateClose = -1;
};

class TagBrowserFixture : public dialogharness::DialogTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the export; action runs on the open dialog and may leave it open (it is then cancelled).
    BrowserRun Run(int channel, ZozUdez2DataType dataType, STTagDialogInfo info,
                   const std::function<void(devodi2::CTagListDlg&)>& action,
                   const std::wstring& caption = L"Pick a tag", QWidget* helpWindow = nullptr);

    // Table:
    //   0 "Line 3"   channel 1, segment 2-5: Motor1 INT, Speeds DINT[4,8], Valves INT[5] (3-line
    //                comment), Start BOOL, Level REAL, Label STRING, Big INT[70000],
    //                Total DINT
    //   1 "Remote"   channel 2, segment 2-5: Motor1 INT
    //   2 "Packer"   channel 1, no segment:  Motor1 DINT, Count INT
    static void FillTable();

    struct AppReady {
        AppReady() { dialogharness::App(); }
    } appReady_;
    dialogharness::ScopedEnv language_{"DEZODUZUDU_LANG", "en"};
    dialogharness::RecordingHostWindow host;
};

gridctl::GridControl* GridOf(const QWidget* dialog);
// The first row at or after `from` whose name cell is text, or -1.
int RowNamed(const gridctl::GridControl& grid, const std::wstring& text, int from = 1);
// Selects a row through the control, as a click does.
void SelectRow(gridctl::GridControl& grid, int row);
// The names of the tree's items, in order.
QStringList TreeNames(const QWidget* dialog);

}  // namespace browsertest
