/*
 * Binds SplitNode geometry to a Qt dialog. Each pane window is a WidgetWindow around a child
 * widget, owned by the dialog in windows_, while the pane keeps only a raw pointer. A derived
 * dialog builds the tree with CreateRootSplit and SetWindowPane, then calls SetSplitMargins, which
 * lays the panes out and applies the minimum size; from then on, every resize lays the root out
 * again. A left press on a bar grabs the mouse and moves that node's bar on each move until the
 * release.
 */
#include "browser/splitdialog.h"

#include <QMouseEvent>
#include <QPointer>
#include <QResizeEvent>

namespace devodi2 {

// A child widget as a pane's window; coordinates are the dialog's client coordinates.
class CSplitDialog::WidgetWindow : public SplitWindow {
public:
    // The widget is held in a QPointer, so once the widget is deleted Geometry and Place do
    // nothing.
    WidgetWindow(QWidget* dialog, QWidget* widget) : dialog_(dialog), widget_(widget) {}

    PixelRect Geometry() const override {
        if (widget_ == nullptr) return {};
        const QPoint topLeft = widget_->mapTo(dialog_, QPoint(0, 0));
        return PixelRect::FromSize(topLeft.x(), topLeft.y(), widget_->width(), widget_->height());
    }

    void Place(const PixelRect& rect) override {
        if (widget_ == nullptr) return;
        QPoint topLeft(rect.left, rect.top);
        // Place receives dialog coordinates, but setGeometry wants them in the widget's own
        // parent, which differs when the widget sits inside another child.
        if (QWidget* parent = widget_->parentWidget(); parent != nullptr && parent != dialog_) {
            topLeft = parent->mapFrom(dialog_, topLeft);
        }
        widget_->setGeometry(topLeft.x(), topLeft.y(), rect.Width(), rect.Height());
        widget_->update();
    }

private:
    QWidget* dialog_;
    QPointer<QWidget> widget_;
};

CSplitDialog::CSplitDialog(QWidget* owner) : CQVD2DialogUtilLangCustDialog(owner) {
    // Moves over the bars arrive without a button held, for the sizing cursor.
    setMouseTracking(true);
}

CSplitDialog::~CSplitDialog() = default;

SplitNode& CSplitDialog::CreateRootSplit() {
    root_ = std::make_unique<SplitNode>();
    // A new root discards earlier margins, so CreateRootSplit has to come before SetSplitMargins.
    margins_ = {};
    // With its panes still empty this only records the node's rectangle, since an empty pane
    // places nothing.
    root_->Layout(0, 0, width(), height());
    return *root_;
}

void CSplitDialog::SetWindowPane(SplitPane& pane, QWidget* widget, int minWidth, int minHeight) {
    // A child takes its parent's cursor unless it has one: the pane shows its own, never the bar's.
    if (!widget->testAttribute(Qt::WA_SetCursor)) widget->setCursor(Qt::ArrowCursor);
    // The wrapper lives as long as the dialog; the pane's pointer to it stays valid only that
    // long.
    windows_.push_back(std::make_unique<WidgetWindow>(this, widget));
    pane.SetWindow(windows_.back().get(), minWidth, minHeight);
}

void CSplitDialog::SetSplitMargins(int top, int bottom) {
    margins_ = {0, top, 0, bottom};
    if (!root_) return;
    root_->Layout(margins_.left, margins_.top, width() - margins_.left - margins_.right,
                  height() - margins_.top - margins_.bottom);
    // The second pass starts from pane 0's window as the first pass placed it, which PaneExtent
    // reads.
    root_->LayoutStored();
    // Qt sizes the client area: no frame to add.
    minTrack_ = MinTrackSize(*root_, margins_, 0, 0);
    UpdateMinimumSize();
}

void CSplitDialog::SetSplitPosition(int pixels) {
    // The value is passed as both x and y; MoveBar uses only the one along the root's axis,
    // clamped to the panes' minimums.
    if (root_) root_->MoveBar(pixels, pixels);
}

void CSplitDialog::LayoutRoot() {
    if (root_) root_->LayoutStored();
}

void CSplitDialog::LayoutSplitArea() {
    if (!root_) return;
    // The root keeps its stored corner and only its size follows the client area, e.g. a 600×400
    // client with margins 30 and 40 gives 600×330.
    root_->Layout(root_->nodeLeft, root_->nodeTop, width() - margins_.left - margins_.right,
                  height() - margins_.top - margins_.bottom);
}

QSize CSplitDialog::MinimumDialogSize() const {
    // Until SetSplitMargins minTrack_ holds -1, which clamps to 0, so no minimum is imposed.
    return {std::max(minTrack_.width, 0), std::max(minTrack_.height, 0)};
}

void CSplitDialog::UpdateMinimumSize() {
    setMinimumSize(MinimumDialogSize());
}

void CSplitDialog::resizeEvent(QResizeEvent* event) {
    CQVD2DialogUtilLangCustDialog::resizeEvent(event);
    LayoutSplitArea();
}

void CSplitDialog::SetSizingCursor(const SplitNode& node) {
    setCursor(node.sideBySide != 0 ? Qt::SizeHorCursor : Qt::SizeVerCursor);
}

void CSplitDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    if (root_) {
        // Over a bar the sizing cursor shows even without a drag; elsewhere the cursor is reset
        // only when no drag runs, so a drag that outruns its bar keeps it.
        if (const SplitNode* over = root_->HitTest(point.x(), point.y())) {
            SetSizingCursor(*over);
        } else if (dragNode_ == nullptr) {
            unsetCursor();
        }
    }
    if (dragNode_ != nullptr) {
        // dragOffset_ keeps the grab point's distance from the bar's corner so the bar does not
        // jump: pressed 2 pixels into a bar at x = 160, a move to 200 puts the bar at 198.
        const QPoint barCorner = point - dragOffset_;
        dragNode_->MoveBar(barCorner.x(), barCorner.y());
    }
    CQVD2DialogUtilLangCustDialog::mouseMoveEvent(event);
}

void CSplitDialog::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    // Only the left button over a bar starts a drag; any other press goes to the base dialog.
    dragNode_ = event->button() == Qt::LeftButton && root_ ? root_->HitTest(point.x(), point.y()) : nullptr;
    if (dragNode_ == nullptr) {
        dragOffset_ = {};
        CQVD2DialogUtilLangCustDialog::mousePressEvent(event);
        return;
    }
    // While grabbed, the dialog receives the moves and the release even when the pointer leaves
    // it.
    grabMouse();
    SetSizingCursor(*dragNode_);
    dragOffset_ = point - QPoint(dragNode_->barRect.left, dragNode_->barRect.top);
    event->accept();
}

void CSplitDialog::mouseReleaseEvent(QMouseEvent* event) {
    if (dragNode_ != nullptr && event->button() == Qt::LeftButton) {
        EndDrag();
        const QPoint point = event->position().toPoint();
        // After the drag, the sizing cursor stays only while the pointer is still over a bar.
        if (root_->HitTest(point.x(), point.y()) == nullptr) unsetCursor();
        event->accept();
        return;
    }
    CQVD2DialogUtilLangCustDialog::mouseReleaseEvent(event);
}

void CSplitDialog::EndDrag() {
    dragNode_ = nullptr;
    releaseMouse();
}

}  // namespace devodi2
