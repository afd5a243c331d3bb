#include "apps/tagctl/tablejson.h"

#include <stdexcept>

#include "platform/text/text.h"

namespace tagctl {
namespace {

const Json& Field(const Json& object, const char* key, const std::string& where) {
    if (!object.is_object() || !object.contains(key))
        throw std::runtime_error(where + ": missing \"" + key + "\"");
    return object.at(key);
}

std::wstring TextField(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) return {};
    const Json& value = object.at(key);
    if (!value.is_string()) throw std::runtime_error(where + ": \"" + key + "\" must be a string");
    return Wide(value.get<std::string>());
}

template <typename T>
T NumberField(const Json& object, const char* key, const std::string& where) {
    if (!object.contains(key)) return T{};
    const Json& value = object.at(key);
    if (!value.is_number_integer()) throw std::runtime_error(where + ": \"" + key + "\" must be an integer");
    return value.get<T>();
}

}  // namespace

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

devodi2::TagListInfoTable TableFromJson(const Json& json) {
    const Json& lists = Field(json, "lists", "table");
    if (!lists.is_array()) throw std::runtime_error("table: \"lists\" must be an array");
    devodi2::TagListInfoTable table;
    for (std::size_t i = 0; i < lists.size(); ++i) {
        const std::string where = "lists[" + std::to_string(i) + "]";
        const Json& item = lists[i];
        if (!item.is_object()) throw std::runtime_error(where + ": must be an object");
        devodi2::TagListInfo list;
        list.name = TextField(item, "name", where);
        list.sourcePath = TextField(item, "sourcePath", where);
        list.channel = NumberField<std::int32_t>(item, "channel", where);
        list.segment = TextField(item, "segment", where);
        list.sourceTime = NumberField<std::uint64_t>(item, "sourceTime", where);
        if (item.contains("tags")) {
            const Json& tags = item.at("tags");
            if (!tags.is_array()) throw std::runtime_error(where + ": \"tags\" must be an array");
            for (std::size_t j = 0; j < tags.size(); ++j) {
                const std::string tagWhere = where + ".tags[" + std::to_string(j) + "]";
                const Json& t = tags[j];
                if (!t.is_object()) throw std::runtime_error(tagWhere + ": must be an object");
                devodi2::TagInfo tag;
                tag.name = TextField(t, "name", tagWhere);
                tag.dataType = NumberField<std::int32_t>(t, "dataType", tagWhere);
                tag.comment = TextField(t, "comment", tagWhere);
                if (t.contains("dimensions")) {
                    const Json& dims = t.at("dimensions");
                    if (!dims.is_array())
                        throw std::runtime_error(tagWhere + ": \"dimensions\" must be an array");
                    for (const Json& d : dims) {
                        if (!d.is_number_integer())
                            throw std::runtime_error(tagWhere + ": \"dimensions\" must hold integers");
                        tag.dimensions.push_back(d.get<std::int32_t>());
                    }
                }
                list.tags.push_back(std::move(tag));
            }
        }
        table.Append(std::move(list));
    }
    return table;
}

}  // namespace tagctl
