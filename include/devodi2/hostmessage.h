#pragma once

// Messages from the library's dialogs to the host's main window. A message travels as a
// HostMessageEvent sent synchronously with QCoreApplication::sendEvent to the application's first
// top-level QMainWindow; the receiver answers by setting its result. A host recognises the event by
// its fixed type.

#include <QEvent>

#include <cstdint>

namespace devodi2 {

// The tag manager committed a changed table (both parameters 0).
inline constexpr int kHostMessageTagListsChanged = 1118;  // 0x045E
// A dialog forwards F1 help: first parameter kHelpCommand, second the dialog's help context.
inline constexpr int kHostMessageHelp = 1430;  // 0x0596
inline constexpr std::uintptr_t kHelpCommand = 83;

// Help contexts of the library's dialogs.
inline constexpr int kHelpContextTagBrowser = 10;
inline constexpr int kHelpContextTagManager = 13;
inline constexpr int kHelpContextAddTagList = 14;
inline constexpr int kHelpContextChangeTagList = 15;

class HostMessageEvent : public QEvent {
public:
    // A fixed event type, so that a host built apart from the library knows it.
    static constexpr QEvent::Type kType = static_cast<QEvent::Type>(QEvent::User + 0x596);

    HostMessageEvent(int message, std::uintptr_t wParam, std::intptr_t lParam)
        : QEvent(kType), message_(message), wParam_(wParam), lParam_(lParam) {}

    // The event as a host message, or null for any other event.
    static HostMessageEvent* From(QEvent* event) {
        return event != nullptr && event->type() == kType ? static_cast<HostMessageEvent*>(event) : nullptr;
    }

    int Message() const { return message_; }
    std::uintptr_t WParam() const { return wParam_; }
    std::intptr_t LParam() const { return lParam_; }
    std::intptr_t Result() const { return result_; }
    void SetResult(std::intptr_t result) { result_ = result; }

private:
    int message_;
    std::uintptr_t wParam_;
    std::intptr_t lParam_;
    std::intptr_t result_ = 0;
};

}  // namespace devodi2
