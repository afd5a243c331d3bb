#pragma once

// Paths between Qt's strings and the library's: bytes as the file system has them, wide text for the
// exported functions.

#include <QString>

#include <filesystem>
#include <string>

namespace taghost {

inline QString FromPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}
inline std::filesystem::path ToPath(const QString& path) {
    return std::filesystem::path(path.toStdString());
}
inline std::wstring ToWide(const QString& path) {
    return path.toStdWString();
}

}  // namespace taghost
