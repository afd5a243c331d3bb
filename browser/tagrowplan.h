#pragma once

// How many grid rows a tag list gets. Every list a real project has is shown in full: each array of
// up to 65535 elements with one row per element, a larger one by its first and last element. A list
// whose rows would pass the browser's row budget is shown in part: the expansion limit drops until
// the rows fit (smaller arrays keep their rows, larger ones show their first and last element), and
// when even that is too much only the first tags that fit are shown.

#include <cstdint>
#include <vector>

namespace devodi2 {

// Arrays with more elements show only their first and last element.
inline constexpr std::int64_t kMaxExpandedElements = 65535;
// Rows one list may take in the grid (twice the largest real project's list).
inline constexpr std::int64_t kMaxBrowserRows = 2'000'000;

struct TagRowPlan {
    // Arrays with at most this many elements get a row per element.
    std::int64_t expansionLimit = kMaxExpandedElements;
    // Tags given, and those shown: the first `shownTags` of them.
    std::size_t tagCount = 0;
    std::size_t shownTags = 0;
    // Rows of the shown tags, node rows included.
    std::int64_t rows = 0;

    // False when the budget cut the limit or the tags.
    bool Complete() const { return expansionLimit == kMaxExpandedElements && shownTags == tagCount; }
};

// Rows of one tag with `total` elements (0 for a scalar) under an expansion limit.
std::int64_t RowsOfTag(std::int64_t total, std::int64_t expansionLimit);

// The plan for tags with these element counts (in list order) under a row budget.
TagRowPlan PlanTagRows(const std::vector<std::int64_t>& totals, std::int64_t rowBudget = kMaxBrowserRows);

}  // namespace devodi2
