#pragma once

// Watches every list's source file and its folder (editors often replace a file rather than write
// it), so a list turns "changed" the moment its file does.

#include <QObject>

#include <vector>

#include "apps/taghost/taglistrows.h"

class QFileSystemWatcher;

namespace taghost {

class SourceWatcher : public QObject {
    Q_OBJECT
public:
    explicit SourceWatcher(QObject* parent);
    // Watches the sources of these rows and their folders, and nothing else.
    void Watch(const std::vector<TagListRow>& rows);

signals:
    // A watched file or folder changed.
    void Changed();

private:
    QFileSystemWatcher* watcher_ = nullptr;
};

}  // namespace taghost
