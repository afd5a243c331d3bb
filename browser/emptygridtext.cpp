/*
 * Picks the sentence the tag browser's empty grid shows, each looked up by message number through
 * LangText. For a list shown without rows it asks the exported queries in turn: the list's info,
 * its tag count, then whether its source exists and whether its time matches. The first check that
 * fails chooses the message. A list whose tags are all filtered out by type gets a text naming the
 * tag count and the accepted type words.
 */
#include "browser/emptygridtext.h"

#include <QStringList>

#include "devodi2/devodi2.h"
#include "dialogbase/langtext.h"
#include "registry/taginfo.h"

namespace devodi2 {
namespace {

enum Message {
    msg_choose_list = 98001,
    msg_no_list_on_channel = 98002,
    msg_list_unreadable = 98003,
    msg_source_missing = 98004,
    msg_tags_not_read = 98005,
    msg_no_tags = 98006,
    msg_no_tag_of_type = 98007,
    msg_unknown_type = 98008,
    msg_list_not_shown = 98009,
};

// A std::set iterates in ascending order, so the words follow the type codes from lowest to
// highest, joined by a comma and a space.
QString AcceptedTypeWords(const std::set<int>& acceptedTypes) {
    QStringList words;
    for (const int code : acceptedTypes) words << QString::fromWCharArray(TypeWord(code));
    return words.join(QStringLiteral(", "));
}

}  // namespace

QString NoListChosenText(bool treeEmpty) {
    return LangText(treeEmpty ? msg_no_list_on_channel : msg_choose_list);
}

QString EmptyListText(std::uint32_t listIndex, const std::set<int>& acceptedTypes) {
    STTagListInfo2 list;
    // Without the list's info neither its source path nor its tags can be reported.
    if (GetTagListInfo(listIndex, &list) == 0) return LangText(msg_list_unreadable);
    const QString source = QString::fromStdWString(list.sourcePath);
    const std::uint32_t tags = GetTagCount(listIndex);
    if (tags == 0) {
        if (CheckCsvExists(listIndex) == 0) return LangText(msg_source_missing).arg(source);
        // A source whose time is not the one its tags were read at: they were never read, or not
        // since it changed.
        if (CheckCsvTime(listIndex) != 0) return LangText(msg_tags_not_read).arg(source);
        return LangText(msg_no_tags);
    }
    // The list has tags but none were accepted; an empty set means no type could be accepted at
    // all, which is told apart from tags of other types.
    if (acceptedTypes.empty()) return LangText(msg_unknown_type);
    // %1 takes the list's tag count, %2 the accepted type words.
    return LangText(msg_no_tag_of_type).arg(tags).arg(AcceptedTypeWords(acceptedTypes));
}

QString ListNotShownText() {
    return LangText(msg_list_not_shown);
}

}  // namespace devodi2
