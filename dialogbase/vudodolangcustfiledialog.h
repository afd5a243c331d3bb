#pragma once

// The source-file picker of the import dialog: always an open-file dialog for an existing file,
// in the language font. Qt's own file dialog widget is used (not the desktop's), so that its
// controls exist inside the dialog and take the font.

#include <QFileDialog>
#include <QFont>

#include <optional>
#include <string>

namespace devodi2 {

class CVudOdoLangCustFileDialog : public QFileDialog {
    Q_OBJECT
public:
    // A typed name without extension gets the first three characters of this text.
    static constexpr const wchar_t* kDefaultExtension = L"L5K,L5X,CSV";

    // filterText in the classic form "Description|*.a;*.b|...||" (see QtNameFilters). The dialog
    // starts in the current folder, which it never changes, with an empty file name.
    explicit CVudOdoLangCustFileDialog(const std::wstring& filterText, QWidget* owner = nullptr);

    // Gives the language font to every control of the dialog: those Qt provides and any a caller
    // added. False (nothing changed) when the language has no face.
    virtual bool ApplyLanguageFont();
    const std::optional<QFont>& LanguageFont() const { return languageFont_; }

    // The chosen file's full path after OK; empty otherwise.
    std::wstring PathName() const;

    void setVisible(bool visible) override;

protected:
    virtual bool OnInitDialog();

private:
    std::optional<QFont> languageFont_;
    bool initialised_ = false;
};

}  // namespace devodi2
