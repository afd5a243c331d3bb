/*
 * Wraps a progress dialog with range 0 to 0, which Qt shows as a busy indicator rather than a
 * percentage. Run hands the save to RunKeepingPainted.
 */
#include "apps/taghost/saveprogress.h"

#include <QApplication>

#include "apps/taghost/backgroundwork.h"
#include "apps/taghost/catalogtext.h"

namespace taghost {

SaveProgress::SaveProgress(QWidget* parent, const QString& file, int showAfterMs)
    : dialog_(CatalogText(98041).arg(file), QString(), 0, 0, parent) {
    // Removes the Stop button, so a save cannot be cancelled.
    dialog_.setCancelButton(nullptr);
    PrepareWorkDialog(dialog_, CatalogText(98040), showAfterMs);
}

SaveProgress::~SaveProgress() {
    QApplication::restoreOverrideCursor();
}

void SaveProgress::Run(const std::function<void()>& save) {
    RunKeepingPainted(save);
}

}  // namespace taghost
