// The grid control on its own: outline through the model, row data, texts, columns, heights,
// events, and the errors of out-of-range arguments.

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <string>

#include "gridfixture.h"

namespace {

using gridctl::GridControl;
using gridctl::GridError;

// Each test works on the fixture's fresh grid; row 0 is the fixed heading row, so outline and data
// rows start at 1.
class GridControlTest : public gridtest::GridFixture {
protected:
    // Rows 1..: node, child, child, node, child (two nodes with children) plus a last scalar node.
    void MakeOutline() {
        // Row 0 is the heading, so rows 1..6 carry the outline; the rows after a node up to the
        // next node are its children, which makes 2 and 3 belong to 1, 5 to 4, and leaves 6 with
        // none.
        grid->SetRowCount(7);
        grid->SetColumnCount(2);
        for (int row = 1; row < 7; ++row) grid->SetCellText(row, 0, L"row " + std::to_wstring(row));
        grid->SetOutlineNode(1);
        grid->SetOutlineNode(4);
        grid->SetOutlineNode(6);
    }

    // RowRect is in the grid's own coordinates while QTest sends mouse events to the viewport, so
    // the row's centre is mapped into the viewport first.
    QPoint ViewportPoint(int row) const {
        const QRect rect = grid->RowRect(row);
        return grid->viewport()->mapFrom(grid.get(), rect.center());
    }
};

TEST_F(GridControlTest, StartsWithHeadingRowAndCustomarySize) {
    // -1 stands for no current row and no row under the mouse, which is the state before any click
    // or key.
    EXPECT_EQ(grid->GetRowCount(), 50);
    EXPECT_EQ(grid->GetColumnCount(), 10);
    EXPECT_EQ(grid->GetFixedRowCount(), 1);
    EXPECT_EQ(grid->GetCurrentRow(), -1);
    EXPECT_EQ(grid->GetMouseRow(), -1);
}

TEST_F(GridControlTest, CollapsingHidesChildrenThroughTheModelAndExpandingShowsThem) {
    MakeOutline();
    // The heading is not counted: rows 1..6 are visible, and collapsing node 1 leaves 6 - 2 = 4.
    EXPECT_EQ(grid->GetVisibleRowCount(), 6);
    grid->SetOutlineState(1, gridctl::kOutlineCollapsed);
    EXPECT_EQ(grid->GetOutlineState(1), gridctl::kOutlineCollapsed);
    EXPECT_TRUE(grid->IsRowHidden(2));
    EXPECT_TRUE(grid->IsRowHidden(3));
    EXPECT_FALSE(grid->IsRowHidden(4));
    EXPECT_FALSE(grid->IsRowHidden(5));
    EXPECT_EQ(grid->GetVisibleRowCount(), 4);
    // A hidden row takes no room, so its rectangle is empty.
    EXPECT_TRUE(grid->RowRect(2).isEmpty());
    // The next node moves up to where the first child was.
    EXPECT_EQ(grid->RowRect(4).top(), grid->RowRect(1).bottom() + 1);

    // A child reports and takes its node's state: expanding a hidden child shows it.
    EXPECT_EQ(grid->GetOutlineState(3), gridctl::kOutlineCollapsed);
    // Row 3 is a child of node 1, so setting its state expands node 1 and shows both children
    // again.
    grid->SetOutlineState(3, gridctl::kOutlineExpanded);
    EXPECT_EQ(grid->GetOutlineState(1), gridctl::kOutlineExpanded);
    EXPECT_FALSE(grid->IsRowHidden(3));
    EXPECT_FALSE(grid->RowRect(3).isEmpty());
    EXPECT_EQ(grid->GetVisibleRowCount(), 6);

    // Collapsing a node without children (a scalar row) hides nothing.
    grid->SetOutlineState(6, gridctl::kOutlineCollapsed);
    // Row 6 is the last row, so no rows follow it and collapsing it hides nothing.
    EXPECT_EQ(grid->GetVisibleRowCount(), 6);
    EXPECT_FALSE(grid->IsRowHidden(6));
}

TEST_F(GridControlTest, ClearingANodeFlagMakesItsRowsChildrenOfTheNodeAbove) {
    MakeOutline();
    grid->SetOutlineState(1, gridctl::kOutlineCollapsed);
    // Without its node flag, row 4 joins row 1's children together with row 5, and node 1 is still
    // collapsed, so both are hidden; row 6 stays a node and stays shown.
    grid->SetOutlineNode(4, false);
    EXPECT_FALSE(grid->GetOutlineNode(4));
    EXPECT_TRUE(grid->IsRowHidden(4));
    EXPECT_TRUE(grid->IsRowHidden(5));
    EXPECT_FALSE(grid->IsRowHidden(6));
}

TEST_F(GridControlTest, FindRowByDataSearchesTheRowsBelowTheHeading) {
    grid->SetRowCount(5);
    grid->SetRowData(2, 7);
    grid->SetRowData(3, 7);
    grid->SetRowData(4, -1);
    // The search returns the first match from the top: rows 2 and 3 both hold 7 and row 2 is
    // found.
    EXPECT_EQ(grid->FindRowByData(7), 2);
    EXPECT_EQ(grid->FindRowByData(-1), 4);
    EXPECT_EQ(grid->FindRowByData(42), -1);
    // Row 1 holds 0 like the heading; the heading is never found.
    EXPECT_EQ(grid->FindRowByData(0), 1);
    grid->SetRowData(1, 5);
    // With row 1 changed, rows 1..4 hold 5, 7, 7, -1, so no row below the heading holds 0.
    EXPECT_EQ(grid->FindRowByData(0), -1);
    EXPECT_EQ(grid->GetRowData(2), 7);
}

TEST_F(GridControlTest, ClearEmptiesTextsAndDataButKeepsRowsOutlineAndColumns) {
    MakeOutline();
    grid->SetCellText(0, 1, L"Heading");
    grid->SetRowData(2, 9);
    grid->SetColumnKey(1, L"key");
    grid->SetOutlineState(1, gridctl::kOutlineCollapsed);
    // Clear resets every cell text, the heading's included, and every row's data to 0, but keeps
    // the row count, column keys, node flags and collapsed states.
    grid->Clear();
    EXPECT_EQ(grid->GetRowCount(), 7);
    EXPECT_EQ(grid->GetCellText(0, 1), L"");
    EXPECT_EQ(grid->GetCellText(2, 0), L"");
    EXPECT_EQ(grid->GetRowData(2), 0);
    EXPECT_EQ(grid->GetColumnIndex(L"key"), 1);
    EXPECT_TRUE(grid->GetOutlineNode(1));
    // Node 1 stayed collapsed through the clear, so its child row 2 is still hidden.
    EXPECT_TRUE(grid->IsRowHidden(2));
    // Texts written after a clear read back as written.
    grid->SetCellText(3, 1, L"again");
    EXPECT_EQ(grid->GetCellText(3, 1), L"again");
}

TEST_F(GridControlTest, CellTextsRoundTripInEveryScript) {
    grid->SetRowCount(3);
    // Empty, ASCII, Hangul, Japanese and Cyrillic text, a character outside the Basic Multilingual
    // Plane, embedded newlines, and a 70,000-character text longer than 65,535.
    const std::wstring texts[] = {
        L"",          L"Motor1",         L"모터 회전 속도",      L"電動機の速度",
        L"Двигатель", L"\U0001F600 big", L"line1\nline2\nline3", std::wstring(70000, L'x')};
    for (const std::wstring& text : texts) {
        grid->SetCellText(1, 0, text);
        grid->SetCellText(2, 0, text);  // repeated text in a column
        EXPECT_EQ(grid->GetCellText(1, 0), text);
        EXPECT_EQ(grid->GetCellText(2, 0), text);
    }
    // Rewriting a cell keeps its neighbours.
    grid->SetCellText(1, 1, L"DINT");
    grid->SetCellText(2, 1, L"DINT");
    grid->SetCellText(1, 1, L"INT");
    EXPECT_EQ(grid->GetCellText(1, 1), L"INT");
    EXPECT_EQ(grid->GetCellText(2, 1), L"DINT");
}

TEST_F(GridControlTest, ShrinkingRowsKeepsTheRemainingTextsAndForgetsTheCurrentRow) {
    // Row 900 is made current, then the cut to 10 rows removes it, so the current row becomes -1;
    // rows 0..9 keep their texts.
    grid->SetRowCount(1000);
    for (int row = 0; row < 1000; ++row) grid->SetCellText(row, 0, std::to_wstring(row));
    grid->SelectRange(900, 0);
    grid->SetRowCount(10);
    EXPECT_EQ(grid->GetCurrentRow(), -1);
    EXPECT_EQ(grid->GetCellText(9, 0), L"9");
    // Rows added back start empty and without a node flag, whatever rows 10..19 held before the
    // cut.
    grid->SetRowCount(20);
    EXPECT_EQ(grid->GetCellText(15, 0), L"");
    EXPECT_FALSE(grid->GetOutlineNode(15));
}

TEST_F(GridControlTest, HiddenColumnsTakeNoRoomAndKeepTheirWidth) {
    grid->SetColumnCount(3);
    // Widths are in twips, 1440 to the inch, so each column is one logical inch wide.
    grid->SetColumnWidth(0, 1440);
    grid->SetColumnWidth(1, 1440);
    grid->SetColumnWidth(2, 1440);
    const int wide = grid->RowRect(0).width();
    grid->SetColumnHidden(1, true);
    EXPECT_TRUE(grid->IsColumnHidden(1));
    EXPECT_FALSE(grid->IsColumnHidden(0));
    // A hidden column's width is left out of the row's rectangle but is still reported and comes
    // back when the column is shown.
    EXPECT_LT(grid->RowRect(0).width(), wide);
    EXPECT_EQ(grid->GetColumnWidth(1), 1440);
    grid->SetColumnHidden(1, false);
    EXPECT_EQ(grid->RowRect(0).width(), wide);
}

TEST_F(GridControlTest, ColumnWidthsAreTwips) {
    grid->SetColumnCount(1);
    grid->SetColumnWidth(0, 2600);
    EXPECT_EQ(grid->GetColumnWidth(0), 2600);
    // Twips become pixels rounded to the nearest: at 96 dpi, (2600 * 96 + 720) / 1440 = 250320 /
    // 1440 = 173.
    const int expected = (2600 * grid->logicalDpiX() + 720) / 1440;
    EXPECT_EQ(grid->RowRect(0).width(), expected);
}

TEST_F(GridControlTest, RowHeightsDefaultOwnAndRestored) {
    grid->SetRowCount(5);
    // The height of a row without its own height set is the standard one, which is what setting -1
    // restores.
    const int standard = grid->GetRowHeight(2);
    EXPECT_GT(standard, 0);
    grid->SetRowHeight(2, standard * 3);
    EXPECT_EQ(grid->GetRowHeight(2), standard * 3);
    EXPECT_EQ(grid->RowRect(2).height(), standard * 3);
    // Rows follow one another with no gap, so the next row starts just below the taller row and
    // moves back up when the height is restored.
    EXPECT_EQ(grid->RowRect(3).top(), grid->RowRect(2).bottom() + 1);
    grid->SetRowHeight(2, -1);
    EXPECT_EQ(grid->GetRowHeight(2), standard);
    EXPECT_EQ(grid->RowRect(3).top(), grid->RowRect(2).bottom() + 1);
}

TEST_F(GridControlTest, OutOfRangeArgumentsThrowInvalidArg) {
    // With 3 rows and 2 columns, valid rows are 0..2 and valid columns 0..1; each call below
    // passes a row, column, count or value outside what it accepts.
    grid->SetRowCount(3);
    grid->SetColumnCount(2);
    const std::pair<const char*, std::function<void()>> calls[] = {
        {"GetCellText row", [&] { grid->GetCellText(3, 0); }},
        {"GetCellText column", [&] { grid->GetCellText(0, 2); }},
        {"SetCellText negative row", [&] { grid->SetCellText(-1, 0, L"x"); }},
        {"GetRowData", [&] { grid->GetRowData(3); }},
        {"SetRowData", [&] { grid->SetRowData(-1, 1); }},
        {"SetOutlineNode", [&] { grid->SetOutlineNode(3); }},
        {"GetOutlineState", [&] { grid->GetOutlineState(7); }},
        {"SetOutlineState value", [&] { grid->SetOutlineState(1, 1); }},
        {"SelectRange row", [&] { grid->SelectRange(3, 0); }},
        {"SelectRange column", [&] { grid->SelectRange(1, -1); }},
        {"IsRowHidden", [&] { grid->IsRowHidden(3); }},
        {"IsColumnHidden", [&] { grid->IsColumnHidden(2); }},
        {"SetColumnWidth", [&] { grid->SetColumnWidth(5, 100); }},
        {"SetColumnWidth negative", [&] { grid->SetColumnWidth(0, -5); }},
        {"GetRowHeight", [&] { grid->GetRowHeight(3); }},
        {"SetRowHeight value", [&] { grid->SetRowHeight(1, -2); }},
        {"ShowCell", [&] { grid->ShowCell(9, 0); }},
        {"SetRowCount", [&] { grid->SetRowCount(-1); }},
        {"RowRect", [&] { grid->RowRect(3); }},
    };
    for (const auto& [name, call] : calls) {
        SCOPED_TRACE(name);
        try {
            call();
            // A call that returns normally fails the case; an exception other than GridError is
            // not caught here and ends the test.
            ADD_FAILURE() << "no error";
        } catch (const GridError& error) {
            EXPECT_EQ(error.Code(), gridctl::kEInvalidArg);
        }
    }
    // An unknown column key is not an error: the lookup returns -1.
    EXPECT_EQ(grid->GetColumnIndex(L"none"), -1);
}

TEST_F(GridControlTest, ClickSelectsTheRowAndReportsMouseRowThenClick) {
    MakeOutline();
    std::vector<std::string> order;
    QObject::connect(grid.get(), &GridControl::rowOrSelectionChanged, [&] { order.push_back("changed"); });
    QObject::connect(grid.get(), &GridControl::mouseUp,
                     [&](int button, int, float, float) { order.push_back("up " + std::to_string(button)); });
    QObject::connect(grid.get(), &GridControl::click,
                     [&] { order.push_back("click " + std::to_string(grid->GetMouseRow())); });
    // A left click selects the row first, then reports the release with button 1, then the click,
    // by which time GetMouseRow already gives the clicked row 4.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, ViewportPoint(4));
    EXPECT_EQ(grid->GetCurrentRow(), 4);
    EXPECT_EQ(order, (std::vector<std::string>{"changed", "up 1", "click 4"}));

    order.clear();
    // A right click on the heading sets the mouse row to 0 but leaves the current row at 4 and
    // raises only the release, with button 2.
    QTest::mouseClick(grid->viewport(), Qt::RightButton, {}, ViewportPoint(0));
    EXPECT_EQ(grid->GetMouseRow(), 0);
    EXPECT_EQ(grid->GetCurrentRow(), 4);
    EXPECT_EQ(order, (std::vector<std::string>{"up 2"}));
}

TEST_F(GridControlTest, KeysMoveOverTheShownRows) {
    MakeOutline();
    // Node 4 collapsed hides row 5, so the shown rows are 1, 2, 3, 4 and 6.
    grid->SetOutlineState(4, gridctl::kOutlineCollapsed);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Down);  // no current row yet: the first row
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    // End goes to row 6, the last shown row.
    QTest::keyClick(grid.get(), Qt::Key_End);
    EXPECT_EQ(grid->GetCurrentRow(), 6);
    QTest::keyClick(grid.get(), Qt::Key_Up);  // over the hidden rows 5
    EXPECT_EQ(grid->GetCurrentRow(), 4);
    // Home goes to row 1, the first row below the heading.
    QTest::keyClick(grid.get(), Qt::Key_Home);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
}

TEST_F(GridControlTest, KeyDownHandlerMayDropTheKey) {
    MakeOutline();
    grid->SelectRange(1, 0);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    int seen = 0;
    // The handler gets the key code by pointer; writing 0 through it drops the key, so the Down
    // press below leaves row 2 current.
    const auto connection = QObject::connect(grid.get(), &GridControl::keyDown, [&](int* code, int) {
        seen = *code;
        *code = 0;
    });
    QTest::keyClick(grid.get(), Qt::Key_Down);
    EXPECT_EQ(seen, gridctl::kKeyDown);
    EXPECT_EQ(grid->GetCurrentRow(), 2);
    // Disconnected so the Left and Right presses below reach the grid.
    QObject::disconnect(connection);
    // Left collapses the current row's node and makes the node current; Right expands it.
    QTest::keyClick(grid.get(), Qt::Key_Left);
    EXPECT_EQ(grid->GetCurrentRow(), 1);
    EXPECT_TRUE(grid->IsRowHidden(2));
    QTest::keyClick(grid.get(), Qt::Key_Right);
    EXPECT_FALSE(grid->IsRowHidden(2));
}

TEST_F(GridControlTest, ShowCellReachesARowExpandedAfterTheCall) {
    grid->SetRowCount(2000);
    grid->SetOutlineNode(1);
    // Node 1 collapsed hides rows 2..1499 and node 1500 collapsed hides rows 1501..1999, including
    // 1700.
    grid->SetOutlineNode(1500);
    grid->SetOutlineState(1, gridctl::kOutlineCollapsed);
    grid->SetOutlineState(1500, gridctl::kOutlineCollapsed);
    EXPECT_TRUE(grid->RowRect(1700).isEmpty());
    grid->SelectRange(1700, 0);
    grid->ShowCell(1700, 0);
    // Row 1700 is a child of node 1500, so this expands node 1500; the row then has a rectangle
    // although ShowCell was called while it was hidden.
    grid->SetOutlineState(1700, gridctl::kOutlineExpanded);
    EXPECT_FALSE(grid->RowRect(1700).isEmpty());
}

TEST_F(GridControlTest, RedrawOffDefersLayoutUntilTurnedOn) {
    // With redraw off, the 100,000-row resize and the node changes below are not laid out one by
    // one; layout catches up when redraw is turned back on.
    grid->SetRedraw(false);
    grid->SetRowCount(100000);
    // Nodes at 1, 11, ... 99991 make (99991 - 1) / 10 + 1 = 10,000 nodes, each with the 9 rows
    // after it as children (the last one only 8).
    for (int row = 1; row < 100000; row += 10) grid->SetOutlineNode(row);
    for (int row = 1; row < 100000; row += 10) grid->SetOutlineState(row, gridctl::kOutlineCollapsed);
    grid->SetRedraw(true);
    EXPECT_TRUE(grid->GetRedraw());
    // With every node collapsed only the 10,000 node rows are visible.
    EXPECT_EQ(grid->GetVisibleRowCount(), 10000);
    // Row 99991 is the last node, so ShowCell has to scroll to the end of the body.
    grid->ShowCell(99991, 0);
    EXPECT_FALSE(grid->RowRect(99991).isEmpty());
}

}  // namespace
