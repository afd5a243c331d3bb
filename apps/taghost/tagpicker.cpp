/*
 * Offers a dialog in which the user fills the fields for the library's tag dialog, opens it with
 * Browse, and sees its last result. The fields and the result live in a TagPickerState that
 * TagPicker keeps and the dialog holds by reference, so they carry over from one opening to the
 * next. TakeFields copies the widgets into the state and ShowState copies the state back. Browse
 * runs TakeFields, OpenTagDialog, then ShowState, and Close also takes the fields first.
 */
#include "apps/taghost/tagpicker.h"

#include "apps/taghost/catalogtext.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "platform/vxcore/vxcore.h"

namespace taghost {

QString DataTypeName(ZozUdez2DataType type) {
    switch (type) {
        case zozudez2_bit:
            return CatalogText(96190);
        case zozudez2_word:
            return CatalogText(96191);
        case zozudez2_word_unsigned:
            return CatalogText(96192);
        case zozudez2_word_bcd:
            return CatalogText(96193);
        case zozudez2_dword:
            return CatalogText(96194);
        case zozudez2_dword_unsigned:
            return CatalogText(96195);
        case zozudez2_dword_bcd:
            return CatalogText(96196);
        case zozudez2_float:
            return CatalogText(96197);
        case zozudez2_string:
            return CatalogText(96198);
    }
    // A value outside the listed types gets a catalog text formatted with its number, so it still
    // has a label.
    return CatalogText(96199).arg(static_cast<int>(type));
}

TagPickerDialog::TagPickerDialog(TagPickerState& state, QWidget* helpWindow, QWidget* parent)
    : QDialog(parent), state_(state), helpWindow_(helpWindow) {
    setObjectName(QStringLiteral("tagpicker"));
    setWindowTitle(CatalogText(96170));

    channel_ = new QComboBox(this);
    // Each item stores its 1-based channel number as data, and TakeFields and ShowState use that
    // data rather than the combo index.
    for (int channel = 1; channel <= vxcore::kChannelCount; ++channel)
        channel_->addItem(CatalogText(96171).arg(channel), channel);
    dataType_ = new QComboBox(this);
    // Walks every int value from zozudez2_bit to zozudez2_string. Value 3, for instance, shows "3
    // - " followed by its type's name and stores 3.
    for (int value = zozudez2_bit; value <= zozudez2_string; ++value) {
        const auto type = static_cast<ZozUdez2DataType>(value);
        dataType_->addItem(QStringLiteral("%1 - %2").arg(value).arg(DataTypeName(type)), value);
    }
    caption_ = new QLineEdit(this);
    segment_ = new QLineEdit(this);
    tagName_ = new QLineEdit(this);
    bitNumber_ = new QSpinBox(this);
    channel_->setObjectName(QStringLiteral("channel"));
    dataType_->setObjectName(QStringLiteral("dataType"));
    caption_->setObjectName(QStringLiteral("caption"));
    segment_->setObjectName(QStringLiteral("segment"));
    tagName_->setObjectName(QStringLiteral("tagName"));
    bitNumber_->setObjectName(QStringLiteral("bitNumber"));
    // -1 is the minimum and shows the special text in place of a number; bit numbers go up to
    // 65535.
    bitNumber_->setRange(-1, 65535);
    bitNumber_->setSpecialValueText(CatalogText(96181));
    result_ = new QLabel(this);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(CatalogText(96172), channel_);
    form->addRow(CatalogText(96173), dataType_);
    form->addRow(CatalogText(96174), caption_);
    // The heading is HTML-escaped before it goes into the bold markup, so a < or & in the catalog
    // text shows as written.
    form->addRow(new QLabel(QStringLiteral("<b>%1</b>").arg(CatalogText(96175).toHtmlEscaped()), this));
    form->addRow(CatalogText(96176), segment_);
    form->addRow(CatalogText(96177), tagName_);
    form->addRow(CatalogText(96178), bitNumber_);
    form->addRow(CatalogText(96179), result_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* browse = buttons->addButton(CatalogText(96180), QDialogButtonBox::ActionRole);
    buttons->button(QDialogButtonBox::Close)->setText(CatalogText(96187));
    // Browse is the default button, so Enter opens the tag dialog rather than closing.
    browse->setDefault(true);
    connect(browse, &QPushButton::clicked, this, &TagPickerDialog::Browse);
    // Close arrives as rejected. The fields are taken first, so what the user typed is kept for
    // the next opening even when Browse was never pressed.
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        TakeFields();
        reject();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
    // Fills the widgets from the state, so a reopened dialog shows the previous fields and result.
    ShowState();
}

void TagPickerDialog::TakeFields() {
    state_.channel = channel_->currentData().toInt();
    state_.dataType = static_cast<ZozUdez2DataType>(dataType_->currentData().toInt());
    state_.caption = caption_->text().toStdWString();
    state_.info.segment = segment_->text().toStdWString();
    state_.info.tagName = tagName_->text().toStdWString();
    state_.info.bitNumber = bitNumber_->value();
}

void TagPickerDialog::ShowState() {
    // A channel or type that is not among the items makes findData return -1, which leaves the
    // combo with no current item.
    channel_->setCurrentIndex(channel_->findData(state_.channel));
    dataType_->setCurrentIndex(dataType_->findData(static_cast<int>(state_.dataType)));
    caption_->setText(QString::fromStdWString(state_.caption));
    segment_->setText(QString::fromStdWString(state_.info.segment));
    tagName_->setText(QString::fromStdWString(state_.info.tagName));
    bitNumber_->setValue(state_.info.bitNumber);
    // Four cases get their own text: a negative result, any result other than 1, a 1 with
    // alternateClose set, and a plain 1.
    if (state_.lastResult < 0) {
        result_->setText(CatalogText(96182));
    } else if (state_.lastResult != 1) {
        result_->setText(CatalogText(96185));
    } else if (state_.alternateClose != 0) {
        // Named as its button is, without the mnemonic.
        result_->setText(CatalogText(96184).arg(CatalogText(51183623).remove(QLatin1Char('&'))));
    } else {
        result_->setText(CatalogText(96183));
    }
}

int TagPickerDialog::Browse() {
    TakeFields();
    int alternateClose = 0;
    // state_.info and state_.caption go in by pointer, so what the tag dialog writes lands in the
    // state. alternateClose goes through a local int and is then stored. The dialog's return value
    // becomes lastResult.
    state_.lastResult = zozudez2::OpenTagDialog(this, state_.channel, state_.dataType, &state_.info,
                                                &alternateClose, &state_.caption, helpWindow_);
    state_.alternateClose = alternateClose;
    ShowState();
    return state_.lastResult;
}

// The window is the picker's QObject parent, so the picker is deleted with it. The same window
// serves as both help window and parent of each dialog.
TagPicker::TagPicker(QWidget* window) : QObject(window), window_(window) {}

void TagPicker::Open() {
    // Each Open builds a fresh modal dialog on the stack; only state_ carries over to the next
    // one.
    TagPickerDialog dialog(state_, window_, window_);
    dialog.exec();
}

}  // namespace taghost
