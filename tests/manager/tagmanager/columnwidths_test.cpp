// Column widths of the tag manager's list: cumulative shares of the client width.

#include <gtest/gtest.h>

#include <numeric>

#include "manager/columnwidths.h"

namespace {

struct WidthCase {
    int clientWidth;
    std::array<int, 4> expected;
};

class ColumnWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(ColumnWidthTest, ColumnsEndAtTheirCumulativeShare) {
    const auto& c = GetParam();
    const auto widths = devodi2::TagManagerColumnWidths(c.clientWidth);
    EXPECT_EQ(widths, c.expected);
    // Rounding the edges rather than the widths: the columns always fill the client width exactly.
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), c.clientWidth);
}

// 12 % of 596 is 71.52 -> 72; 35 % is 208.6 -> 209; 60 % is 357.6 -> 358. Widths 72, 137, 149, 238.
// 12 % of 25 is 3 exactly; 35 % is 8.75 -> 9; 60 % is 15. Widths 3, 6, 6, 10.
// 12 % of 50 is 6; 35 % is 17.5 -> 18 (half up); 60 % is 30. Widths 6, 12, 12, 20.
INSTANTIATE_TEST_SUITE_P(Cases, ColumnWidthTest,
                         ::testing::Values(WidthCase{596, {72, 137, 149, 238}}, WidthCase{25, {3, 6, 6, 10}},
                                           WidthCase{50, {6, 12, 12, 20}}, WidthCase{0, {0, 0, 0, 0}}));

}  // namespace
