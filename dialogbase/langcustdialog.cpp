/*
 * Base dialog that defers initialisation to its first show, applies the language font then, routes
 * F1 to the host when a help context is set, and lets Enter press the focused push button.
 */
#include "dialogbase/langcustdialog.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

#include "dialogbase/controlid.h"
#include "dialogbase/hostmessage.h"
#include "dialogbase/languagefont.h"

namespace devodi2 {

LangCustDialog::LangCustDialog(int templateId, QWidget* owner) : QDialog(owner), templateId_(templateId) {
    SetControlId(this, templateId);
}

bool LangCustDialog::ApplyLanguageFont() {
    auto font = BuildLanguageFont(*this);
    if (!font) return false;
    // languageFont_ changes only on success, so a later failed call keeps the earlier font.
    languageFont_ = std::move(font);
    GiveFontToDescendants(*this, *languageFont_);
    return true;
}

bool LangCustDialog::OnInitDialog() {
    ApplyLanguageFont();
    return true;
}

void LangCustDialog::setVisible(bool visible) {
    // Both show() and exec() pass through here; the flag is set before OnInitDialog, so a show
    // from inside it does not run it again.
    if (visible && !initialised_) {
        initialised_ = true;
        OnInitDialog();
    }
    QDialog::setVisible(visible);
}

void LangCustDialog::Inform(const QString& text, const QString& detail) {
    QMessageBox box(QMessageBox::Information, windowTitle(), text, QMessageBox::Ok, this);
    box.setInformativeText(detail);
    box.exec();
}

bool LangCustDialog::event(QEvent* event) {
    if (event->type() == QEvent::KeyPress && helpContext_) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier &&
            ForwardHelpToHost(helpWindow_, *helpContext_)) {
            event->accept();
            return true;
        }
    }
    return QDialog::event(event);
}

void LangCustDialog::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // Keypad Enter carries KeypadModifier, which is masked out so that it counts as plain Enter.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (enter && plain) {
        auto* button = qobject_cast<QPushButton*>(focusWidget());
        // Only a button of this dialog itself counts; otherwise QDialog's default-button handling
        // runs.
        if (button != nullptr && button->window() == this && button->isVisible() && button->isEnabled()) {
            button->click();
            event->accept();
            return;
        }
    }
    QDialog::keyPressEvent(event);
}

}  // namespace devodi2
