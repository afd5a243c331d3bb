/*
 * Keeps a QFileSystemWatcher matched to the current rows' source files and their folders. Any
 * change to a watched path emits Changed without saying which path, so the listener re-checks
 * everything.
 */
#include "apps/taghost/sourcewatcher.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QStringList>

namespace taghost {

SourceWatcher::SourceWatcher(QObject* parent) : QObject(parent), watcher_(new QFileSystemWatcher(this)) {
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { emit Changed(); });
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { emit Changed(); });
}

void SourceWatcher::Watch(const std::vector<TagListRow>& rows) {
    QStringList wanted;
    for (const TagListRow& row : rows) {
        const QFileInfo source(QString::fromStdWString(row.sourcePath));
        // A file is watched only while it exists.
        if (source.exists()) wanted << source.absoluteFilePath();
        // Its folder is watched even when the file is missing, so a file that is recreated or
        // replaced is noticed.
        if (source.absoluteDir().exists()) wanted << source.absolutePath();
    }
    wanted.removeDuplicates();
    // Works from the difference between watched and wanted paths, so paths watched already are
    // neither removed nor added again.
    const QStringList watched = watcher_->files() + watcher_->directories();
    QStringList stale;
    for (const QString& path : watched) {
        if (!wanted.contains(path)) stale << path;
    }
    if (!stale.isEmpty()) watcher_->removePaths(stale);
    QStringList fresh;
    for (const QString& path : wanted) {
        if (!watched.contains(path)) fresh << path;
    }
    if (!fresh.isEmpty()) watcher_->addPaths(fresh);
}

}  // namespace taghost
