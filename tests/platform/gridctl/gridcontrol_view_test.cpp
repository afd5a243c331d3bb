// The grid control as a reader meets it: cut texts end in "…" with a tooltip, a double-click on a
// column border fits the column, the last column takes the room left, an empty grid says why, and
// scrolling keeps an element's node (and an expanded node's elements) in view.

#include <QHelpEvent>
#include <QScrollBar>
#include <QTest>
#include <QToolTip>

#include <string>

#include "gridfixture.h"

namespace {

using gridctl::GridControl;

constexpr wchar_t kLongName[] = L"::Program:MainProgram.BIW_COUNT_RESET_TIMER_FOR_STATION_12.DN";

class GridControlView : public gridtest::GridFixture {
protected:
    // Row 1 holds a name far wider than its column, row 2 a short one.
    void MakeNames() {
        grid->SetRowCount(3);
        grid->SetColumnCount(2);
        grid->SetColumnWidth(0, 1440);  // about 96 pixels
        grid->SetCellText(0, 0, L"Tag Name");
        grid->SetCellText(1, 0, kLongName);
        grid->SetCellText(2, 0, L"::A");
        dialogharness::ProcessEvents();
    }

    QPoint CellCentre(int row, int column) const {
        const QRect rect = grid->RowRect(row);
        int left = rect.left();
        for (int c = 0; c < column; ++c) left += (grid->GetColumnWidth(c) * grid->logicalDpiX() + 720) / 1440;
        return {left + 10, rect.center().y()};
    }
};

TEST_F(GridControlView, ACutTextEndsInAnEllipsisAndItsTooltipShowsItWhole) {
    MakeNames();
    const QString shown = grid->ShownCellText(1, 0);
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LT(shown.size(), static_cast<qsizetype>(std::wcslen(kLongName)));
    EXPECT_EQ(grid->ShownCellText(2, 0), QStringLiteral("::A")) << "a text that fits is drawn as it is";

    EXPECT_EQ(grid->CutTextAt(CellCentre(1, 0)), QString::fromWCharArray(kLongName));
    EXPECT_TRUE(grid->CutTextAt(CellCentre(2, 0)).isEmpty()) << "no tooltip for a text shown whole";

    // The tooltip event over the cut cell shows the whole text.
    const QPoint at = grid->viewport()->mapFrom(grid.get(), CellCentre(1, 0));
    QHelpEvent help(QEvent::ToolTip, at, grid->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(grid->viewport(), &help);
    EXPECT_EQ(QToolTip::text(), QString::fromWCharArray(kLongName));
    QToolTip::hideText();
}

TEST_F(GridControlView, EachLineOfAMultiLineTextIsCutOnItsOwn) {
    MakeNames();
    grid->SetCellText(2, 1,
                      L"short\nA comment line far longer than the column that holds it, cut at its end");
    grid->SetColumnWidth(1, 1440);
    const QStringList lines = grid->ShownCellText(2, 1).split(QLatin1Char('\n'));
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0], QStringLiteral("short"));
    EXPECT_TRUE(lines[1].endsWith(QChar(0x2026)));
}

TEST_F(GridControlView, ADoubleClickOnAColumnBorderFitsTheColumnToItsWidestTextOnScreen) {
    MakeNames();
    // A longer name far below the screen does not count.
    grid->SetRowCount(400);
    grid->SetCellText(399, 0, std::wstring(kLongName) + L"_AND_EVEN_LONGER_THAN_THAT_ONE");
    dialogharness::ProcessEvents();
    const int border = (grid->GetColumnWidth(0) * grid->logicalDpiX() + 720) / 1440 - 1;
    const int headingY = grid->RowRect(0).center().y();
    const QPoint onBorder = grid->viewport()->mapFrom(grid.get(), QPoint(border, headingY));
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, onBorder);

    EXPECT_GT(grid->GetColumnWidth(0), 1440);
    EXPECT_EQ(grid->ShownCellText(1, 0), QString::fromWCharArray(kLongName))
        << "the widest name on screen fits";
    EXPECT_TRUE(grid->ShownCellText(399, 0).endsWith(QChar(0x2026))) << "rows off screen are not measured";
    EXPECT_EQ(grid->GetCurrentRow(), -1) << "the double-click selected no row";
}

TEST_F(GridControlView, TheLastShownColumnTakesTheRoomLeftWithoutChangingItsWidth) {
    grid->SetRowCount(3);
    grid->SetColumnCount(3);
    for (int column = 0; column < 3; ++column) grid->SetColumnWidth(column, 720);
    grid->SetStretchLastColumn(true);
    dialogharness::ProcessEvents();
    EXPECT_EQ(grid->RowRect(1).width(), grid->viewport()->width());
    EXPECT_EQ(grid->GetColumnWidth(2), 720) << "the width as set is kept (and saved)";
    EXPECT_EQ(grid->horizontalScrollBar()->maximum(), 0);

    // With the last column hidden, the one before it takes the room.
    grid->SetColumnHidden(2, true);
    dialogharness::ProcessEvents();
    EXPECT_EQ(grid->RowRect(1).width(), grid->viewport()->width());
    EXPECT_EQ(grid->GetColumnWidth(1), 720);
}

// A press finds its column past a hidden one and anywhere in the stretched last column; the heading's
// grip at a column's right edge resizes that column.
TEST_F(GridControlView, PressesFindTheirColumnPastHiddenOnesAndInTheStretchedLast) {
    grid->SetRowCount(2);
    grid->SetColumnCount(4);
    for (int column = 0; column < 4; ++column) grid->SetColumnWidth(column, 1440);  // an inch each
    grid->SetColumnHidden(1, true);
    grid->SetColumnHidden(3, true);
    grid->SetStretchLastColumn(true);
    dialogharness::ProcessEvents();
    QWidget* viewport = grid->viewport();
    const int inch = grid->logicalDpiX();
    ASSERT_GT(viewport->width(), 2 * inch + 20);
    const int rowY = viewport->mapFrom(grid.get(), grid->RowRect(1).center()).y();

    struct Case {
        int x;
        int column;
    };
    const Case cases[] = {
        {inch / 2, 0}, {inch + inch / 2, 2}, {2 * inch + 10, 2}, {viewport->width() - 2, 2}};
    for (const Case& c : cases) {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(c.x, rowY));
        EXPECT_EQ(grid->GetCurrentColumn(), c.column) << "x " << c.x;
    }

    // Column 0's right edge in the heading, dragged 20 pixels to the right.
    const int headingY = grid->GetRowHeight(0) / 2;
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(inch, headingY));
    QTest::mouseMove(viewport, QPoint(inch + 20, headingY));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(inch + 20, headingY));
    EXPECT_EQ(grid->GetColumnWidth(0), ((inch + 20) * 1440 + inch / 2) / inch);
    EXPECT_EQ(grid->GetColumnWidth(2), 1440);
}

TEST_F(GridControlView, AnEmptyGridShowsItsTextAndAGridWithRowsDoesNot) {
    grid->SetRowCount(1);
    grid->SetColumnCount(2);
    dialogharness::ProcessEvents();
    const QImage blank = grid->viewport()->grab().toImage();
    grid->SetEmptyText(QStringLiteral("Choose a tag list on the left to see its tags."));
    EXPECT_EQ(grid->EmptyText(), QStringLiteral("Choose a tag list on the left to see its tags."));
    const QImage withText = grid->viewport()->grab().toImage();
    EXPECT_NE(blank, withText) << "the text is drawn";

    grid->SetRowCount(2);
    dialogharness::ProcessEvents();
    const QImage oneRow = grid->viewport()->grab().toImage();
    grid->SetEmptyText(QString());
    EXPECT_EQ(grid->viewport()->grab().toImage(), oneRow) << "rows hide the text";
}

// Rows: 1..30 scalar nodes, 31 a node with 40 elements (32..71), 72..100 scalar nodes.
class GridControlScroll : public GridControlView {
protected:
    void SetUp() override {
        GridControlView::SetUp();
        grid->SetRowCount(101);
        grid->SetColumnCount(1);
        for (int row = 1; row < 101; ++row) {
            grid->SetCellText(row, 0, L"row " + std::to_wstring(row));
            if (row <= 31 || row >= 72) grid->SetOutlineNode(row);
        }
        grid->SetOutlineState(31, gridctl::kOutlineCollapsed);
        dialogharness::ProcessEvents();
    }
    bool OnScreen(int row) const { return !grid->RowRect(row).isEmpty(); }
};

TEST_F(GridControlScroll, AnElementReachedFromBelowHasItsNodeInView) {
    grid->SetOutlineState(31, gridctl::kOutlineExpanded);
    grid->ShowCell(100, 0);
    dialogharness::ProcessEvents();
    ASSERT_FALSE(OnScreen(40));
    grid->SelectRange(40, 0);
    grid->ShowCell(40, 0);
    dialogharness::ProcessEvents();
    EXPECT_TRUE(OnScreen(40));
    EXPECT_TRUE(OnScreen(31)) << "the array's node row is in view with its element";
}

TEST_F(GridControlScroll, AnElementFarFromItsNodeIsStillShown) {
    grid->SetOutlineState(31, gridctl::kOutlineExpanded);
    grid->ShowCell(71, 0);
    dialogharness::ProcessEvents();
    EXPECT_TRUE(OnScreen(71));
}

TEST_F(GridControlScroll, ExpandingANodeOnTheLastRowOnScreenBringsItsElementsIntoView) {
    // Scroll so that the node is the last row on screen (the least scrolling: ShowCell leaves room).
    grid->ShowRows(31, 31);
    dialogharness::ProcessEvents();
    ASSERT_TRUE(OnScreen(31));
    ASSERT_FALSE(OnScreen(72));
    grid->SelectRange(31, 0);
    grid->setFocus();
    QTest::keyClick(grid.get(), Qt::Key_Right);
    dialogharness::ProcessEvents();
    EXPECT_TRUE(OnScreen(31)) << "the node stays in view";
    EXPECT_TRUE(OnScreen(32));
    EXPECT_TRUE(OnScreen(38)) << "a page of elements follows it";
}

}  // namespace
