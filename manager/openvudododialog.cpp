#include <QApplication>

#include "devodi2/devodi2.h"
#include "manager/vudododlg.h"
#include "registry/exportboundary.h"

namespace devodi2 {

int OpenVudOdoDialog() {
    return GuardExport(0, [] {
        // The dialogs need the host's widget application; without one there is nothing to show.
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;
        CVudOdoDlg dialog;
        return dialog.exec() == QDialog::Accepted ? 1 : 0;
    });
}

}  // namespace devodi2
