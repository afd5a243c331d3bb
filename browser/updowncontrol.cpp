/*
 * Two auto-repeating arrow buttons call Step, which rereads the buddy's integer, moves it by one
 * within lower_..upper_ and writes it back; the buttons split the widget's height.
 */
#include "browser/updowncontrol.h"

#include <QLineEdit>
#include <QToolButton>

#include <algorithm>

namespace devodi2 {

UpDownControl::UpDownControl(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::NoFocus);
    const auto makeArrow = [this](Qt::ArrowType arrow, int delta) {
        auto* button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRepeat(true);
        connect(button, &QToolButton::clicked, this, [this, delta] { Step(delta); });
        return button;
    };
    up_ = makeArrow(Qt::UpArrow, 1);
    down_ = makeArrow(Qt::DownArrow, -1);
}

void UpDownControl::SetRange(int lower, int upper) {
    lower_ = lower;
    upper_ = upper;
    // Keeps the remembered position inside the new range, since Step uses it when the buddy's text
    // is no number.
    position_ = std::clamp(position_, lower_, upper_);
}

void UpDownControl::Step(int delta) {
    if (buddy_ == nullptr) return;
    bool ok = false;
    const int shown = buddy_->text().toInt(&ok, 10);
    if (ok) position_ = shown;
    // With range 0..100 and the buddy at "100", Step(+1) clamps 101 back to 100.
    position_ = std::clamp(position_ + delta, lower_, upper_);
    buddy_->setText(QString::number(position_));
}

void UpDownControl::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const int half = height() / 2;
    up_->setGeometry(0, 0, width(), half);
    // The lower button takes the odd pixel: a height of 21 gives 10 and 11.
    down_->setGeometry(0, half, width(), height() - half);
}

}  // namespace devodi2
