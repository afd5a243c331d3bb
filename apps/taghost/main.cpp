// taghost: the reference host. Plays the screen designer: opens a project, runs the library's
// dialogs on it, updates tags and saves.
//
//   taghost [PROJECT]                      open the project (or start an untitled one)
//   taghost --update-all PROJECT           open it and update the tags of every changed list
//   taghost --quit-after-start [PROJECT]   start, open, and quit at once (exit 1 when it cannot open)
//   taghost --screenshot FILE [PROJECT]    start, open, write a PNG of the window to FILE and quit

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <optional>
#include <string>

#include "apps/taghost/qttranslations.h"
#include "apps/taghost/taghostwindow.h"
#include "platform/vxcore/routedialog/routedialog.h"

namespace {

struct Options {
    bool quitAfterStart = false;
    bool updateAll = false;
    QString screenshot;
    std::optional<std::string> project;
    std::string error;
};

// argv holds the arguments as given (Qt's own removed, like args): the project's name is taken from
// it as bytes, since a name that is not UTF-8 would not survive a QString.
Options ParseOptions(const QStringList& args, char** argv) {
    Options options;
    for (qsizetype i = 1; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == QStringLiteral("--quit-after-start")) {
            options.quitAfterStart = true;
        } else if (arg == QStringLiteral("--update-all")) {
            options.updateAll = true;
        } else if (arg == QStringLiteral("--screenshot")) {
            if (++i == args.size()) {
                options.error = "--screenshot needs a file name";
                return options;
            }
            options.screenshot = args[i];
        } else if (arg.startsWith(u'-')) {
            options.error = "unknown option " + arg.toStdString();
            return options;
        } else if (options.project) {
            options.error = "more than one project given";
            return options;
        } else {
            options.project = argv != nullptr ? std::string(argv[i]) : arg.toStdString();
        }
    }
    return options;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("taghost"));
    // Qt's own dialogs and buttons speak the language of the library's dialogs.
    const taghost::QtTranslations qtTranslations(taghost::SessionLanguage());
    // The import dialog's route button opens the PLC interface's route editor.
    vxcore::InstallRouteDialog();

    const QStringList args = QApplication::arguments();
    const Options options = ParseOptions(args, args.size() == argc ? argv : nullptr);
    if (!options.error.empty()) {
        std::fprintf(
            stderr,
            "taghost: %s\nusage: taghost [--quit-after-start] [--update-all] [--screenshot FILE] [PROJECT]\n",
            options.error.c_str());
        return 2;
    }
    const bool batch = options.quitAfterStart || !options.screenshot.isEmpty();

    taghost::TagHostWindow window;
    window.show();
    if (options.project) {
        const auto result =
            batch ? window.OpenProject(*options.project) : window.OpenProjectAsking(*options.project);
        if (!result) {
            if (batch) {
                std::fprintf(stderr, "taghost: %s\n", result.error.c_str());
                return 1;
            }
            QMessageBox::warning(&window, QStringLiteral("taghost"), QString::fromStdString(result.error));
        }
    } else {
        window.NewProject();
    }

    if (options.updateAll) window.UpdateAllTags();

    if (!options.screenshot.isEmpty()) {
        for (int i = 0; i < 10; ++i) QApplication::processEvents();
        if (!window.grab().save(options.screenshot, "PNG")) {
            std::fprintf(stderr, "taghost: cannot write %s\n", options.screenshot.toLocal8Bit().constData());
            return 1;
        }
        return 0;
    }
    if (options.quitAfterStart) {
        // Quits without closing the window, so nothing asks about unsaved changes.
        QApplication::processEvents();
        return 0;
    }
    return QApplication::exec();
}
