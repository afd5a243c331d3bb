// How many rows a list gets: real lists in full, lists past the row budget in part.

#include "browser/tagrowplan.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using devodi2::kMaxExpandedElements;
using devodi2::PlanTagRows;
using devodi2::TagRowPlan;

struct PlanCase {
    const char* name;
    std::vector<std::int64_t> totals;  // element counts, 0 for a scalar
    std::int64_t budget;
    std::int64_t limit;  // expected expansion limit
    std::size_t shown;   // expected tags shown
    std::int64_t rows;   // expected rows
};

class TagRowPlanCases : public ::testing::TestWithParam<PlanCase> {};

TEST_P(TagRowPlanCases, FitsTheBudget) {
    const PlanCase& c = GetParam();
    const TagRowPlan plan = PlanTagRows(c.totals, c.budget);
    EXPECT_EQ(plan.expansionLimit, c.limit);
    EXPECT_EQ(plan.shownTags, c.shown);
    EXPECT_EQ(plan.rows, c.rows);
    EXPECT_EQ(plan.tagCount, c.totals.size());
    EXPECT_LE(plan.rows, c.budget);
    EXPECT_EQ(plan.Complete(), c.limit == kMaxExpandedElements && c.shown == c.totals.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagRowPlanCases,
    ::testing::Values(
        // Within the budget nothing changes: a 65535-element array in full, a larger one by 3 rows.
        PlanCase{"within_budget", {0, 6, 65535, 70000}, 100000, kMaxExpandedElements, 4, 1 + 7 + 65536 + 3},
        PlanCase{"exactly_the_budget", {0, 9}, 11, kMaxExpandedElements, 2, 11},
        // Past it the limit drops to the largest count that fits: the 10-element arrays keep their
        // rows, the 1000-element one shows its first and last element.
        PlanCase{"limit_drops", {10, 10, 1000, 0}, 100, 10, 4, 11 + 11 + 3 + 1},
        // Many huge arrays, each shown by its first and last element.
        PlanCase{"huge_arrays", std::vector<std::int64_t>(3000, 65535), 2'000'000, 2, 3000, 9000},
        // Arrays of one or two elements are always whole: they take no more rows than the short form.
        PlanCase{"tiny_arrays_stay_whole", {1, 2, 500}, 10, 2, 3, 2 + 3 + 3},
        // Even the short forms do not fit: only the first tags that do.
        PlanCase{"tags_cut", {0, 100, 0, 100, 0}, 6, 2, 3, 5}, PlanCase{"nothing_fits", {100}, 2, 2, 0, 0},
        PlanCase{"empty_list", {}, 10, kMaxExpandedElements, 0, 0}),
    [](const ::testing::TestParamInfo<PlanCase>& test) { return std::string(test.param.name); });

TEST(TagRowPlan, TheDefaultBudgetKeepsAMillionRowListWhole) {
    // The browser benchmark's list: 200,000 tags, every fifth an array of 20 or 24 elements.
    std::vector<std::int64_t> totals;
    for (int t = 0; t < 200000; ++t) totals.push_back(t % 5 != 0 ? 0 : (t / 5 % 3 == 2 ? 24 : 20));
    const TagRowPlan plan = PlanTagRows(totals);
    EXPECT_TRUE(plan.Complete());
    EXPECT_GT(plan.rows, 1'000'000);
}

}  // namespace
