#pragma once

// Texts of the language manager by message number, as the dialogs fetch them.

#include <QString>

#include <cstddef>
#include <string>

#include "platform/langmgr/langmgr.h"
#include "platform/langmgr/langstring.h"

namespace devodi2 {

using ::LoadLangString;
// LoadLangString as a QString.
QString LangText(int messageNumber);

// Hands a dialog's (control ID, message number) table to the language manager; the first row is
// the dialog's own template ID and its caption.
template <std::size_t N>
void ApplyDialogTextTable(QWidget* dialog, const int (&pairs)[N][2]) {
    ApplyDialogTexts(dialog, &pairs[0][0], static_cast<int>(N));
}

}  // namespace devodi2
