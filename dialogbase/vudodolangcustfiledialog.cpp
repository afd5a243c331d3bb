/*
 * Shows Qt's own open-file dialog, not the desktop's, for choosing one existing file, with the
 * language font put on its controls. The first time the dialog is shown, setVisible calls
 * OnInitDialog, and only then. That applies the font, and a subclass may override it. PathName
 * reads the selection only after the dialog was accepted.
 */
#include "dialogbase/vudodolangcustfiledialog.h"

#include "dialogbase/filefilter.h"
#include "dialogbase/languagefont.h"

namespace devodi2 {

CVudOdoLangCustFileDialog::CVudOdoLangCustFileDialog(const std::wstring& filterText, QWidget* owner)
    : QFileDialog(owner) {
    setOption(QFileDialog::DontUseNativeDialog, true);
    setAcceptMode(QFileDialog::AcceptOpen);
    setFileMode(QFileDialog::ExistingFile);
    // left(3) of "L5K,L5X,CSV" gives "L5K".
    setDefaultSuffix(QString::fromWCharArray(kDefaultExtension).left(3));
    const QStringList filters = QtNameFilters(QString::fromStdWString(filterText));
    // An empty filter list leaves the dialog's current filters in place.
    if (!filters.isEmpty()) setNameFilters(filters);
}

bool CVudOdoLangCustFileDialog::ApplyLanguageFont() {
    auto font = BuildLanguageFont(*this);
    // Without a font, the stored font and every control stay as they were.
    if (!font) return false;
    languageFont_ = std::move(font);
    GiveFontToDescendants(*this, *languageFont_);
    return true;
}

bool CVudOdoLangCustFileDialog::OnInitDialog() {
    ApplyLanguageFont();
    return true;
}

void CVudOdoLangCustFileDialog::setVisible(bool visible) {
    // initialised_ keeps a hide and a later show from running OnInitDialog again.
    if (visible && !initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QFileDialog::setVisible(visible);
}

std::wstring CVudOdoLangCustFileDialog::PathName() const {
    // A cancelled dialog may still hold a selection, so the result is checked first.
    if (result() != QDialog::Accepted) return {};
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::wstring() : files.front().toStdWString();
}

}  // namespace devodi2
