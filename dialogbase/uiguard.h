#pragma once

// The boundary of the dialogs' slots and event handlers: what an action throws (a lack of memory, a
// failing control) stops that action only. The user is told in a message box over the dialog, and
// the dialog goes on.

#include <QString>

#include <exception>
#include <type_traits>
#include <utility>

class QWidget;

namespace devodi2 {

// Message numbers of the failure texts.
inline constexpr int kMessageOutOfMemory = 94039;
inline constexpr int kMessageActionFailed = 94040;

// The text that tells the user about a failure.
QString FailureText(std::exception_ptr failure);
// Shows a failure's text in a warning box over parent's window; never throws.
void ShowFailure(QWidget* parent, const QString& text) noexcept;

// Runs action; true when it ran through, false when it threw (and the user was told).
template <class Action>
bool RunGuarded(QWidget* parent, Action&& action) noexcept {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (...) {
        QString text;
        try {
            text = FailureText(std::current_exception());
        } catch (...) {
        }
        ShowFailure(parent, text);
        return false;
    }
}

// A slot for connect() that runs f guarded, with the signal's arguments when f takes them.
template <class F>
auto Guarded(QWidget* parent, F f) {
    return [parent, f](auto&&... args) {
        RunGuarded(parent, [&] {
            if constexpr (std::is_invocable_v<const F&, decltype(args)...>) {
                f(args...);
            } else {
                f();
            }
        });
    };
}

}  // namespace devodi2
