#pragma once

// How the library's dialogs reach the host's main window.

#include <QWidget>

#include <cstdint>
#include <optional>

#include "devodi2/hostmessage.h"

class QMainWindow;

namespace devodi2 {

// The host's main window: the application's first top-level QMainWindow (the first shown one;
// when none has been shown yet, any), or null when there is none.
QMainWindow* HostMainWindow();

// Sends a message to a window and returns its result; nothing when the window is null.
std::optional<std::intptr_t> SendHostMessage(QWidget* window, int message, std::uintptr_t wParam,
                                             std::intptr_t lParam);

// Forwards F1 help with the given context to the help window (the host's main window when null).
// True when the receiver answered non-zero: the request is then done; otherwise the default
// handling runs.
bool ForwardHelpToHost(QWidget* helpWindow, int helpContext);

}  // namespace devodi2
