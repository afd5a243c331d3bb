// CSplitDialog's Qt layer on real widgets: the panes follow the dialog's size, the bar is dragged
// with the mouse, the cursor and the minimum size.

#include <QTest>

#include <gtest/gtest.h>

#include "browser/splitdialog.h"
#include "support/dialogharness.h"

namespace {

// Two panes side by side over the client area less 30 pixels at the top and 40 at the bottom.
class TwoPaneDialog : public devodi2::CSplitDialog {
public:
    TwoPaneDialog() : CSplitDialog(nullptr) {
        left = new QWidget(this);
        right = new QWidget(this);
        resize(400, 300);
        devodi2::SplitNode& root = CreateRootSplit();
        SetWindowPane(root.panes[0], left, 20, 10);
        SetWindowPane(root.panes[1], right, 30, 50);
        left->setGeometry(0, 0, 100, 10);
        SetSplitMargins(30, 40);
        LayoutRoot();
    }

    using CSplitDialog::SetSplitPosition;

    QWidget* left;
    QWidget* right;
};

class SplitDialogTest : public dialogharness::DialogTest {};

TEST_F(SplitDialogTest, PanesFillTheSplitArea) {
    TwoPaneDialog dialog;
    EXPECT_EQ(dialog.left->geometry(), QRect(0, 30, 100, 230));
    EXPECT_EQ(dialog.right->geometry(), QRect(105, 30, 295, 230));
    EXPECT_EQ(dialog.MinTrack().width, 55);
    EXPECT_EQ(dialog.MinTrack().height, 55 + 70);
    EXPECT_EQ(dialog.minimumSize(), QSize(55, 125));
}

TEST_F(SplitDialogTest, ResizingKeepsTheLeftPaneAndTheMargins) {
    TwoPaneDialog dialog;
    dialog.show();
    dialog.resize(600, 500);
    dialogharness::ProcessEvents();
    EXPECT_EQ(dialog.left->geometry(), QRect(0, 30, 100, 430));
    EXPECT_EQ(dialog.right->geometry(), QRect(105, 30, 495, 430));
    dialog.resize(120, 200);
    dialogharness::ProcessEvents();
    EXPECT_EQ(dialog.left->width(), 120 - 5 - 30);
    EXPECT_EQ(dialog.right->geometry(), QRect(90, 30, 30, 130));
}

TEST_F(SplitDialogTest, DragMovesTheBarLiveWithTheMouseGrabbed) {
    TwoPaneDialog dialog;
    dialog.show();
    dialogharness::ProcessEvents();
    QTest::mouseMove(&dialog, QPoint(50, 100));
    EXPECT_NE(dialog.cursor().shape(), Qt::SizeHorCursor);
    QTest::mouseMove(&dialog, QPoint(103, 100));
    EXPECT_EQ(dialog.cursor().shape(), Qt::SizeHorCursor);

    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(103, 100));
    ASSERT_TRUE(dialog.IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), &dialog);
    QTest::mouseMove(&dialog, QPoint(203, 100));
    EXPECT_EQ(dialog.left->width(), 200);
    EXPECT_EQ(dialog.right->geometry(), QRect(205, 30, 195, 230));
    // Clamped so that the right pane keeps its 30 pixels, and the left its 20.
    QTest::mouseMove(&dialog, QPoint(900, 100));
    EXPECT_EQ(dialog.right->width(), 30);
    QTest::mouseMove(&dialog, QPoint(-900, 100));
    EXPECT_EQ(dialog.left->width(), 20);
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(-900, 100));
    EXPECT_FALSE(dialog.IsDragging());
    EXPECT_EQ(QWidget::mouseGrabber(), nullptr);

    // Released away from the bar: the sizing cursor goes; the panes never show it.
    EXPECT_NE(dialog.cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(dialog.left->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(dialog.right->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(SplitDialogTest, HiddenPaneLeavesNoBarToDrag) {
    TwoPaneDialog dialog;
    dialog.Root()->panes[1].visible = 0;
    dialog.right->hide();
    dialog.show();
    dialogharness::ProcessEvents();
    EXPECT_EQ(dialog.left->width(), 400);
    QTest::mousePress(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(103, 100));
    EXPECT_FALSE(dialog.IsDragging());
    QTest::mouseRelease(&dialog, Qt::LeftButton, Qt::NoModifier, QPoint(103, 100));
}

TEST_F(SplitDialogTest, SetSplitPositionActsLikeADrag) {
    TwoPaneDialog dialog;
    dialog.SetSplitPosition(250);
    EXPECT_EQ(dialog.left->width(), 250);
    dialog.SetSplitPosition(5000);
    EXPECT_EQ(dialog.left->width(), 400 - 5 - 30);
}

}  // namespace
