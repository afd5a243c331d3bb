#pragma once

#include "registry/taglistinfotable.h"

namespace devodi2 {

// Orders the lists by channel, then by the segment's sort key (ListOrderKey). Lists with equal keys keep
// their relative order.
void SortTagLists(TagListInfoTable& table);

}  // namespace devodi2
