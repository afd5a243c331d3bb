/*
 * Turns a tag table into the JSON form the header describes, list by list and tag by tag, with
 * every wide text converted to UTF-8 on the way; Utf8 and Wide are the text conversions that the
 * rest of tagctl shares.
 */
#include "apps/tagctl/tablejson.h"

#include "platform/text/text.h"

namespace tagctl {

std::string Utf8(const std::wstring& text) {
    return text::ToUtf8(text);
}
std::wstring Wide(const std::string& utf8) {
    return text::FromUtf8(utf8);
}

Json TagToJson(const devodi2::TagInfo& tag) {
    return Json{{"name", Utf8(tag.name)},
                {"dataType", tag.dataType},
                {"dimensions", tag.dimensions},
                {"comment", Utf8(tag.comment)}};
}

// Numbers (channel, sourceTime, and each tag's dataType and dimensions) go into the Json as they
// are; only the texts pass through Utf8.
Json ListToJson(const devodi2::TagListInfo& list) {
    Json tags = Json::array();
    for (const auto& tag : list.tags) tags.push_back(TagToJson(tag));
    return Json{{"name", Utf8(list.name)},       {"sourcePath", Utf8(list.sourcePath)},
                {"channel", list.channel},       {"segment", Utf8(list.segment)},
                {"sourceTime", list.sourceTime}, {"tags", std::move(tags)}};
}

Json TableToJson(const devodi2::TagListInfoTable& table) {
    Json lists = Json::array();
    for (const auto& list : table.Lists()) lists.push_back(ListToJson(list));
    return Json{{"lists", std::move(lists)}};
}

}  // namespace tagctl
