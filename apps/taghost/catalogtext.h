#pragma once

// taghost's texts that follow the session's language come from the language manager's catalogs, as
// the library's dialogs do (the library keeps its own helper to itself).

#include <QString>

#include "platform/langmgr/langstring.h"

namespace taghost {

inline QString CatalogText(int messageNumber) {
    return QString::fromStdWString(LoadLangString(messageNumber));
}

}  // namespace taghost
