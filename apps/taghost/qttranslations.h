#pragma once

// One language per session: Qt's own texts (file dialogs, the standard buttons of message boxes)
// follow the language that the language manager gives the library's dialogs (DEZODUZUDU_LANG).

#include <QLocale>
#include <QString>
#include <QTranslator>

namespace taghost {

// The session's language code: DEZODUZUDU_LANG, "en" when unset.
QString SessionLanguage();

// Installs Qt's translations for a language (from Qt's translations folder, Debian package
// qt6-translations-l10n) and makes it the default locale, for as long as the object lives.
class QtTranslations {
public:
    explicit QtTranslations(const QString& language);
    ~QtTranslations();
    QtTranslations(const QtTranslations&) = delete;
    QtTranslations& operator=(const QtTranslations&) = delete;

    // Whether Qt has translations for the language (English needs none).
    bool Loaded() const { return loaded_; }

private:
    QTranslator translator_;
    QLocale previousLocale_;
    bool loaded_ = false;
};

}  // namespace taghost
