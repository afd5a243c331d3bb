#pragma once

// What every modal dialog of the library shares: its template ID, the language font given to its
// controls when it initialises, and F1 help forwarded to the host.
//
// A derived dialog builds its controls in its constructor (they stand for the template) and fills
// them in OnInitDialog, which runs once, when the dialog is first shown. An OnInitDialog override
// calls the base's first: that applies the language font.

#include <QDialog>
#include <QFont>
#include <QPointer>

#include <optional>

namespace devodi2 {

class LangCustDialog : public QDialog {
    Q_OBJECT
public:
    int TemplateId() const { return templateId_; }

    // Builds the language font from the dialog's own font and gives it to every control inside the
    // dialog; the dialog keeps its font. False (nothing changed) when the language has no face.
    virtual bool ApplyLanguageFont();
    // Empty until ApplyLanguageFont succeeded.
    const std::optional<QFont>& LanguageFont() const { return languageFont_; }

    // F1 help goes to the help window (the host's main window when none is set) with this context;
    // without a context F1 takes the default path.
    void SetHelpContext(int context) { helpContext_ = context; }
    std::optional<int> HelpContext() const { return helpContext_; }
    void SetHelpWindow(QWidget* window) { helpWindow_ = window; }

    void setVisible(bool visible) override;

protected:
    LangCustDialog(int templateId, QWidget* owner);

    // Initialisation, once, before the dialog first shows: the language font.
    virtual bool OnInitDialog();

    // An information box over the dialog, with the dialog's title and OK; detail goes under the text.
    void Inform(const QString& text, const QString& detail = {});

    bool event(QEvent* event) override;
    // Enter on a focused push button presses that button (Browse..., Route...), not the default one.
    void keyPressEvent(QKeyEvent* event) override;

private:
    int templateId_;
    std::optional<QFont> languageFont_;
    std::optional<int> helpContext_;
    QPointer<QWidget> helpWindow_;
    bool initialised_ = false;
};

}  // namespace devodi2
