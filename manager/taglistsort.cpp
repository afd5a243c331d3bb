/*
 * Sorts the table's lists in place by their channel-and-segment order key; stable_sort keeps
 * equally keyed lists in their previous relative order.
 */
#include "manager/taglistsort.h"

#include <algorithm>

#include "listrules/listorder.h"

namespace devodi2 {

void SortTagLists(TagListInfoTable& table) {
    auto& lists = table.Lists();
    std::stable_sort(lists.begin(), lists.end(), [](const TagListInfo& left, const TagListInfo& right) {
        return ListOrderKey(left.channel, left.segment) < ListOrderKey(right.channel, right.segment);
    });
}

}  // namespace devodi2
