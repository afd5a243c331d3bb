#pragma once

// File-type filters for the open-file dialog.

#include <QString>
#include <QStringList>

namespace devodi2 {

// Turns a filter text of the classic form "Description|*.a;*.b|All files (*.*)|*.*||" into Qt's
// name filters ("Description (*.a *.b)", "All files (*)"). A description's own pattern list in
// parentheses is replaced by the patterns of its pair; "*.*" matches every file. An incomplete
// last pair is dropped.
QStringList QtNameFilters(const QString& classicFilter);

}  // namespace devodi2
