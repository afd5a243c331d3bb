#pragma once

// Feedback while taghost reads tag lists: the wait cursor at once and, when the reading takes longer
// than half a second, a progress dialog naming the list being read and its source file. A list is
// read on a worker thread while this thread keeps painting; it takes no user input meanwhile (the
// dialog's Stop is seen between lists), so nothing else uses the tag table during a read.

#include <QProgressDialog>

#include <functional>

namespace taghost {

class ReadProgress {
public:
    static constexpr int kShowAfterMs = 500;

    // For reading `lists` lists.
    ReadProgress(QWidget* parent, int lists, int showAfterMs = kShowAfterMs);
    ~ReadProgress();
    ReadProgress(const ReadProgress&) = delete;
    ReadProgress& operator=(const ReadProgress&) = delete;

    // Runs read (the reading of list number step) and names the list in the dialog meanwhile. A
    // failure of read is passed on.
    void Run(int step, const QString& name, const QString& source, const std::function<void()>& read);
    // Whether the user pressed Stop.
    bool Stopped() const { return dialog_.wasCanceled(); }
    const QProgressDialog& Dialog() const { return dialog_; }

private:
    QProgressDialog dialog_;
};

}  // namespace taghost
