/*
 * Turns a caught exception into a localised message and shows it in a warning box, neither step
 * letting anything escape.
 */
#include "dialogbase/uiguard.h"

#include <QMessageBox>
#include <QWidget>

#include <new>

#include "dialogbase/langtext.h"

namespace devodi2 {

QString FailureText(std::exception_ptr failure) {
    try {
        std::rethrow_exception(std::move(failure));
    } catch (const std::bad_alloc&) {
        return LangText(kMessageOutOfMemory);
    } catch (const std::exception& error) {
        return LangText(kMessageActionFailed).arg(QString::fromLocal8Bit(error.what()));
    } catch (...) {
        return LangText(kMessageActionFailed).arg(QString());
    }
}

void ShowFailure(QWidget* parent, const QString& text) noexcept {
    try {
        QWidget* window = parent != nullptr ? parent->window() : nullptr;
        QMessageBox box(QMessageBox::Warning, window != nullptr ? window->windowTitle() : QString(),
                        text.isEmpty() ? QStringLiteral("Out of memory.") : text, QMessageBox::Ok, window);
        box.exec();
    } catch (...) {
        // Nothing more can be told without memory.
    }
}

}  // namespace devodi2
