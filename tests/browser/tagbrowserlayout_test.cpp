// The tag browser's layout: controls from dialog units, anchors, the splitter between the tree and
// the grid, the minimum size and the placement remembered between two browsers.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include "browser/browserplacement.h"
#include "browser/dialogbaseunits.h"
#include "browser/resizeanchors.h"
#include "browser/taglistgrid.h"
#include "browserfixture.h"

namespace {

using browsertest::GridOf;
using devodi2::CTagListDlg;
using devodi2::DialogRectToPixels;
using devodi2::PixelRect;
using devodi2::RememberedBrowserPlacement;
using dialogharness::ById;

class TagBrowserLayout : public browsertest::TagBrowserFixture {};

PixelRect RectOf(const QWidget* widget) {
    return PixelRect::FromSize(widget->x(), widget->y(), widget->width(), widget->height());
}

int TreeWidth(const QWidget* dialog) {
    return ById<QWidget>(dialog, 1018)->width();
}

TEST_F(TagBrowserLayout, ControlsComeFromDialogUnitsAndFollowTheSize) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        const auto units = devodi2::DialogBaseUnitsOf(dialog.font());
        const PixelRect client =
            DialogRectToPixels(0, 0, CTagListDlg::kTemplateWidth, CTagListDlg::kTemplateHeight, units);
        EXPECT_EQ(dialog.size(), QSize(640, 480));
        const int dx = 640 - client.Width();
        const int dy = 480 - client.Height();

        struct Expected {
            int id;
            PixelRect rect;
        };
        using devodi2::AnchoredRect;
        const Expected expected[] = {
            {1015, DialogRectToPixels(3, 3, 50, 15, units)},
            {1013, DialogRectToPixels(125, 3, 55, 15, units)},
            {1012,
             AnchoredRect(DialogRectToPixels(183, 3, 45, 15, units), devodi2::anchor_right_edge, dx, dy)},
            {1003,
             AnchoredRect(DialogRectToPixels(230, 3, 58, 15, units), devodi2::anchor_move_right, dx, dy)},
            {1017,
             AnchoredRect(DialogRectToPixels(7, 175, 46, 15, units), devodi2::anchor_move_down, dx, dy)},
            {1011,
             AnchoredRect(DialogRectToPixels(56, 172, 26, 15, units), devodi2::anchor_move_down, dx, dy)},
            {1016,
             AnchoredRect(DialogRectToPixels(80, 172, 12, 15, units), devodi2::anchor_move_down, dx, dy)},
            {1021,
             AnchoredRect(DialogRectToPixels(7, 195, 180, 15, units), devodi2::anchor_move_down, dx, dy)},
            {1, AnchoredRect(DialogRectToPixels(205, 195, 50, 15, units), 12, dx, dy)},
            {2, AnchoredRect(DialogRectToPixels(260, 195, 50, 15, units), 12, dx, dy)},
        };
        for (const Expected& e : expected) EXPECT_EQ(RectOf(ById<QWidget>(&dialog, e.id)), e.rect) << e.id;
        const PixelRect combo = RectOf(ById<QWidget>(&dialog, 1014));
        EXPECT_EQ(combo.left, DialogRectToPixels(55, 3, 65, 120, units).left);
        EXPECT_EQ(combo.Width(), DialogRectToPixels(55, 3, 65, 120, units).Width());

        // The split area: 21 units below the top, 50 above the bottom.
        const int top = devodi2::DialogUnitsToPixelsY(21, units);
        const int bottom = 480 - devodi2::DialogUnitsToPixelsY(50, units);
        EXPECT_EQ(RectOf(ById<QWidget>(&dialog, 1018)), (PixelRect{0, top, 160, bottom}));
        EXPECT_EQ(RectOf(GridOf(&dialog)), (PixelRect{165, top, 640, bottom}));

        // Growing moves the anchored controls by the change and gives the grid every new pixel.
        dialog.resize(700, 530);
        dialogharness::ProcessEvents();
        EXPECT_EQ(RectOf(ById<QWidget>(&dialog, 1)),
                  AnchoredRect(DialogRectToPixels(205, 195, 50, 15, units), 12, dx + 60, dy + 50));
        EXPECT_EQ(RectOf(ById<QWidget>(&dialog, 1015)), DialogRectToPixels(3, 3, 50, 15, units));
        EXPECT_EQ(TreeWidth(&dialog), 160);
        EXPECT_EQ(GridOf(&dialog)->width(), 700 - 165);
        EXPECT_EQ(GridOf(&dialog)->height(), 530 - top - devodi2::DialogUnitsToPixelsY(50, units));
    });
}

TEST_F(TagBrowserLayout, MinimumSizeIsTheTemplate) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        const auto units = devodi2::DialogBaseUnitsOf(dialog.font());
        const PixelRect client =
            DialogRectToPixels(0, 0, CTagListDlg::kTemplateWidth, CTagListDlg::kTemplateHeight, units);
        EXPECT_EQ(dialog.minimumSize(), QSize(client.Width(), client.Height()));
        EXPECT_EQ(dialog.MinTrack().width, 7);
    });
}

struct SplitCase {
    int remembered;
    int tree;
};

class RememberedSplit : public TagBrowserLayout, public ::testing::WithParamInterface<SplitCase> {};

TEST_P(RememberedSplit, IsKeptOrClippedSoTheGridKeepsOnePixel) {
    RememberedBrowserPlacement().splitterPosition = GetParam().remembered;
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        EXPECT_EQ(TreeWidth(&dialog), GetParam().tree);
        EXPECT_EQ(GridOf(&dialog)->x(), GetParam().tree + 5);
        EXPECT_EQ(GridOf(&dialog)->width(), 640 - GetParam().tree - 5);
    });
}

INSTANTIATE_TEST_SUITE_P(Cases, RememberedSplit,
                         ::testing::Values(SplitCase{160, 160}, SplitCase{1000, 634}, SplitCase{0, 1},
                                           SplitCase{-50, 1}, SplitCase{634, 634}));

TEST_F(TagBrowserLayout, DraggingTheBarResizesLiveAndStopsAtOnePixel) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        const int y = ById<QWidget>(&dialog, 1018)->geometry().center().y();
        QTest::mouseMove(&dialog, QPoint(162, y));
        EXPECT_EQ(dialog.cursor().shape(), Qt::SizeHorCursor);
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(162, y));
        EXPECT_TRUE(dialog.IsDragging());
        QTest::mouseMove(&dialog, QPoint(302, y));
        EXPECT_EQ(TreeWidth(&dialog), 300);
        EXPECT_EQ(GridOf(&dialog)->x(), 305);
        QTest::mouseMove(&dialog, QPoint(-400, y));
        EXPECT_EQ(TreeWidth(&dialog), 1);
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(-400, y));
        EXPECT_FALSE(dialog.IsDragging());
        EXPECT_EQ(GridOf(&dialog)->width(), 634);

        // Away from the bar the cursor is the dialog's own again, and a press starts no drag.
        QTest::mouseMove(&dialog, QPoint(300, 5));
        EXPECT_NE(dialog.cursor().shape(), Qt::SizeHorCursor);
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
        EXPECT_FALSE(dialog.IsDragging());
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(300, 5));
    });
}

TEST_F(TagBrowserLayout, PlacementIsRememberedForTheNextBrowser) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        dialog.resize(720, 530);
        dialogharness::ProcessEvents();
        dialog.Grid().SetColumnWidthAt(1, 1500);
        dialog.Grid().SetColumnHiddenAt(2, true);
        const int y = ById<QWidget>(&dialog, 1018)->geometry().center().y();
        QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(162, y));
        QTest::mouseMove(&dialog, QPoint(222, y));
        QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(222, y));
    });
    devodi2::TagBrowserPlacement expected;
    expected.width = 720;
    expected.height = 530;
    expected.columnWidths = {2600, 1500, 2000};
    expected.columnHidden = {0, 0, 1};
    expected.splitterPosition = 220;
    EXPECT_EQ(RememberedBrowserPlacement(), expected);

    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        EXPECT_EQ(dialog.size(), QSize(720, 530));
        EXPECT_EQ(TreeWidth(&dialog), 220);
        EXPECT_EQ(dialog.Grid().ColumnWidthAt(1), 1500);
        EXPECT_TRUE(dialog.Grid().ColumnHiddenAt(2));
        // The hidden comment column has no search entry.
        EXPECT_EQ(ById<QComboBox>(&dialog, 1014)->count(), 3);
    });
}

}  // namespace
