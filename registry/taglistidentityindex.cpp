/*
 * Maps each list's identity to its position in the table, so that each lookup is one hash instead
 * of a walk over the table.
 */
#include "registry/taglistidentityindex.h"

#include <functional>

namespace devodi2 {

std::size_t TagListIdentityIndex::KeyHash::operator()(const Key& key) const {
    const std::hash<std::wstring_view> text;
    std::size_t h = std::hash<std::int32_t>()(std::get<0>(key));
    h = h * 31 + text(std::get<1>(key));
    return h * 31 + text(std::get<2>(key));
}

TagListIdentityIndex::TagListIdentityIndex(const TagListInfoTable& table) {
    first_.reserve(table.Count());
    int position = 0;
    for (const TagListInfo& list : table.Lists()) {
        // try_emplace keeps the first position when an identity repeats, as FindTagList does; the
        // key's views point into the table's own strings.
        first_.try_emplace(Key{list.channel, list.segment, list.sourcePath}, position++);
    }
}

int TagListIdentityIndex::Find(std::int32_t channel, const std::wstring& segment,
                               const std::wstring& sourcePath) const {
    const auto found = first_.find(Key{channel, segment, sourcePath});
    return found == first_.end() ? -1 : found->second;
}

}  // namespace devodi2
