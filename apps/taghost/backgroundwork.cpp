#include "apps/taghost/backgroundwork.h"

#include <QApplication>
#include <QEventLoop>

#include <exception>
#include <thread>

namespace taghost {
namespace {

int running = 0;  // touched by the GUI thread only

}  // namespace

void RunKeepingPainted(const std::function<void()>& work) {
    std::exception_ptr failure;
    QEventLoop loop;
    ++running;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    // Painting and timers (a progress dialog shows itself after its minimum duration) go on; input waits.
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    worker.join();
    --running;
    if (failure) std::rethrow_exception(failure);
}

void PrepareWorkDialog(QProgressDialog& dialog, const QString& title, int showAfterMs) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog.setWindowTitle(title);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    dialog.setMinimumDuration(showAfterMs);
    dialog.setMinimumWidth(480);
    dialog.setValue(0);
}

bool WorkRunning() {
    return running > 0;
}

}  // namespace taghost
