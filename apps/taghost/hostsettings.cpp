/*
 * Stores the recent projects and the window geometry in a user-scope INI file through QSettings.
 * Each call opens its own QSettings object, so every read sees what the previous call wrote.
 */
#include "apps/taghost/hostsettings.h"

#include <QSettings>

#include <memory>

namespace taghost {
namespace {

constexpr int kMaxRecent = 8;
const QString kRecentKey = QStringLiteral("recentProjects");
const QString kGeometryKey = QStringLiteral("windowGeometry");

// Tests move the file with QSettings::setPath or XDG_CONFIG_HOME.
std::unique_ptr<QSettings> Settings() {
    // A fresh object per call; QSettings writes pending changes when it is destroyed at the end of
    // each function.
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("DevOdi2"),
                                       QStringLiteral("taghost"));
}

}  // namespace

QStringList RecentProjects() {
    return Settings()->value(kRecentKey).toStringList();
}

QStringList RememberRecentProject(const QString& project) {
    auto settings = Settings();
    QStringList recent = settings->value(kRecentKey).toStringList();
    // Removing before prepending keeps each path once. For example, [a, b, c] with b remembered
    // becomes [b, a, c], and at most kMaxRecent entries are kept.
    recent.removeAll(project);
    recent.prepend(project);
    while (recent.size() > kMaxRecent) recent.removeLast();
    settings->setValue(kRecentKey, recent);
    return recent;
}

QByteArray SavedWindowGeometry() {
    return Settings()->value(kGeometryKey).toByteArray();
}

void SaveWindowGeometry(const QByteArray& geometry) {
    Settings()->setValue(kGeometryKey, geometry);
}

}  // namespace taghost
