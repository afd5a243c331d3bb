// What the user sees of the rows in the tag browser: the name column takes most of a wider dialog,
// and a row found by the search, by typing or restored from the previous choice is shown whole, with
// rows around it, and an array element with its array row.

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

#include "browser/browserplacement.h"
#include "browser/taglistgrid.h"
#include "browserfixture.h"
#include "registry/taginfo.h"
#include "registry/taglistinfotable.h"

namespace {

using browsertest::GridOf;
using browsertest::RowNamed;
using devodi2::CTagListDlg;
using dialogharness::ById;
using namespace devodi2::tagbrowser_ids;

constexpr int kNameColumn = 0;
constexpr int kTypeColumn = 1;
constexpr int kCommentColumn = 2;

// Names that all begin alike, as a Logix program's tags do.
std::wstring LongName(int n) {
    std::wstring number = std::to_wstring(n);
    number.insert(0, 3 - number.size(), L'0');
    return L"Program:FBDTest.FlowControl_Valve_" + number + L"_Position";
}

class TagBrowserView : public browsertest::TagBrowserFixture {
protected:
    // List 3 "Valves" on channel 1, segment 2-5: 120 INT tags with long names, the array
    // Program:FBDTest.Arr INT[10] after the 60th (rows: tags 1..60, the array 61, its elements
    // 62..71, the rest from 72).
    void SetUp() override {
        TagBrowserFixture::SetUp();
        devodi2::TagListInfo list;
        list.name = L"Valves";
        list.channel = 1;
        list.segment = L"2-5";
        for (int n = 0; n < 120; ++n) {
            if (n == 60) list.tags.push_back({L"Program:FBDTest.Arr", devodi2::tagtype_int, {10}, L"Array"});
            list.tags.push_back({LongName(n), devodi2::tagtype_int, {}, L"Valve " + std::to_wstring(n)});
        }
        devodi2::GetTagListInfoTable().Append(list);
    }

    static STTagDialogInfo Choice(const std::wstring& tagName) {
        STTagDialogInfo info;
        info.segment = L"2-5";
        info.tagName = tagName;
        info.bitNumber = -1;
        return info;
    }
};

// The row lies whole inside the rows' area (not cut by its edges).
bool Whole(gridctl::GridControl& grid, int row) {
    const QRect rect = grid.RowRect(row);
    return !rect.isEmpty() && grid.viewport()->geometry().contains(rect);
}

TEST_F(TagBrowserView, TheNameColumnTakesMostOfAWiderDialog) {
    Run(1, zozudez2_bit, Choice(LongName(0)), [](CTagListDlg& dialog) {
        gridctl::GridControl& grid = *GridOf(&dialog);
        const int row = RowNamed(grid, L"2-5::" + LongName(0));
        ASSERT_GT(row, 0);
        const int name = grid.ShownColumnWidth(kNameColumn);
        const int type = grid.ShownColumnWidth(kTypeColumn);
        const int comment = grid.ShownColumnWidth(kCommentColumn);
        EXPECT_TRUE(grid.ShownCellText(row, kNameColumn).endsWith(QChar(0x2026))) << "cut at 640 x 480";

        dialog.resize(1200, 700);
        dialogharness::ProcessEvents();
        const int grownName = grid.ShownColumnWidth(kNameColumn) - name;
        const int grownComment = grid.ShownColumnWidth(kCommentColumn) - comment;
        EXPECT_EQ(grid.ShownColumnWidth(kTypeColumn), type) << "the data type keeps its width";
        EXPECT_GT(grownName, 400);
        EXPECT_NEAR(grownName, 3 * grownComment, 3) << "three parts to the name, one to the comment";
        EXPECT_EQ(grid.ShownCellText(row, kNameColumn), QString::fromStdWString(L"2-5::" + LongName(0)))
            << "the whole name at 1200 x 700";
        // The widths kept for the next browser are the columns' own, not the room they were given.
        EXPECT_EQ(dialog.Grid().ColumnWidthAt(kNameColumn), 2600);
    });
}

TEST_F(TagBrowserView, AFoundRowIsShownWholeWithRowsAroundIt) {
    for (const QSize size : {QSize(640, 480), QSize(1200, 700)}) {
        devodi2::RememberedBrowserPlacement().width = size.width();
        devodi2::RememberedBrowserPlacement().height = size.height();
        Run(1, zozudez2_bit, Choice(LongName(0)), [&](CTagListDlg& dialog) {
            gridctl::GridControl& grid = *GridOf(&dialog);
            // The search box and its button, as the user uses them.
            for (const int wanted : {40, 95, 12}) {
                auto* text = ById<QLineEdit>(&dialog, id_search_text);
                const std::wstring name = LongName(wanted);
                text->setText(QString::fromStdWString(name.substr(name.find(L"Valve_"))));
                // A search without a match would say so in a message box: answered, and a failure.
                const auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok, 1000);
                QTest::mouseClick(ById<QPushButton>(&dialog, id_search), Qt::LeftButton);
                dialogharness::ProcessEvents();
                ASSERT_FALSE(box->seen) << wanted;
                const int row = grid.GetCurrentRow();
                ASSERT_EQ(row, RowNamed(grid, L"2-5::" + LongName(wanted))) << wanted;
                EXPECT_TRUE(Whole(grid, row)) << wanted << " at " << size.width();
                EXPECT_TRUE(Whole(grid, row - 2)) << "room above " << wanted << " at " << size.width();
                EXPECT_TRUE(Whole(grid, row + 2)) << "room below " << wanted << " at " << size.width();
            }
            // Typing a name in the grid finds it the same way.
            ASSERT_TRUE(dialog.Grid().JumpToTypedName(QString::fromStdWString(LongName(110))));
            dialogharness::ProcessEvents();
            const int typed = grid.GetCurrentRow();
            ASSERT_EQ(typed, RowNamed(grid, L"2-5::" + LongName(110)));
            EXPECT_TRUE(Whole(grid, typed));
            EXPECT_TRUE(Whole(grid, typed + 2)) << "room below the typed name at " << size.width();
        });
    }
}

TEST_F(TagBrowserView, ARestoredElementIsShownWithItsArrayRowAtEverySize) {
    struct Case {
        QSize opened;
        QSize resized;  // empty: not resized
    };
    const Case cases[] = {
        {{640, 480}, {}},
        {{1200, 700}, {}},
        {{640, 480}, {1200, 700}},
        {{1200, 700}, {640, 480}},
    };
    for (const Case& c : cases) {
        devodi2::RememberedBrowserPlacement().width = c.opened.width();
        devodi2::RememberedBrowserPlacement().height = c.opened.height();
        Run(1, zozudez2_bit, Choice(L"Program:FBDTest.Arr[8]"), [&](CTagListDlg& dialog) {
            gridctl::GridControl& grid = *GridOf(&dialog);
            if (!c.resized.isEmpty()) {
                dialog.resize(c.resized);
                dialogharness::ProcessEvents();
            }
            const int node = RowNamed(grid, L"2-5::Program:FBDTest.Arr");
            ASSERT_EQ(node, 61);
            ASSERT_EQ(grid.GetCurrentRow(), node + 9) << "element [8] is selected";
            EXPECT_TRUE(Whole(grid, node + 9)) << c.opened.width() << " " << c.resized.width();
            EXPECT_TRUE(Whole(grid, node))
                << "its array row, at " << c.opened.width() << " " << c.resized.width();
            EXPECT_TRUE(Whole(grid, node + 10)) << "a row below it, at " << c.opened.width();
        });
    }
}

}  // namespace
