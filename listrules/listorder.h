#pragma once

// How the tag manager orders its lists (by channel, then by segment) and shows their segments. Needs
// no tag-list table, so the hosts' programs, which reach the table through the exported functions
// only, order and show lists as the tag manager does.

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

// How a segment is shown: an empty one (the channel's default route) as "0-FF".
inline std::wstring SegmentColumnText(const std::wstring& segment) {
    return segment.empty() ? std::wstring(L"0-FF") : segment;
}

}  // namespace devodi2
