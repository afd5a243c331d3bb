#include "apps/taghost/projectprompts.h"

#include "apps/taghost/pathtext.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QObject>

namespace taghost {

bool AskOpenReadOnly(QWidget* parent, const hostsession::Result& refused) {
    return QMessageBox::question(parent, QObject::tr("Open Project"),
                                 QObject::tr("%1.\n\nOpen it read-only? Changes cannot be saved to it then.")
                                     .arg(QString::fromStdString(refused.error))) == QMessageBox::Yes;
}

bool AskOverwriteUnreadable(QWidget* parent, const std::vector<hostsession::UnreadableFile>& files,
                            const std::filesystem::path& journal) {
    QString list;
    for (const auto& file : files) {
        list += QStringLiteral("%1 (%2)").arg(FromPath(file.file), QString::fromStdString(file.reason));
        if (file.file == journal) {
            list += QObject::tr(
                ": an interrupted save left this journal; saving keeps the project's files as "
                "they are now and drops it");
        }
        list += QLatin1Char('\n');
    }
    return QMessageBox::question(
               parent, QObject::tr("Save Project"),
               QObject::tr("These files could not be read when the project was opened:\n%1\n"
                           "Saving replaces them with the tag lists shown here, and what they "
                           "hold is lost. Replace them?")
                   .arg(list),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& extension) {
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.front();
}

}  // namespace taghost
