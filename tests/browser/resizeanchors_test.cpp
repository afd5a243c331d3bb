/*
 * Checks AnchoredRect, which moves or stretches a rectangle's edges by a width and height change,
 * as chosen by the anchor flags.
 */
#include "browser/resizeanchors.h"

#include <gtest/gtest.h>

namespace {

using namespace devodi2;

struct AnchorCase {
    unsigned flags;
    PixelRect expected;
};

class AnchoredRectTest : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchoredRectTest, FollowsTheSizeChangeByFlags) {
    const PixelRect rect{10, 20, 50, 40};
    // The change here is 100 across and 30 down. Right-edge moves only the right edge (50 → 150),
    // move-right shifts both side edges, and the bottom flags do the same for top and bottom.
    EXPECT_EQ(AnchoredRect(rect, GetParam().flags, 100, 30), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, AnchoredRectTest,
    ::testing::Values(AnchorCase{0, {10, 20, 50, 40}},                    // stays
                      AnchorCase{anchor_right_edge, {10, 20, 150, 40}},   // search box grows
                      AnchorCase{anchor_move_right, {110, 20, 150, 40}},  // search button moves
                      AnchorCase{anchor_bottom_edge, {10, 20, 50, 70}},   //
                      AnchorCase{anchor_move_down, {10, 50, 50, 70}},     // bit row moves down
                      AnchorCase{anchor_move_right | anchor_move_down, {110, 50, 150, 70}},  // OK, Cancel
                      AnchorCase{anchor_invalidate, {10, 20, 50, 40}}));

TEST(AnchoredRect, ShrinkingMovesBack) {
    // Negative changes undo the positive ones exactly.
    EXPECT_EQ(AnchoredRect({110, 50, 150, 70}, anchor_move_right | anchor_move_down, -100, -30),
              (PixelRect{10, 20, 50, 40}));
}

}  // namespace
