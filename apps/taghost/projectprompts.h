#pragma once

// The questions taghost asks about a project's files before it opens or saves them.

#include <QString>

#include <vector>

#include "apps/hostsession/hostsession.h"

class QAbstractButton;
class QWidget;

namespace taghost {

// Gives a button that has none a mnemonic: its key where its text starts with it, else "(&K)" after it.
void GiveMnemonic(QAbstractButton* button, QChar key);

// Another program has the project, or it cannot be locked (a read-only folder): it can still be looked at.
bool AskOpenReadOnly(QWidget* parent, const hostsession::Result& refused,
                     const std::filesystem::path& project);

// Saving would replace files that could not be read when the project was opened, and what they hold;
// a journal that could not be trusted (`journal`) is dropped and the files kept as they are.
bool AskOverwriteUnreadable(QWidget* parent, const std::vector<hostsession::UnreadableFile>& files,
                            const std::filesystem::path& journal);

// Asks where to save a file of one kind. A name typed without an extension gets the kind's, so
// that the file shows under the kind's filter when it is opened again; whether to replace an
// existing file is asked about that name. Empty when the user cancels.
QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QString& filter,
                        const QString& extension);

}  // namespace taghost
