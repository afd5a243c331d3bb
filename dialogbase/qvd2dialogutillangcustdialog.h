#pragma once

#include "dialogbase/langcustdialog.h"

namespace devodi2 {

// Base of the splitter dialog and so of the tag browser: always dialog template 28470.
class CQVD2DialogUtilLangCustDialog : public LangCustDialog {
    Q_OBJECT
public:
    static constexpr int kTemplateId = 28470;

    explicit CQVD2DialogUtilLangCustDialog(QWidget* owner) : LangCustDialog(kTemplateId, owner) {}
};

}  // namespace devodi2
