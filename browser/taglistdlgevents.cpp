// The tag browser's application-wide event filter: Esc and Enter, double-clicks and the bit field's
// loss of focus are seen before any control of the dialog acts on them.

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>

#include "browser/taglistdlg.h"
#include "dialogbase/uiguard.h"

namespace devodi2 {
namespace {

bool IsEnterKey(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

}  // namespace

bool CTagListDlg::IsInsideDialog(QObject* object) const {
    // The dialog's own window only: a message box it opens is a window of its own.
    auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && widget->window() == this;
}

bool CTagListDlg::eventFilter(QObject* watched, QEvent* event) {
    bool handled = false;
    RunGuarded(this, [&] { handled = FilterEvent(watched, event); });
    return handled || CSplitDialog::eventFilter(watched, event);
}

bool CTagListDlg::FilterEvent(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (!IsInsideDialog(watched)) break;
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape) {
                keyEscOrEnter_ = true;
            } else if (IsEnterKey(key)) {
                if (watched == searchBox_) {
                    RunGuarded(this, [this] { Search(); });
                    return true;
                }
                keyEscOrEnter_ = true;
            }
            break;
        }
        case QEvent::MouseButtonPress:
            // A single click starts afresh: a double-click elsewhere earlier confirms nothing.
            if (IsInsideDialog(watched)) pendingDoubleClick_ = false;
            break;
        case QEvent::MouseButtonDblClick:
            if (IsInsideDialog(watched) && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                pendingDoubleClick_ = true;
            }
            break;
        case QEvent::FocusOut:
            if (watched == bitEdit_ && !keyEscOrEnter_ && !checkingBit_ && !closing_ && initialised_) {
                CheckBitNumber();
            }
            break;
        default:
            break;
    }
    return false;
}

}  // namespace devodi2
