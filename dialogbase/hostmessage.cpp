/*
 * Finds the host's main window and delivers host messages to it as synchronous Qt events; the help
 * request is one such message.
 */
#include "dialogbase/hostmessage.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMainWindow>
#include <QWindow>

namespace devodi2 {

QMainWindow* HostMainWindow() {
    // Without a widget application there are no widgets to search.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return nullptr;
    const auto widgets = QApplication::topLevelWidgets();
    // Native windows are listed in the order they were created; the widget list has no order.
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        for (QWidget* widget : widgets) {
            if (widget->windowHandle() != window) continue;
            if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
        }
    }
    // Widgets that were never shown have no native window, so only this loop finds them.
    for (QWidget* widget : widgets) {
        if (auto* main = qobject_cast<QMainWindow*>(widget)) return main;
    }
    return nullptr;
}

std::optional<std::intptr_t> SendHostMessage(QWidget* window, int message, std::uintptr_t wParam,
                                             std::intptr_t lParam) {
    if (window == nullptr) return std::nullopt;
    HostMessageEvent event(message, wParam, lParam);
    // sendEvent delivers at once, so the receiver's answer is in the event when this returns.
    QCoreApplication::sendEvent(window, &event);
    return event.Result();
}

bool ForwardHelpToHost(QWidget* helpWindow, int helpContext) {
    QWidget* target = helpWindow != nullptr ? helpWindow : HostMainWindow();
    const auto result = SendHostMessage(target, kHostMessageHelp, kHelpCommand, helpContext);
    // No window means no answer, which counts as not handled.
    return result.value_or(0) != 0;
}

}  // namespace devodi2
