#pragma once

// The order of the tag manager's lists: by channel, then by segment. Needs no tag-list table, so a
// host that adds a list through the exported functions puts it where the tag manager would.

#include <cstdint>
#include <string>
#include <tuple>
#include <utility>

namespace devodi2 {

// The pair (A, B) a segment such as "2-5" sorts by: A from the text before the first "-", B from
// the text after it (up to a "/") plus one, with an empty second part or "FF" (any case) as 0. So
// an empty segment and "0-FF" are (0, 0), "2-FF" is (2, 0) and "2-5" is (2, 6).
std::pair<std::int64_t, std::int64_t> SegmentSortKey(const std::wstring& segment);

// What a list sorts by: its channel, then its segment's pair.
std::tuple<std::int32_t, std::int64_t, std::int64_t> ListOrderKey(std::int32_t channel,
                                                                  const std::wstring& segment);

}  // namespace devodi2
