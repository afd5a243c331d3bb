/*
 * Runs the tag browser modally for the export. The caller's previous choice is loaded into the
 * dialog, and only an accepted dialog writes the new choice back into the caller's record.
 */
#include <QApplication>

#include "browser/taglistdlg.h"
#include "devodi2/zozudez2.h"

namespace zozudez2 {

int OpenTagDialog(QWidget* parent, int channel, ZozUdez2DataType dataType, STTagDialogInfo* info,
                  int* alternateClose, const std::wstring* caption, QWidget* helpWindow) {
    *alternateClose = 0;
    // The dialog needs the host's widget application; without one there is nothing to show.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return 0;

    devodi2::CTagListDlg dialog(parent, helpWindow, channel, dataType);
    dialog.SetCaption(*caption);
    dialog.SetChoice(devodi2::ChoiceFromInfo(*info));

    // exec blocks in a local event loop until the dialog closes.
    const int result = dialog.exec();
    if (result == QDialog::Accepted) devodi2::WriteChoiceToInfo(dialog.Choice(), *info);
    *alternateClose = dialog.AlternateClose();
    // Returns 1 when accepted and 0 when cancelled or when there is no widget application;
    // alternateClose holds the dialog's value either way, or 0 in the early return.
    return result == QDialog::Accepted ? 1 : 0;
}

}  // namespace zozudez2
