#pragma once

// Long work of the window (reading tag lists, saving the project) runs on a worker thread while this
// thread keeps painting and running timers; user input waits until it is done. The caller keeps
// everything else away from the tag table meanwhile (the source watcher is blocked).

#include <QProgressDialog>

#include <functional>

namespace taghost {

// Runs work to its end; an exception thrown by work is rethrown here.
void RunKeepingPainted(const std::function<void()>& work);

// Sets up the dialog that names such work: the wait cursor at once (the caller restores it), the
// title, modal to its window, shown only when the work lasts past showAfterMs, kept until closed.
void PrepareWorkDialog(QProgressDialog& dialog, const QString& title, int showAfterMs);

// Whether RunKeepingPainted is running: the window must not close meanwhile.
bool WorkRunning();

}  // namespace taghost
