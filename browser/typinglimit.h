#pragma once

// A limit on what the user types into a line edit that, unlike QLineEdit's maximum length, leaves
// text set by the program whole: the platform's edit limit works this way, and the browser shows a
// caller's bit number such as 100 in a two-character field.

#include <QLineEdit>
#include <QValidator>

namespace devodi2 {

class TypingLimit : public QValidator {
    Q_OBJECT
public:
    // Installs itself on the edit.
    TypingLimit(QLineEdit* edit, int maxLength);

    // Typing may not make the text longer than the limit (or than it already is); deleting always works.
    State validate(QString& input, int& pos) const override;

private:
    int maxLength_;
    // The text before the change being validated (the edit already holds the new one).
    QString lastText_;
};

}  // namespace devodi2
