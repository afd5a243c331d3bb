/*
 * Provides the helpers that Qt dialog tests use to drive widgets. App creates one QApplication on
 * first use, after pointing Qt at the offscreen platform and a private runtime directory when the
 * environment names none. PollForWidget, and WhenModal and AnswerNextMessageBox built on it, must
 * be set up before the code that opens a dialog runs. Their timers only fire while an event loop
 * runs, such as a modal dialog's, checking every 10 ms and acting once the widget appears.
 * StopPendingPolls ends polls still waiting. ScopedEnv and ScopedLangManagerModule set a value and
 * restore the old one on destruction.
 */
#include "support/dialogharness.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QFontDatabase>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdlib>

#include "dialogbase/hostmessage.h"
#include "dialogbase/langfontface.h"

namespace dialogharness {

namespace {

void PrepareEnvironment() {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt expects a runtime directory of mode 0700 owned by the user; naming it by user id keeps
    // users apart.
    if (std::getenv("XDG_RUNTIME_DIR") == nullptr) {
        const auto dir =
            std::filesystem::temp_directory_path() / ("devodi2-runtime-" + std::to_string(getuid()));
        std::filesystem::create_directories(dir);
        chmod(dir.c_str(), 0700);
        setenv("XDG_RUNTIME_DIR", dir.c_str(), 1);
    }
}

// Polls still waiting; StopPendingPolls ends them, so that none acts in a later test.
std::vector<QPointer<QTimer>>& PendingPolls() {
    static std::vector<QPointer<QTimer>> polls;
    return polls;
}

}  // namespace

QApplication& App() {
    // The lambda runs once; argc and argv are static because QApplication keeps referring to them
    // while it lives, and the application is never deleted.
    static QApplication* app = [] {
        PrepareEnvironment();
        static int argc = 1;
        static char name[] = "devodi2-dialog-test";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// A visible button gets a real mouse click at its center; a hidden one is clicked directly only if
// enabled; otherwise nothing happens.
void Click(QAbstractButton* button) {
    if (button == nullptr) return;
    if (button->isVisible()) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    } else if (button->isEnabled()) {
        button->click();
    }
}

void Type(QWidget* target, const QString& text) {
    if (target != nullptr) QTest::keyClicks(target, text);
}

void ReplaceText(QLineEdit* edit, const QString& text) {
    if (edit == nullptr) return;
    edit->setFocus();
    // Selecting all makes typed text replace the old contents; for empty text, Delete clears the
    // selection.
    edit->selectAll();
    if (text.isEmpty()) {
        QTest::keyClick(edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(edit, text);
    }
}

void PressKey(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    if (target != nullptr) QTest::keyClick(target, key, modifiers);
}

void PollForWidget(std::function<QWidget*()> find, std::function<void(QWidget*)> act, int timeoutMs) {
    auto* timer = new QTimer(&App());
    PendingPolls().emplace_back(timer);
    // With timeoutMs 1000, the count reaches 0 on the 100th tick, which is the last check; a
    // timeout of 10 or less gives a single check.
    auto remaining = std::make_shared<int>(timeoutMs);
    constexpr int kInterval = 10;
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, remaining, find = std::move(find), act = std::move(act)] {
                         *remaining -= kInterval;
                         QWidget* found = find();
                         // Once found or timed out, the timer stops and is deleted later; act runs
                         // only when a widget was found.
                         if (found == nullptr && *remaining > 0) return;
                         timer->stop();
                         timer->deleteLater();
                         if (found != nullptr) act(found);
                     });
    timer->start(kInterval);
}

void StopPendingPolls() {
    // A QPointer is null for a timer already deleted, and deleting null does nothing.
    for (const auto& timer : PendingPolls()) delete timer.data();
    PendingPolls().clear();
}

std::shared_ptr<bool> WhenMessageBox(std::function<void(QMessageBox*)> action, int timeoutMs) {
    return WhenOpens<QMessageBox>(std::move(action), timeoutMs);
}

std::shared_ptr<MessageBoxRecord> AnswerNextMessageBox(QMessageBox::StandardButton answer, int timeoutMs) {
    auto record = std::make_shared<MessageBoxRecord>();
    WhenMessageBox(
        [record, answer](QMessageBox* box) {
            record->seen = true;
            record->title = box->windowTitle();
            record->text = box->text();
            record->icon = box->icon();
            record->buttons = box->standardButtons();
            record->defaultButton = box->defaultButton() != nullptr
                                        ? box->standardButton(box->defaultButton())
                                        : QMessageBox::NoButton;
            if (QAbstractButton* button = box->button(answer)) {
                button->click();
            } else {
                box->reject();
            }
        },
        timeoutMs);
    return record;
}

std::shared_ptr<bool> WhenModal(std::function<void(QWidget*)> action, int timeoutMs) {
    auto ran = std::make_shared<bool>(false);
    PollForWidget(
        []() -> QWidget* {
            QWidget* modal = QApplication::activeModalWidget();
            // Hidden modals and message boxes are skipped, leaving message boxes to
            // WhenMessageBox.
            if (modal == nullptr || !modal->isVisible() || qobject_cast<QMessageBox*>(modal) != nullptr) {
                return nullptr;
            }
            return modal;
        },
        [ran, action = std::move(action)](QWidget* modal) {
            *ran = true;
            action(modal);
        },
        timeoutMs);
    return ran;
}

void ProcessEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool RecordingHostWindow::event(QEvent* event) {
    // Host messages are recorded and answered with answer, and true stops base handling; other
    // events go to QMainWindow.
    if (auto* message = devodi2::HostMessageEvent::From(event)) {
        messages.push_back({message->Message(), message->WParam(), message->LParam()});
        message->SetResult(answer);
        return true;
    }
    return QMainWindow::event(event);
}

ScopedEnv::ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    // The old value is copied, since a later setenv may invalidate getenv's pointer.
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
        setenv(name_.c_str(), value->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedEnv::~ScopedEnv() {
    // A variable that was set, even to an empty string, is restored; one that was unset is unset
    // again.
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

ScopedLangManagerModule::ScopedLangManagerModule(std::string name) : old_(devodi2::LangManagerModuleName()) {
    devodi2::SetLangManagerModuleName(std::move(name));
}

ScopedLangManagerModule::~ScopedLangManagerModule() {
    devodi2::SetLangManagerModuleName(old_);
}

std::optional<std::filesystem::path> SaveScreenshot(QWidget& widget, const std::string& name) {
    // Does nothing unless DEVODI2_SCREENSHOT_DIR is set and non-empty.
    const char* dir = std::getenv("DEVODI2_SCREENSHOT_DIR");
    if (dir == nullptr || *dir == '\0') return std::nullopt;
    widget.show();
    // Events are processed five times so layout and painting finish before the grab; name may
    // include subdirectories, which are created.
    for (int i = 0; i < 5; ++i) ProcessEvents();
    const auto path = std::filesystem::path(dir) / (name + ".png");
    std::filesystem::create_directories(path.parent_path());
    if (!widget.grab().save(QString::fromStdString(path.string()), "PNG")) {
        ADD_FAILURE() << "cannot write " << path;
        return std::nullopt;
    }
    return path;
}

QStringList FontFamilies() {
    // QFontDatabase needs an application object, so App() runs first.
    App();
    return QFontDatabase::families();
}

}  // namespace dialogharness
