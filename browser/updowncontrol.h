#pragma once

// A pair of arrow buttons that step the number in a buddy edit within a range, as the platform's
// up-down control with an integer buddy does. It never takes the focus, so the edit keeps it.

#include <QLineEdit>
#include <QPointer>
#include <QWidget>

class QToolButton;

namespace devodi2 {

class UpDownControl : public QWidget {
    Q_OBJECT
public:
    explicit UpDownControl(QWidget* parent = nullptr);

    void SetBuddy(QLineEdit* buddy) { buddy_ = buddy; }
    void SetRange(int lower, int upper);
    // One step up (+1) or down (-1) from the buddy's number (the last position when the text is not
    // a number), kept in the range, written back into the buddy.
    void Step(int delta);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPointer<QLineEdit> buddy_;
    QToolButton* up_ = nullptr;
    QToolButton* down_ = nullptr;
    int lower_ = 0;
    int upper_ = 100;
    int position_ = 0;
};

}  // namespace devodi2
