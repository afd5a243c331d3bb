#pragma once

// Controls and dialogs carry the resource ID that the texts and the host know them by in the
// dynamic property "controlId"; the language manager and the tests find them by it.

#include <QPushButton>
#include <QVariant>
#include <QWidget>

namespace devodi2 {

inline constexpr const char* kControlIdProperty = "controlId";

inline void SetControlId(QWidget* widget, int id) {
    widget->setProperty(kControlIdProperty, id);
}

// The ID of a widget, or -1 when it has none.
inline int ControlIdOf(const QWidget* widget) {
    bool ok = false;
    const int id = widget->property(kControlIdProperty).toInt(&ok);
    return ok ? id : -1;
}

// The first descendant of root (at any depth) with that ID, or null.
template <typename Control = QWidget>
Control* FindControl(const QWidget* root, int id) {
    const auto children = root->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (ControlIdOf(child) == id) return qobject_cast<Control*>(child);
    }
    return nullptr;
}

// A new control of that type with that ID, a child of parent.
template <typename Control>
Control* MakeControl(QWidget* parent, int id) {
    auto* control = new Control(parent);
    SetControlId(control, id);
    return control;
}

// A push button with that ID that Enter presses only while it has the focus (not as the dialog's
// default when another control has it).
inline QPushButton* MakeButton(QWidget* parent, int id) {
    auto* button = MakeControl<QPushButton>(parent, id);
    button->setAutoDefault(false);
    return button;
}

}  // namespace devodi2
