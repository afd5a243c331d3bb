/*
 * Turns a received message into one log line from the catalog. A tag-list change gets fixed text,
 * a help command names its topic's title or else its raw context, and any other message shows its
 * number and both raw parameters.
 */
#include "apps/taghost/messagelogline.h"

#include "apps/taghost/catalogtext.h"
#include "devodi2/hostmessage.h"

namespace taghost {

QString MessageLogLine(const ReceivedMessage& m) {
    if (m.message == devodi2::kHostMessageTagListsChanged) return CatalogText(96160);
    if (m.message == devodi2::kHostMessageHelp && m.wParam == devodi2::kHelpCommand) {
        if (const HelpTopic* topic = FindHelpTopic(static_cast<int>(m.lParam))) {
            return CatalogText(96161).arg(QString::fromUtf8(topic->title));
        }
        return CatalogText(96162).arg(static_cast<qlonglong>(m.lParam));
    }
    return CatalogText(96163)
        .arg(m.message)
        .arg(static_cast<qulonglong>(m.wParam))
        .arg(static_cast<qlonglong>(m.lParam));
}

}  // namespace taghost
