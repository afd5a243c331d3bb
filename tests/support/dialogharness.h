#pragma once

// Driving the library's dialogs in tests: a headless QApplication, controls found by their
// `controlId`, clicks and typing, answers to modal message boxes, a host main window that records
// what it is sent, and screenshots.

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "dialogbase/controlid.h"

namespace dialogharness {

// The process's QApplication, made on first use: the offscreen platform unless QT_QPA_PLATFORM is
// set, and a private XDG_RUNTIME_DIR (mode 0700) unless one is set.
QApplication& App();

// A fixture that makes sure the application exists.
class DialogTest : public ::testing::Test {
protected:
    void SetUp() override { App(); }
};

// The first descendant of root with that controlId and type; the test fails when there is none.
template <typename Control = QWidget>
Control* ById(const QWidget* root, int id) {
    Control* control = devodi2::FindControl<Control>(root, id);
    if (control == nullptr) ADD_FAILURE() << "no control with controlId " << id << " of the asked type";
    return control;
}

// A mouse click in the middle of the button, as a user makes it (nothing happens when disabled).
void Click(QAbstractButton* button);
// Types the text key by key into the widget that has the focus inside target.
void Type(QWidget* target, const QString& text);
// Replaces a line edit's text the way a user does: select all, type.
void ReplaceText(QLineEdit* edit, const QString& text);
void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);

// What a modal message box showed, and whether one was seen at all.
struct MessageBoxRecord {
    bool seen = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
};

// Waits (in the event loop) for the next modal message box, records it and presses the answer
// button (the box is rejected when it has no such button). Call it before the action that opens
// the box; read the record after that action returns.
std::shared_ptr<MessageBoxRecord> AnswerNextMessageBox(QMessageBox::StandardButton answer,
                                                       int timeoutMs = 5000);

// Polls the event loop every few milliseconds until find() gives a widget, then stops polling and
// runs act() on it (which may run a modal loop of its own). Gives up when the time is up.
void PollForWidget(std::function<QWidget*()> find, std::function<void(QWidget*)> act, int timeoutMs);

// Stops every poll that has not found its widget yet (at a test's end, so that none acts in a
// later test).
void StopPendingPolls();

// Runs action on the next modal dialog of type Dialog that becomes active. Unlike a poll for any
// modal widget, it cannot catch the dialog that is already open below the awaited one; the action
// must close the dialog. The returned flag tells whether it ran.
template <typename Dialog>
std::shared_ptr<bool> WhenOpens(std::function<void(Dialog*)> action, int timeoutMs = 5000) {
    auto ran = std::make_shared<bool>(false);
    PollForWidget(
        []() -> QWidget* {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            return dialog != nullptr && dialog->isVisible() ? dialog : nullptr;
        },
        [ran, action = std::move(action)](QWidget* widget) {
            *ran = true;
            action(static_cast<Dialog*>(widget));
        },
        timeoutMs);
    return ran;
}

// Runs action on the next modal message box that shows; the action must close it. The returned flag
// tells whether it ran.
std::shared_ptr<bool> WhenMessageBox(std::function<void(QMessageBox*)> action, int timeoutMs = 5000);

// Runs action on the next modal dialog that becomes active (not a message box), for code that
// runs its own modal loop such as devodi2::OpenVudOdoDialog. The action must close the dialog.
// The returned flag tells whether it ran.
std::shared_ptr<bool> WhenModal(std::function<void(QWidget*)> action, int timeoutMs = 5000);

// Lets queued events (layout, timers due now) run.
void ProcessEvents();

// A stand-in for the host's main window: records every host message and answers with `answer`.
class RecordingHostWindow : public QMainWindow {
public:
    struct Message {
        int message = 0;
        std::uintptr_t wParam = 0;
        std::intptr_t lParam = 0;
        bool operator==(const Message&) const = default;
    };

    std::vector<Message> messages;
    std::intptr_t answer = 0;

protected:
    bool event(QEvent* event) override;
};

// Sets (or with nullopt, removes) an environment variable for a scope.
class ScopedEnv {
public:
    ScopedEnv(std::string name, const std::optional<std::string>& value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// Points the library at another language-manager module name for a scope (a name that cannot be
// found stands for a missing language manager).
class ScopedLangManagerModule {
public:
    explicit ScopedLangManagerModule(std::string name);
    ~ScopedLangManagerModule();
    ScopedLangManagerModule(const ScopedLangManagerModule&) = delete;
    ScopedLangManagerModule& operator=(const ScopedLangManagerModule&) = delete;

private:
    std::string old_;
};

// Shows the widget, lets it lay out and writes it as <DEVODI2_SCREENSHOT_DIR>/<name>.png. Does
// nothing when the variable is unset; returns the path written.
std::optional<std::filesystem::path> SaveScreenshot(QWidget& widget, const std::string& name);

// The font families that Qt finds on this machine.
QStringList FontFamilies();

}  // namespace dialogharness
