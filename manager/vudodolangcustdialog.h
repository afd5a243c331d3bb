#pragma once

#include "manager/langcustdialog.h"

namespace devodi2 {

// Base of the tag manager and the import dialog.
class CVudOdoLangCustDialog : public LangCustDialog {
    Q_OBJECT
public:
    CVudOdoLangCustDialog(int templateId, QWidget* owner) : LangCustDialog(templateId, owner) {}
};

}  // namespace devodi2
