#pragma once

// A dialog whose split area (its client area less a top and a bottom margin) is divided into panes
// by bars the user drags. The geometry is SplitNode's; this class binds it to child widgets, the
// mouse (sizing cursor over a bar, drag with the mouse grabbed, live resize) and the dialog's size.

#include <QPoint>
#include <QSize>

#include <memory>
#include <vector>

#include "browser/splitlayout.h"
#include "dialogbase/qvd2dialogutillangcustdialog.h"

class QMouseEvent;
class QResizeEvent;

namespace devodi2 {

class CSplitDialog : public CQVD2DialogUtilLangCustDialog {
    Q_OBJECT
public:
    ~CSplitDialog() override;

    // The top split; null until CreateRootSplit.
    SplitNode* Root() const { return root_.get(); }
    const SplitMargins& Margins() const { return margins_; }
    // The smallest client size that keeps every pane at its minimum; -1 until SetSplitMargins.
    TrackSize MinTrack() const { return minTrack_; }
    bool IsDragging() const { return dragNode_ != nullptr; }

protected:
    explicit CSplitDialog(QWidget* owner);

    // A new side-by-side split over the whole client area, with no margins.
    SplitNode& CreateRootSplit();
    // Lets a pane show a child widget of the dialog.
    void SetWindowPane(SplitPane& pane, QWidget* widget, int minWidth, int minHeight);
    // The split area becomes the client area less top and bottom pixels; lays the panes out and
    // computes the minimum size.
    void SetSplitMargins(int top, int bottom);
    // Moves the root's bar as if dragged to that x (y for stacked panes).
    void SetSplitPosition(int pixels);
    void LayoutRoot();
    // Lays the root out over the split area of the present client size.
    void LayoutSplitArea();

    // The dialog's minimum size; the split's minimum track size unless a derived dialog says more.
    virtual QSize MinimumDialogSize() const;
    void UpdateMinimumSize();

    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    class WidgetWindow;

    void SetSizingCursor(const SplitNode& node);
    void EndDrag();

    std::unique_ptr<SplitNode> root_;
    SplitNode* dragNode_ = nullptr;
    SplitMargins margins_;
    QPoint dragOffset_;
    TrackSize minTrack_;
    std::vector<std::unique_ptr<WidgetWindow>> windows_;
};

}  // namespace devodi2
