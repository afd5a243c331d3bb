// The 32-bit multiply-divide that turns dialog units and column shares into pixels.

#include <gtest/gtest.h>

#include "dialogbase/muldiv.h"

namespace {

struct MulDivCase {
    std::int32_t number, numerator, denominator, expected;
};

class MulDivTest : public ::testing::TestWithParam<MulDivCase> {};

TEST_P(MulDivTest, RoundsHalfAwayFromZero) {
    const auto& c = GetParam();
    EXPECT_EQ(devodi2::MulDiv(c.number, c.numerator, c.denominator), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, MulDivTest,
                         ::testing::Values(MulDivCase{50, 1, 100, 1},     // 0.5 rounds up
                                           MulDivCase{49, 1, 100, 0},     // 0.49 rounds down
                                           MulDivCase{-50, 1, 100, -1},   // -0.5 rounds away from zero
                                           MulDivCase{150, 1, -100, -2},  // negative divisor
                                           MulDivCase{7, 3, 0, -1},       // division by zero
                                           MulDivCase{0x7FFFFFFF, 0x7FFFFFFF, 1, -1},  // does not fit
                                           MulDivCase{0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF}));

}  // namespace
