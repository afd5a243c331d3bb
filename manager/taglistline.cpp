/*
 * Fills a language message's placeholders with a tag list's name, channel number and segment as
 * the tag manager's segment column shows it.
 */
#include "manager/taglistline.h"

#include "dialogbase/langtext.h"
#include "listrules/listorder.h"
#include "manager/tagmanagerrow.h"

namespace devodi2 {

QString TagListLine(int messageNumber, const TagListInfo& list) {
    return LangText(messageNumber)
        .arg(QString::fromStdWString(list.name), QString::number(list.channel),
             QString::fromStdWString(SegmentColumnText(list.segment)));
}

}  // namespace devodi2
