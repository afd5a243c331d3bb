#include "apps/taghost/saveprogress.h"

#include <QApplication>

#include "apps/taghost/backgroundwork.h"
#include "apps/taghost/catalogtext.h"

namespace taghost {

SaveProgress::SaveProgress(QWidget* parent, const QString& file, int showAfterMs)
    : dialog_(CatalogText(98041).arg(file), QString(), 0, 0, parent) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    dialog_.setWindowTitle(CatalogText(98040));
    dialog_.setCancelButton(nullptr);
    dialog_.setWindowModality(Qt::WindowModal);
    dialog_.setAutoClose(false);
    dialog_.setAutoReset(false);
    dialog_.setMinimumDuration(showAfterMs);
    dialog_.setMinimumWidth(480);
    dialog_.setValue(0);
}

SaveProgress::~SaveProgress() {
    QApplication::restoreOverrideCursor();
}

void SaveProgress::Run(const std::function<void()>& save) {
    RunKeepingPainted(save);
}

}  // namespace taghost
