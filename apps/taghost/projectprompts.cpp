/*
 * Asks, with Qt dialogs, before a project is opened read-only, before unreadable files are
 * overwritten, and where a file should be saved. Each question returns true only when the user
 * chooses Yes. AskSaveFileName uses Qt's own file dialog with catalog labels and a default suffix,
 * and returns an empty string on cancel.
 */
#include "apps/taghost/projectprompts.h"

#include "apps/taghost/catalogtext.h"
#include "apps/taghost/pathtext.h"

#include <QDir>
#include <QFileInfo>

#include <QAbstractButton>
#include <QFileDialog>
#include <QMessageBox>
#include <QObject>

namespace taghost {

// When the project is in use, refused.error is shown as the holder. Otherwise the question names
// the project's absolute folder, with native separators.
bool AskOpenReadOnly(QWidget* parent, const hostsession::Result& refused,
                     const std::filesystem::path& project) {
    // In use: who has it. Otherwise the folder cannot take the lock, so nothing can be saved there.
    const QString question =
        refused.inUse
            ? CatalogText(96156).arg(QString::fromStdString(refused.error))
            : CatalogText(96157).arg(QDir::toNativeSeparators(QFileInfo(FromPath(project)).absolutePath()));
    return QMessageBox::question(parent, CatalogText(96131), question) == QMessageBox::Yes;
}

bool AskOverwriteUnreadable(QWidget* parent, const std::vector<hostsession::UnreadableFile>& files,
                            const std::filesystem::path& journal) {
    QString list;
    for (const auto& file : files) {
        list += QStringLiteral("%1 (%2)").arg(FromPath(file.file), QString::fromStdString(file.reason));
        // An exact path match, so only the journal's own entry gets the note that saving drops it.
        if (file.file == journal) {
            list += QObject::tr(
                ": an interrupted save left this journal; saving keeps the project's files as "
                "they are now and drops it");
        }
        list += QLatin1Char('\n');
    }
    // No is the default button, so pressing Enter keeps the unreadable files.
    return QMessageBox::question(
               parent, QObject::tr("Save Project"),
               QObject::tr("These files could not be read when the project was opened:\n%1\n"
                           "Saving replaces them with the tag lists shown here, and what they "
                           "hold is lost. Replace them?")
                   .arg(list),
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void GiveMnemonic(QAbstractButton* button, QChar key) {
    // A null button, or a text that already holds '&' (it already has a mnemonic), is left
    // unchanged.
    if (button == nullptr || button->text().contains(QLatin1Char('&'))) return;
    const QString text = button->text();
    // "Save" becomes "&Save"; a text in another script keeps its words and gets the key after them,
    // as Korean menus do: "저장(&S)".
    if (!text.isEmpty() && text.front().toUpper() == key.toUpper()) {
        button->setText(QLatin1Char('&') + text);
    } else {
        button->setText(text + QStringLiteral("(&") + key + QLatin1Char(')'));
    }
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& extension) {
    QFileDialog dialog(parent, title, start, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt's own dialog, with mnemonics for the keyboard.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, CatalogText(96139));
    dialog.setLabelText(QFileDialog::FileName, CatalogText(96136));
    dialog.setLabelText(QFileDialog::FileType, CatalogText(96137));
    dialog.setLabelText(QFileDialog::Accept, CatalogText(96127));
    dialog.setLabelText(QFileDialog::Reject, CatalogText(96129));
    // Appended only when the typed name has no suffix, so "tags" is saved as "tags.<extension>".
    dialog.setDefaultSuffix(extension);
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList files = dialog.selectedFiles();
    // Empty on cancel and also when no file was selected.
    return files.isEmpty() ? QString() : files.front();
}

}  // namespace taghost
