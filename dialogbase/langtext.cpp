/*
 * Converts language manager strings, fetched by message number, to QString.
 */
#include "dialogbase/langtext.h"

namespace devodi2 {

QString LangText(int messageNumber) {
    return QString::fromStdWString(LoadLangString(messageNumber));
}

}  // namespace devodi2
