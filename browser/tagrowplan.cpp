#include "browser/tagrowplan.h"

#include <algorithm>

namespace devodi2 {

namespace {

// Arrays this small cost no more rows expanded than by their first and last element.
constexpr std::int64_t kAlwaysExpanded = 2;

std::int64_t RowsUnder(const std::vector<std::int64_t>& totals, std::int64_t limit) {
    std::int64_t rows = 0;
    for (const std::int64_t total : totals) rows += RowsOfTag(total, limit);
    return rows;
}

}  // namespace

std::int64_t RowsOfTag(std::int64_t total, std::int64_t expansionLimit) {
    if (total == 0) return 1;
    return total > 0 && total <= std::max(expansionLimit, kAlwaysExpanded) ? total + 1 : 3;
}

TagRowPlan PlanTagRows(const std::vector<std::int64_t>& totals, std::int64_t rowBudget) {
    TagRowPlan plan;
    plan.tagCount = totals.size();
    plan.shownTags = totals.size();
    plan.rows = RowsUnder(totals, kMaxExpandedElements);
    if (plan.rows <= rowBudget) return plan;

    // The largest limit that fits is one of the element counts in the list (or the smallest limit).
    std::vector<std::int64_t> limits;
    for (const std::int64_t total : totals) {
        if (total > kAlwaysExpanded && total < kMaxExpandedElements) limits.push_back(total);
    }
    limits.push_back(kAlwaysExpanded);
    std::sort(limits.begin(), limits.end());
    limits.erase(std::unique(limits.begin(), limits.end()), limits.end());
    // Rows only grow with the limit: find the last limit whose rows fit.
    std::size_t low = 0;
    std::size_t high = limits.size();
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        if (RowsUnder(totals, limits[middle]) <= rowBudget) {
            low = middle;
        } else {
            high = middle;
        }
    }
    plan.expansionLimit = limits[low];
    plan.rows = RowsUnder(totals, plan.expansionLimit);
    if (plan.rows <= rowBudget) return plan;

    // Even the node rows are too many: the first tags that fit.
    plan.rows = 0;
    plan.shownTags = 0;
    for (const std::int64_t total : totals) {
        const std::int64_t rows = RowsOfTag(total, plan.expansionLimit);
        if (plan.rows + rows > rowBudget) break;
        plan.rows += rows;
        ++plan.shownTags;
    }
    return plan;
}

}  // namespace devodi2
