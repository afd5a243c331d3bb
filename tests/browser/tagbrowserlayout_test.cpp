// The tag browser's layout as a user meets it: where the template's controls stand when the browser
// opens and where they go when it is resized, the bar between the tree and the grid, the smallest
// size, and the placement kept for the next browser.
//
// The positions are worked out by hand from the template's dialog units for the test platform's font
// (Sans Serif 9 pt: dialog base units 7 × 14, so x = du × 7 / 4 and y = du × 14 / 8, rounded half
// away from zero). The browser opens at 640 × 480 pixels; the template's client area is 316 × 216
// units = 553 × 378 pixels, so anchored controls have moved 87 right and 102 down.

#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <ostream>

#include "browser/browserplacement.h"
#include "browser/dialogbaseunits.h"
#include "browser/taglistgrid.h"
#include "browserfixture.h"

// A failure shows a rectangle as x, y, width and height.
static void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height();
}

namespace {

using browsertest::GridOf;
using devodi2::CTagListDlg;
using devodi2::RememberedBrowserPlacement;
using dialogharness::ById;
using namespace devodi2::tagbrowser_ids;

class TagBrowserLayout : public browsertest::TagBrowserFixture {
protected:
    // The numbers of these tests hold for the font they were worked out for.
    static void ExpectTheTestFont(const CTagListDlg& dialog) {
        const devodi2::DialogBaseUnits units = devodi2::DialogBaseUnitsOf(dialog.font());
        ASSERT_EQ(units.averageCharWidth, 7) << "positions worked out for dialog base units 7 x 14";
        ASSERT_EQ(units.charHeight, 14) << "positions worked out for dialog base units 7 x 14";
    }
};

int TreeWidth(const QWidget* dialog) {
    return ById<QWidget>(dialog, id_tree)->width();
}

// A control's place when the browser opens at 640 × 480, and after growing it to 700 × 530.
struct ControlPlace {
    int id;
    QRect opened;
    QRect grown;
};

const ControlPlace kPlaces[] = {
    // Left of the search row, not anchored: (3,3)-(53,18) du.
    {id_search_column_label, {5, 5, 88, 27}, {5, 5, 88, 27}},
    {id_search_text_label, {219, 5, 96, 27}, {219, 5, 96, 27}},
    // The search text widens with the dialog: (183,3)-(228,18) du, right edge 399 + 87.
    {id_search_text, {320, 5, 166, 27}, {320, 5, 226, 27}},
    // The search button moves right: (230,3)-(288,18) du, left 403 + 87.
    {id_search, {490, 5, 101, 27}, {550, 5, 101, 27}},
    // The bit row moves down: (7,175)-(53,190) du, top 306 + 102.
    {id_bit_label, {12, 408, 81, 27}, {12, 458, 81, 27}},
    {id_bit_number, {98, 403, 46, 26}, {98, 453, 46, 26}},
    {id_bit_spin, {140, 403, 21, 26}, {140, 453, 21, 26}},
    {id_alternate_close, {12, 443, 315, 27}, {12, 493, 315, 27}},
    // OK and Cancel keep to the bottom right corner: OK (205,195)-(255,210) du, left 359 + 87.
    {id_ok, {446, 443, 87, 27}, {506, 493, 87, 27}},
    {id_cancel, {542, 443, 88, 27}, {602, 493, 88, 27}},
};

TEST_F(TagBrowserLayout, ControlsStandWhereTheTemplatePutsThemAndFollowTheSize) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        ExpectTheTestFont(dialog);
        ASSERT_EQ(dialog.size(), QSize(640, 480));
        for (const ControlPlace& place : kPlaces)
            EXPECT_EQ(ById<QWidget>(&dialog, place.id)->geometry(), place.opened) << place.id;

        dialog.resize(700, 530);
        dialogharness::ProcessEvents();
        for (const ControlPlace& place : kPlaces)
            EXPECT_EQ(ById<QWidget>(&dialog, place.id)->geometry(), place.grown) << place.id;
    });
}

TEST_F(TagBrowserLayout, TheSearchColumnListKeepsItsFieldHeight) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        ExpectTheTestFont(dialog);
        // (55,3)-(120,123) du: the template's height includes the drop-down list.
        auto* combo = ById<QComboBox>(&dialog, id_search_column);
        EXPECT_EQ(combo->x(), 96);
        EXPECT_EQ(combo->y(), 5);
        EXPECT_EQ(combo->width(), 114);
        EXPECT_EQ(combo->height(), combo->sizeHint().height());
        EXPECT_LT(combo->height(), 210);
    });
}

TEST_F(TagBrowserLayout, TheTreeAndTheGridFillTheSplitAreaAndTheGridTakesEveryNewPixel) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        ExpectTheTestFont(dialog);
        // The split area lies 21 du (37 px) below the top and 50 du (88 px) above the bottom.
        EXPECT_EQ(ById<QWidget>(&dialog, id_tree)->geometry(), QRect(0, 37, 160, 355));
        EXPECT_EQ(GridOf(&dialog)->geometry(), QRect(165, 37, 475, 355));

        dialog.resize(700, 530);
        dialogharness::ProcessEvents();
        EXPECT_EQ(ById<QWidget>(&dialog, id_tree)->geometry(), QRect(0, 37, 160, 405));
        EXPECT_EQ(GridOf(&dialog)->geometry(), QRect(165, 37, 535, 405));
    });
}

TEST_F(TagBrowserLayout, MinimumSizeIsTheTemplate) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        ExpectTheTestFont(dialog);
        // 316 × 216 du.
        EXPECT_EQ(dialog.minimumSize(), QSize(553, 378));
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
        const int y = ById<QWidget>(&dialog, id_tree)->geometry().center().y();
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
        const int y = ById<QWidget>(&dialog, id_tree)->geometry().center().y();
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
        EXPECT_EQ(ById<QComboBox>(&dialog, id_search_column)->count(), 3);
    });
}

}  // namespace
