/*
 * SessionLanguage reads the language from the environment and falls back to "en". A QtTranslations
 * object sets the default locale and installs Qt's base translator for that language, and its
 * destructor undoes both.
 */
#include "apps/taghost/qttranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace taghost {

QString SessionLanguage() {
    const QString language = qEnvironmentVariable("DEZODUZUDU_LANG");
    return language.isEmpty() ? QStringLiteral("en") : language;
}

QtTranslations::QtTranslations(const QString& language) {
    QLocale::setDefault(QLocale(language));
    // Installation is attempted only after a successful load, and loaded_ is true only when both
    // steps succeed.
    loaded_ = translator_.load(QStringLiteral("qtbase_") + language,
                               QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
              QCoreApplication::installTranslator(&translator_);
}

QtTranslations::~QtTranslations() {
    if (loaded_) QCoreApplication::removeTranslator(&translator_);
    // previousLocale_ was built before the constructor body changed the default, so it holds the
    // locale in force before.
    QLocale::setDefault(previousLocale_);
}

}  // namespace taghost
