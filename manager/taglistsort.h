#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "registry/taglistinfotable.h"

namespace devodi2 {

// The pair (A, B) a segment such as "2-5" sorts by: A from the text before the first "-", B from
// the text after it (up to a "/") plus one, with an empty second part or "FF" (any case) as 0. So
// an empty segment and "0-FF" are (0, 0), "2-FF" is (2, 0) and "2-5" is (2, 6).
std::pair<std::int64_t, std::int64_t> SegmentSortKey(const std::wstring& segment);

// Orders the lists by channel, then by the segment's sort key. Lists with equal keys keep their
// relative order.
void SortTagLists(TagListInfoTable& table);

}  // namespace devodi2
