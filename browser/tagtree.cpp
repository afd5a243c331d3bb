/*
 * Collects the tag lists whose info query returns non-zero and whose channel matches, keeping each
 * list's table index as the entry's data.
 */
#include "browser/tagtree.h"

#include "devodi2/devodi2.h"

namespace devodi2 {

std::vector<TagTreeEntry> TagTreeEntries(int channel) {
    std::vector<TagTreeEntry> entries;
    const std::uint32_t count = GetTagListCount();
    for (std::uint32_t i = 0; i < count; ++i) {
        STTagListInfo2 list;
        if (GetTagListInfo(i, &list) != 0 && list.channel == channel) entries.push_back({list.name, i});
    }
    return entries;
}

}  // namespace devodi2
