#include "apps/taghost/tagpicker.h"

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
            return QObject::tr("Bit (BOOL tags, or a bit of an INT tag)");
        case zozudez2_word:
            return QObject::tr("Word (INT tags)");
        case zozudez2_word_unsigned:
            return QObject::tr("Unsigned word (INT tags)");
        case zozudez2_word_bcd:
            return QObject::tr("BCD word (INT tags)");
        case zozudez2_dword:
            return QObject::tr("Double word (DINT, REAL tags)");
        case zozudez2_dword_unsigned:
            return QObject::tr("Unsigned double word (DINT, REAL tags)");
        case zozudez2_dword_bcd:
            return QObject::tr("BCD double word (DINT, REAL tags)");
        case zozudez2_float:
            return QObject::tr("Float (DINT, REAL tags)");
        case zozudez2_string:
            return QObject::tr("String (STRING, INT tags)");
    }
    return QObject::tr("Value %1").arg(static_cast<int>(type));
}

TagPickerDialog::TagPickerDialog(TagPickerState& state, QWidget* helpWindow, QWidget* parent)
    : QDialog(parent), state_(state), helpWindow_(helpWindow) {
    setObjectName(QStringLiteral("tagpicker"));
    setWindowTitle(tr("Pick a Tag"));

    channel_ = new QComboBox(this);
    for (int channel = 1; channel <= vxcore::kChannelCount; ++channel)
        channel_->addItem(tr("Channel %1").arg(channel), channel);
    dataType_ = new QComboBox(this);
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
    bitNumber_->setRange(-1, 65535);
    bitNumber_->setSpecialValueText(tr("none (-1)"));
    result_ = new QLabel(this);
    result_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* form = new QFormLayout;
    form->addRow(tr("Channel:"), channel_);
    form->addRow(tr("Data type:"), dataType_);
    form->addRow(tr("Browser caption:"), caption_);
    form->addRow(new QLabel(tr("<b>Choice passed to the browser, replaced by what it returns</b>"), this));
    form->addRow(tr("Segment:"), segment_);
    form->addRow(tr("Tag name:"), tagName_);
    form->addRow(tr("Bit number:"), bitNumber_);
    form->addRow(tr("Last result:"), result_);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* browse = buttons->addButton(tr("&Browse Tags..."), QDialogButtonBox::ActionRole);
    browse->setDefault(true);
    connect(browse, &QPushButton::clicked, this, &TagPickerDialog::Browse);
    connect(buttons, &QDialogButtonBox::rejected, this, [this] {
        TakeFields();
        reject();
    });

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(480);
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
    channel_->setCurrentIndex(channel_->findData(state_.channel));
    dataType_->setCurrentIndex(dataType_->findData(static_cast<int>(state_.dataType)));
    caption_->setText(QString::fromStdWString(state_.caption));
    segment_->setText(QString::fromStdWString(state_.info.segment));
    tagName_->setText(QString::fromStdWString(state_.info.tagName));
    bitNumber_->setValue(state_.info.bitNumber);
    if (state_.lastResult < 0) {
        result_->setText(tr("(the browser has not been opened yet)"));
    } else {
        result_->setText(tr("%1 (%2), alternate close %3")
                             .arg(state_.lastResult)
                             .arg(state_.lastResult == 1 ? tr("a tag was chosen") : tr("nothing chosen"))
                             .arg(state_.alternateClose));
    }
}

int TagPickerDialog::Browse() {
    TakeFields();
    int alternateClose = 0;
    state_.lastResult = zozudez2::OpenTagDialog(this, state_.channel, state_.dataType, &state_.info,
                                                &alternateClose, &state_.caption, helpWindow_);
    state_.alternateClose = alternateClose;
    ShowState();
    return state_.lastResult;
}

TagPicker::TagPicker(QWidget* window) : QObject(window), window_(window) {}

void TagPicker::Open() {
    TagPickerDialog dialog(state_, window_, window_);
    dialog.exec();
}

}  // namespace taghost
