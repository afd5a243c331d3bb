#pragma once

// Long work of the window (reading tag lists, saving the project) runs on a worker thread while this
// thread keeps painting and running timers; user input waits until it is done. The caller keeps
// everything else away from the tag table meanwhile (the source watcher is blocked).

#include <functional>

namespace taghost {

// Runs work to its end; an exception thrown by work is rethrown here.
void RunKeepingPainted(const std::function<void()>& work);

// Whether RunKeepingPainted is running: the window must not close meanwhile.
bool WorkRunning();

}  // namespace taghost
