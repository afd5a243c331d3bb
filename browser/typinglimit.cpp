/*
 * Refuses edits that lengthen the text beyond maxLength_, judged against the text before the
 * change.
 */
#include "browser/typinglimit.h"

namespace devodi2 {

TypingLimit::TypingLimit(QLineEdit* edit, int maxLength)
    : QValidator(edit), maxLength_(maxLength), lastText_(edit->text()) {
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) { lastText_ = text; });
    edit->setValidator(this);
}

QValidator::State TypingLimit::validate(QString& input, int& /*pos*/) const {
    // With limit 2 and the edit at "100", "1000" is refused while "10" is accepted.
    if (input.size() > maxLength_ && input.size() > lastText_.size()) return Invalid;
    return Acceptable;
}

}  // namespace devodi2
