// Pictures of the tag browser for the documentation, in every shipped language: a list with an
// array expanded and its element selected, multi-line comments, and the search row in use. Written
// only when DEVODI2_SCREENSHOT_DIR is set.

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "browser/browserplacement.h"
#include "browser/taglistgrid.h"
#include "browserfixture.h"
#include "devodi2/devodi2.h"
#include "registry/taginfo.h"

namespace {

using namespace devodi2;
using namespace devodi2::tagbrowser_ids;

class Screenshots : public browsertest::TagBrowserFixture, public ::testing::WithParamInterface<const char*> {
protected:
    // A filler line as a panel designer meets it: program tags, arrays, comments of several lines and
    // in two scripts.
    static void FillPlantTable() {
        TagListInfoTable& table = GetTagListInfoTable();
        table.Clear();
        TagListInfo filler;
        filler.name = L"Line 3 Filler";
        filler.channel = 1;
        filler.segment = L"2-5";
        filler.tags = {
            {L"Program:Filler.Motor1", tagtype_int, {}, L"Main drive motor"},
            {L"Program:Filler.Speeds", tagtype_int, {2, 3}, L"Conveyor speeds\nzone 1 to 3 (rpm)"},
            {L"Program:Filler.Start", tagtype_bool, {}, L"Start push button"},
            {L"Program:Filler.Stop", tagtype_bool, {}, L"Stop push button"},
            {L"Program:Filler.Level", tagtype_int, {}, L"탱크 수위 (%)"},
            {L"Program:Filler.Alarms", tagtype_int, {}, L"Alarm bits\nbit 0 overload\nbit 1 jam"},
            {L"Program:Filler.Valves", tagtype_int, {8}, L"Valve bank"},
            {L"Program:Filler.Flow", tagtype_real, {}, L"Flow (l/min)"},
            {L"Recipe_No", tagtype_int, {}, L"Recipe number"},
            {L"Fault", tagtype_bool, {}, L"Drive fault"},
        };
        table.Append(filler);
        for (const wchar_t* name : {L"Line 3 Packer", L"Utilities"}) {
            TagListInfo list;
            list.name = name;
            list.channel = 1;
            list.tags = {{L"Ready", tagtype_bool, {}, L""}};
            table.Append(list);
        }
    }
};

TEST_P(Screenshots, OfTheTagBrowser) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    FillPlantTable();
    const std::string name = std::string("tag-browser-") + GetParam();
    const auto run =
        Run(1, zozudez2_bit, {L"2-5", L"Program:Filler.Speeds[1,2]", 3}, [&](devodi2::CTagListDlg& dialog) {
            dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, id_search_text), "speed");
            EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, name));
        });
    EXPECT_TRUE(run.opened);
}

// A wide browser on a program's tags, whose names all begin alike: the name column takes most of the
// width, and a search hit far down is shown whole with rows around it.
TEST_P(Screenshots, OfAWideBrowserWithAFoundRow) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    TagListInfoTable& table = GetTagListInfoTable();
    table.Clear();
    TagListInfo list;
    list.name = L"FBD Test";
    list.channel = 1;
    list.segment = L"2-5";
    const wchar_t* parts[] = {L"Inlet", L"Outlet", L"Bypass", L"Drain"};
    for (int n = 0; n < 160; ++n) {
        const std::wstring valve = std::wstring(parts[n % 4]) + L"Valve" + std::to_wstring(n / 4 + 1);
        list.tags.push_back({L"Program:FBDTest.FlowControl_" + valve + L"_PositionFeedback",
                             tagtype_int,
                             {},
                             valve + L" position feedback (%)"});
    }
    table.Append(list);
    RememberedBrowserPlacement().width = 1200;
    RememberedBrowserPlacement().height = 700;
    const auto run = Run(1, zozudez2_bit, {}, [&](devodi2::CTagListDlg& dialog) {
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, id_search_text), "DrainValve31_");
        QTest::mouseClick(dialogharness::ById<QWidget>(&dialog, id_search), Qt::LeftButton);
        dialogharness::ProcessEvents();
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, std::string("tag-browser-wide-") + GetParam()));
    });
    EXPECT_TRUE(run.opened);
}

// The screen around the dialog, so that its tooltip (a window of its own) is in the picture.
void SaveScreenAround(QWidget& dialog, const std::string& name) {
    const char* dir = std::getenv("DEVODI2_SCREENSHOT_DIR");
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect area = dialog.frameGeometry().adjusted(0, 0, 160, 60).intersected(screen->geometry());
    const QPixmap picture = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    EXPECT_TRUE(picture.save(QString::fromStdString(std::string(dir) + "/" + name + ".png"), "PNG"));
}

// A real export's program tags in the browser: long names end in "…", the tooltip shows one whole.
TEST_P(Screenshots, OfLongNamesWithTheirTooltip) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    TagListInfoTable& table = GetTagListInfoTable();
    table.Clear();
    TagListInfo list;
    list.name = L"FRT_LH_MAIN";
    list.channel = 1;
    list.sourcePath = (std::filesystem::path(std::getenv("DEVODI2_REALWORLD_DIR")) / "l5k" /
                       "DualsoftDev__dsev2__FRT_LH_MAIN.L5K")
                          .wstring();
    table.Append(list);
    ASSERT_EQ(devodi2::UpdateTags(0), 1);
    const auto run = Run(1, zozudez2_bit, {}, [&](devodi2::CTagListDlg& dialog) {
        gridctl::GridControl& grid = *browsertest::GridOf(&dialog);
        // The first program tag whose name is cut, else the first cut name.
        int cut = -1;
        for (int row = 1; row < grid.GetRowCount(); ++row) {
            if (!grid.GetOutlineNode(row) || !grid.ShownCellText(row, 0).endsWith(QChar(0x2026))) continue;
            if (cut < 0) cut = row;
            if (grid.GetCellText(row, 0).find(L"Program:") != std::wstring::npos) {
                cut = row;
                break;
            }
        }
        for (int row = cut; row > 0;) {
            {
                grid.setFocus();  // the current row's focus marker shows
                grid.SelectRange(row, 0);
                grid.ShowCell(row, 0);
                dialogharness::ProcessEvents();
                const QRect rect = grid.RowRect(row);
                const QPoint at =
                    grid.viewport()->mapFrom(&grid, QPoint(rect.left() + 60, rect.center().y()));
                QHelpEvent help(QEvent::ToolTip, at, grid.viewport()->mapToGlobal(at));
                QCoreApplication::sendEvent(grid.viewport(), &help);
                break;
            }
        }
        QTest::qWait(300);
        SaveScreenAround(dialog, std::string("tag-browser-long-names-") + GetParam());
    });
    EXPECT_TRUE(run.opened);
}

// Under a data type that no tag of the list has, the grid says so.
TEST_P(Screenshots, OfAnEmptyGridSayingWhy) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    FillPlantTable();
    const auto run = Run(1, zozudez2_string, {}, [&](devodi2::CTagListDlg& dialog) {
        auto* tree = dialogharness::ById<QAbstractItemView>(&dialog, id_tree);
        tree->setCurrentIndex(tree->model()->index(1, 0));  // Line 3 Packer: one BOOL
        tree->setFocus();                                   // the focus frame shows
        EXPECT_TRUE(dialogharness::SaveScreenshot(dialog, std::string("tag-browser-empty-") + GetParam()));
    });
    EXPECT_TRUE(run.opened);
}

INSTANTIATE_TEST_SUITE_P(Languages, Screenshots, ::testing::Values("en", "ko"),
                         [](const auto& param) { return std::string(param.param); });

}  // namespace
