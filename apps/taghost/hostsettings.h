#pragma once

// What taghost keeps between runs, in an INI file of the user's configuration folder: the recent
// projects and the window's geometry.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace taghost {

// The projects opened or saved last, the latest first.
QStringList RecentProjects();
// Puts a project (an absolute path) first among the recent ones, at most 8 kept; returns the list.
QStringList RememberRecentProject(const QString& project);

QByteArray SavedWindowGeometry();
void SaveWindowGeometry(const QByteArray& geometry);

}  // namespace taghost
