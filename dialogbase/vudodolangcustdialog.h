#pragma once

#include "dialogbase/langcustdialog.h"

namespace devodi2 {

// Base of the tag manager and the import dialog. Both keep the size of their contents, so their
// title bar offers no maximize (or minimize) button: only the close box. Cut texts show whole in
// tooltips instead.
class CVudOdoLangCustDialog : public LangCustDialog {
    Q_OBJECT
public:
    CVudOdoLangCustDialog(int templateId, QWidget* owner) : LangCustDialog(templateId, owner) {
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
    }
};

}  // namespace devodi2
