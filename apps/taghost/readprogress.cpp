/*
 * Wraps a progress dialog whose range is 0 to the number of lists. Each Run call names the list
 * and its source, advances the bar, and runs the read through RunKeepingPainted.
 */
#include "apps/taghost/readprogress.h"

#include <QApplication>

#include "apps/taghost/backgroundwork.h"
#include "apps/taghost/catalogtext.h"

namespace taghost {

ReadProgress::ReadProgress(QWidget* parent, int lists, int showAfterMs)
    : dialog_(CatalogText(98021).arg(QString(), QString()), CatalogText(98022), 0, lists, parent) {
    PrepareWorkDialog(dialog_, CatalogText(98020), showAfterMs);
}

ReadProgress::~ReadProgress() {
    QApplication::restoreOverrideCursor();
}

void ReadProgress::Run(int step, const QString& name, const QString& source,
                       const std::function<void()>& read) {
    dialog_.setLabelText(CatalogText(98021).arg(name, source));
    // Step 0 leaves the bar at its minimum, and later steps move it forward.
    if (step > 0) dialog_.setValue(step);
    RunKeepingPainted(read);
}

}  // namespace taghost
