// The tag browser's bit-number field: the bit shown, and the check of what was typed (a message, and
// the last good number back, when it is not a bit of an INT).

#include <QLineEdit>

#include "browser/bitnumbercheck.h"
#include "browser/taglistdlg.h"
#include "dialogbase/langtext.h"

namespace devodi2 {
namespace {

constexpr int kMessageBitOutOfRange = 94027;
constexpr int kMessageBitNotDigits = 94028;

}  // namespace

void CTagListDlg::ShowBitValue() {
    bitEdit_->setText(QString::number(bitValue_));
}

int CTagListDlg::CheckBitNumber() {
    if (!bitEdit_->isEnabled()) return bitnumber_valid;
    const BitNumberCheck check = CheckBitNumberText(bitEdit_->text().toStdWString());
    if (check.error == bitnumber_valid) {
        bitValue_ = check.value;
        lastGoodBit_ = bitValue_;
        return bitnumber_valid;
    }
    // The message box takes the focus from the field; that is no reason to check it again.
    checkingBit_ = true;
    Inform(LangText(check.error == bitnumber_not_digits ? kMessageBitNotDigits : kMessageBitOutOfRange));
    bitValue_ = lastGoodBit_;
    ShowBitValue();
    bitEdit_->setFocus();
    bitEdit_->selectAll();
    checkingBit_ = false;
    return check.error;
}

}  // namespace devodi2
