#pragma once

// Tags → Pick a Tag: the host side of the library's tag browser. The user chooses the channel and
// the data type the browser offers tags for, sees the choice that goes in (the last one that came
// back, or one typed by hand), opens the browser and sees what came back: segment, tag name with
// subscripts, bit number, and whether the browser was left with its "select and continue" button.

#include <QDialog>
#include <QObject>

#include <string>

#include "devodi2/zozudez2.h"

#include "platform/langmgr/langstring.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace taghost {

// What taghost keeps between two picks, for the life of the window.
struct TagPickerState {
    int channel = 1;
    ZozUdez2DataType dataType = zozudez2_bit;
    std::wstring caption = LoadLangString(96186);  // "Select a Tag"
    STTagDialogInfo info;                          // goes into the browser; replaced by what came back on OK
    int lastResult = -1;                           // the browser's last result; -1 before the first
    int alternateClose = 0;                        // the browser's last alternate-close flag
};

// The names taghost shows for the nine data-type values.
QString DataTypeName(ZozUdez2DataType type);

class TagPickerDialog : public QDialog {
    Q_OBJECT
public:
    // helpWindow receives the browser's F1 help.
    TagPickerDialog(TagPickerState& state, QWidget* helpWindow, QWidget* parent = nullptr);

    // Opens the library's tag browser with the dialog's settings and shows what came back.
    int Browse();

private:
    void TakeFields();
    void ShowState();

    TagPickerState& state_;
    QWidget* helpWindow_;
    QComboBox* channel_ = nullptr;
    QComboBox* dataType_ = nullptr;
    QLineEdit* caption_ = nullptr;
    QLineEdit* segment_ = nullptr;
    QLineEdit* tagName_ = nullptr;
    QSpinBox* bitNumber_ = nullptr;
    QLabel* result_ = nullptr;
};

// Owned by the main window: keeps the state and opens the picker dialog.
class TagPicker : public QObject {
    Q_OBJECT
public:
    explicit TagPicker(QWidget* window);

    void Open();

private:
    QWidget* window_;
    TagPickerState state_;
};

}  // namespace taghost
