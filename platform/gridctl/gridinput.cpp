// The grid control's input: the current row moved by keys and clicks, outline nodes opened and
// closed by Left and Right, columns resized or fitted with the mouse in the heading, and the events
// a host of grid controls knows (keyDown, mouseUp, click) with their key and button codes.

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <limits>

#include "platform/gridctl/gridcontrol.h"
#include "platform/gridctl/gridrowmodel.h"

namespace gridctl {

namespace {

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= kControlMask;
    if (modifiers & Qt::AltModifier) shift |= kAltMask;
    return shift;
}

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

// The key code of a key press, or 0 for a key without one.
int KeyCode(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kKeyTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyReturn;
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_PageUp:
            return kKeyPageUp;
        case Qt::Key_PageDown:
            return kKeyPageDown;
        case Qt::Key_End:
            return kKeyEnd;
        case Qt::Key_Home:
            return kKeyHome;
        case Qt::Key_Left:
            return kKeyLeft;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Right:
            return kKeyRight;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_Delete:
            return 0x2E;
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kKeyF1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    return 0;
}

}  // namespace

void GridControl::SetCurrent(int row, int column, bool notify) {
    if (row == currentRow_ && column == currentColumn_) return;
    currentRow_ = row;
    currentColumn_ = column;
    Repaint();
    if (notify) emit rowOrSelectionChanged();
}

void GridControl::MoveCurrentBy(int steps) {
    const int count = model_->VisibleCount();
    if (count == 0) return;
    int visible = -1;
    if (currentRow_ >= model_->FixedRowCount()) {
        visible = model_->VisibleIndexOf(currentRow_);
        if (visible < 0) {
            const int node = model_->NodeOf(currentRow_);
            visible = node < 0 ? -1 : model_->VisibleIndexOf(node);
        }
    }
    // Without a current row every move starts at the first row; End still reaches the last.
    const int target = visible < 0 ? (steps >= count ? count - 1 : 0)
                                   : static_cast<int>(std::clamp<std::int64_t>(
                                         static_cast<std::int64_t>(visible) + steps, 0, count - 1));
    const int row = model_->VisibleRow(target);
    const int column = std::max(0, currentColumn_);
    SetCurrent(row, column, true);
    // Moving row by row scrolls no more than it must.
    RequestShow(row, column, model_->NodeOf(row), false);
}

void GridControl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Hit hit = HitTest(pos);
    mouseRow_ = hit.row;
    if (event->button() != Qt::LeftButton) return;
    const int edge = ResizeEdgeAt(pos);
    if (edge >= 0) {
        resizingColumn_ = edge;
        resizeStartX_ = pos.x();
        resizeStartWidth_ = ColumnPixels(edge);
        return;
    }
    if (hit.row >= model_->FixedRowCount()) SetCurrent(hit.row, std::max(0, hit.column), true);
}

void GridControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click on a column's border in the heading fits the column to its texts on screen.
    const int edge = event->button() == Qt::LeftButton ? ResizeEdgeAt(event->position().toPoint()) : -1;
    if (edge >= 0) {
        mouseRow_ = HitTest(event->position().toPoint()).row;
        resizingColumn_ = -1;
        FitColumnWidth(edge);
        return;
    }
    mousePressEvent(event);
}

void GridControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mouseRow_ = HitTest(pos).row;
    if (resizingColumn_ >= 0) {
        const int width = std::max(0, resizeStartWidth_ + pos.x() - resizeStartX_);
        model_->SetColumnWidth(resizingColumn_, TwipsFromPixels(width));
        Relayout();
        return;
    }
    if (ResizeEdgeAt(pos) >= 0) {
        viewport()->setCursor(Qt::SplitHCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void GridControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mouseRow_ = HitTest(pos).row;
    const bool resized = resizingColumn_ >= 0;
    resizingColumn_ = -1;
    const QPointF at = viewport()->mapTo(this, event->position());
    emit mouseUp(ButtonCode(event->button()), ShiftState(event->modifiers()), static_cast<float>(at.x()),
                 static_cast<float>(at.y()));
    if (event->button() == Qt::LeftButton && !resized && mouseRow_ >= 0) emit click();
}

void GridControl::keyPressEvent(QKeyEvent* event) {
    int code = KeyCode(event->key());
    if (code != 0) emit keyDown(&code, ShiftState(event->modifiers()));
    switch (code) {
        case kKeyUp:
            MoveCurrentBy(-1);
            break;
        case kKeyDown:
            MoveCurrentBy(1);
            break;
        case kKeyPageUp:
            MoveCurrentBy(-PageRows());
            break;
        case kKeyPageDown:
            MoveCurrentBy(PageRows());
            break;
        case kKeyHome:
            MoveCurrentBy(std::numeric_limits<int>::min() / 2);
            break;
        case kKeyEnd:
            MoveCurrentBy(std::numeric_limits<int>::max() / 2);
            break;
        case kKeyLeft:
        case kKeyRight: {
            // Left collapses the current row's node (and makes it current), Right expands it.
            if (currentRow_ < model_->FixedRowCount()) break;
            const int node = model_->NodeOf(currentRow_);
            if (node < 0) break;
            if (code == kKeyLeft) {
                SetOutlineState(node, kOutlineCollapsed);
                SetCurrent(node, std::max(0, currentColumn_), true);
                ShowCell(node, std::max(0, currentColumn_));
            } else if (model_->OutlineState(node) == kOutlineCollapsed) {
                SetOutlineState(node, kOutlineExpanded);
                ShowNodeChildren(node);
            }
            break;
        }
        case 0:
            // Dropped by the handler when the key had a code.
            if (KeyCode(event->key()) != 0) break;
            [[fallthrough]];
        default:
            // Enter, Esc and the rest go on to the parent (the dialog's default buttons).
            event->ignore();
            return;
    }
    event->accept();
}

}  // namespace gridctl
