// The tag browser's layout: the template's controls placed from dialog units, the anchors that move
// or widen them when the dialog is resized, the split area between the list tree and the grid, and
// the smallest size (the template's).

#include <QComboBox>
#include <QTreeWidget>

#include <algorithm>

#include "browser/dialogbaseunits.h"
#include "browser/resizeanchors.h"
#include "browser/taglistdlg.h"
#include "browser/taglistgrid.h"
#include "dialogbase/controlid.h"
#include "dialogbase/uiguard.h"

namespace devodi2 {
namespace {

using namespace tagbrowser_ids;

// Where the template's controls go, in dialog units, with their anchors.

struct ControlLayout {
    int id;
    int x, y, width, height;
    unsigned anchor;
};

constexpr ControlLayout kLayout[] = {
    {id_search_column_label, 3, 3, 50, 15, 0},
    {id_search_column, 55, 3, 65, 120, 0},
    {id_search_text_label, 125, 3, 55, 15, 0},
    {id_search_text, 183, 3, 45, 15, anchor_right_edge},
    {id_search, 230, 3, 58, 15, anchor_move_right},
    {id_bit_label, 7, 175, 46, 15, anchor_move_down},
    {id_bit_number, 56, 172, 26, 15, anchor_move_down},
    {id_bit_spin, 80, 172, 12, 15, anchor_move_down},
    {id_alternate_close, 7, 195, 180, 15, anchor_move_down},
    {id_ok, 205, 195, 50, 15, anchor_move_right | anchor_move_down},
    {id_cancel, 260, 195, 50, 15, anchor_move_right | anchor_move_down},
};

// The grid starts over the client area less these pixels; the splitter then places it.
constexpr int kGridTopMargin = 35;
constexpr int kGridBottomMargin = 50;
// The split area is the client area less these dialog units.
constexpr int kSplitTopMargin = 21;
constexpr int kSplitBottomMargin = 50;

QRect ToQRect(const PixelRect& rect) {
    return {rect.left, rect.top, rect.Width(), rect.Height()};
}

}  // namespace

void CTagListDlg::ResizeToTemplate() {
    const PixelRect client =
        DialogRectToPixels(0, 0, kTemplateWidth, kTemplateHeight, DialogBaseUnitsOf(font()));
    resize(client.Width(), client.Height());
}

QRect CTagListDlg::InitialGridRect() const {
    return {0, kGridTopMargin, width(), height() - kGridTopMargin - kGridBottomMargin};
}

void CTagListDlg::LayOutControls() {
    const DialogBaseUnits units = DialogBaseUnitsOf(font());
    SplitNode& root = CreateRootSplit();
    SetWindowPane(root.panes[0], tree_, 1, 10);
    SetWindowPane(root.panes[1], &grid_->Grid(), 1, 10);
    tree_->setGeometry(0, 0, 160, 10);
    SetSplitMargins(DialogUnitsToPixelsY(kSplitTopMargin, units),
                    DialogUnitsToPixelsY(kSplitBottomMargin, units));
    LayoutRoot();

    PlaceControlsFromLayout();
    initialClientSize_ = size();
    UpdateMinimumSize();
}

void CTagListDlg::PlaceControlsFromLayout() {
    const DialogBaseUnits units = DialogBaseUnitsOf(font());
    anchors_.clear();
    for (const ControlLayout& entry : kLayout) {
        auto* control = FindControl(this, entry.id);
        if (control == nullptr) continue;
        PixelRect rect = DialogRectToPixels(entry.x, entry.y, entry.width, entry.height, units);
        // A combo box's layout height includes its drop-down list; the field keeps its own height.
        if (qobject_cast<QComboBox*>(control) != nullptr) {
            rect.bottom = rect.top + std::min(rect.Height(), control->sizeHint().height());
        }
        control->setGeometry(ToQRect(rect));
        if (entry.anchor != 0) anchors_.push_back({control, entry.anchor, rect});
    }
}

void CTagListDlg::ApplyAnchors() {
    if (initialClientSize_.isEmpty()) return;
    const int dx = width() - initialClientSize_.width();
    const int dy = height() - initialClientSize_.height();
    const bool visible = isVisible();
    if (visible) setUpdatesEnabled(false);
    for (const Anchor& anchor : anchors_) {
        anchor.control->setGeometry(ToQRect(AnchoredRect(anchor.rect, anchor.flags, dx, dy)));
        if ((anchor.flags & anchor_invalidate) != 0) anchor.control->update();
    }
    if (visible) {
        setUpdatesEnabled(true);
        update();
    }
}

void CTagListDlg::resizeEvent(QResizeEvent* event) {
    RunGuarded(this, [this] {
        if (gridCreated_) grid_->Grid().SetRedraw(false);
        if (!isMinimized()) ApplyAnchors();
        if (gridCreated_) grid_->Grid().SetRedraw(true);
    });
    CSplitDialog::resizeEvent(event);
}

QSize CTagListDlg::MinimumDialogSize() const {
    QSize minimum = initialClientSize_.isValid() ? initialClientSize_ : QSize(0, 0);
    const TrackSize track = MinTrack();
    if (track.width >= 0) minimum.setWidth(std::max(minimum.width(), track.width));
    if (track.height >= 0) minimum.setHeight(std::max(minimum.height(), track.height));
    return minimum;
}

}  // namespace devodi2
