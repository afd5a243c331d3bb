/*
 * Keeps the tag browser placement in a per-user INI file through QSettings, one key per field
 * under the browser group. Reading checks each value against its range and leaves the field as it
 * was otherwise, so the defaults survive a missing or damaged file. Writing stores every field and
 * syncs the file. SessionBrowserPlacement fills the process-wide record from the file on its first
 * call only, so later calls return whatever the running session has changed.
 */
#include "browser/placementstore.h"

#include <QSettings>

namespace devodi2 {
namespace {

// Sizes beyond any screen, widths beyond any column: such values come from a damaged file.
constexpr int kMaxPixels = 32767;
// 1440 twips make an inch, so a column may be at most 100 inches wide.
constexpr int kMaxColumnTwips = 1440 * 100;

// Each call opens a fresh QSettings on the same file, named by organization and application.
QSettings Store() {
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("DevOdi2"),
                     QStringLiteral("tagbrowser"));
}

// An absent key or a non-number fails toInt and leaves value untouched; so does a number out of
// range, e.g. maximized = 2 against the range 0..1.
void ReadInt(const QSettings& store, const QString& key, int low, int high, int& value) {
    bool ok = false;
    const int read = store.value(key).toInt(&ok);
    if (ok && read >= low && read <= high) value = read;
}

// Column 2 under browser/columnWidth gives the key browser/columnWidth2.
QString ColumnKey(const char* what, std::size_t column) {
    return QStringLiteral("%1%2").arg(QLatin1String(what)).arg(column);
}

}  // namespace

QString StoredPlacementFile() {
    return Store().fileName();
}

void ReadStoredPlacement(TagBrowserPlacement& placement) {
    const QSettings store = Store();
    // A file QSettings could not read or parse leaves every field as it was.
    if (store.status() != QSettings::NoError) return;
    ReadInt(store, QStringLiteral("browser/width"), 1, kMaxPixels, placement.width);
    ReadInt(store, QStringLiteral("browser/height"), 1, kMaxPixels, placement.height);
    ReadInt(store, QStringLiteral("browser/maximized"), 0, 1, placement.maximized);
    for (std::size_t column = 0; column < placement.columnWidths.size(); ++column) {
        ReadInt(store, ColumnKey("browser/columnWidth", column), 0, kMaxColumnTwips,
                placement.columnWidths[column]);
        // The name column is never hidden: its menu item is greyed.
        if (column > 0)
            ReadInt(store, ColumnKey("browser/columnHidden", column), 0, 1, placement.columnHidden[column]);
    }
    ReadInt(store, QStringLiteral("browser/splitterPosition"), 0, kMaxPixels, placement.splitterPosition);
}

void WriteStoredPlacement(const TagBrowserPlacement& placement) {
    QSettings store = Store();
    store.setValue(QStringLiteral("browser/width"), placement.width);
    store.setValue(QStringLiteral("browser/height"), placement.height);
    store.setValue(QStringLiteral("browser/maximized"), placement.maximized);
    for (std::size_t column = 0; column < placement.columnWidths.size(); ++column) {
        store.setValue(ColumnKey("browser/columnWidth", column), placement.columnWidths[column]);
        store.setValue(ColumnKey("browser/columnHidden", column), placement.columnHidden[column]);
    }
    store.setValue(QStringLiteral("browser/splitterPosition"), placement.splitterPosition);
    store.sync();
}

TagBrowserPlacement& SessionBrowserPlacement() {
    // A function-local static runs the read once per process, and its initialization is
    // thread-safe by the language's rules.
    static const bool read = [] {
        ReadStoredPlacement(RememberedBrowserPlacement());
        return true;
    }();
    (void)read;
    return RememberedBrowserPlacement();
}

}  // namespace devodi2
