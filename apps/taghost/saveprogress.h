#pragma once

// Feedback while taghost saves the project: the wait cursor at once and, when saving takes longer than
// half a second, a progress dialog naming the project's file. The save runs on a worker thread while
// this thread keeps painting; it takes no user input meanwhile, so nothing changes the tag table
// while it is written. A save cannot be stopped half way: the dialog has no Stop.

#include <QProgressDialog>

#include <functional>

namespace taghost {

class SaveProgress {
public:
    static constexpr int kShowAfterMs = 500;

    SaveProgress(QWidget* parent, const QString& file, int showAfterMs = kShowAfterMs);
    ~SaveProgress();
    SaveProgress(const SaveProgress&) = delete;
    SaveProgress& operator=(const SaveProgress&) = delete;

    // Runs save; an exception thrown by it is passed on.
    void Run(const std::function<void()>& save);
    const QProgressDialog& Dialog() const { return dialog_; }

private:
    QProgressDialog dialog_;
};

}  // namespace taghost
