/*
 * Checks how dialog units become pixels. Across, a unit is a quarter of the base width; down, it
 * is an eighth of the base height; a half rounds up.
 */
#include "browser/dialogunits.h"

#include <gtest/gtest.h>

namespace {

using namespace devodi2;

TEST(DialogUnits, QuarterCharWidthAcrossAndEighthHeightDown) {
    const DialogBaseUnits base{7, 16};
    EXPECT_EQ(DialogUnitsToPixelsX(4, base), 7);
    // 50 × 7 / 4 = 87.5, and the half rounds up to 88.
    EXPECT_EQ(DialogUnitsToPixelsX(50, base), 88);  // 87.5 rounds up
    EXPECT_EQ(DialogUnitsToPixelsY(8, base), 16);
    // 21 × 16 / 8 = 42 exactly.
    EXPECT_EQ(DialogUnitsToPixelsY(21, base), 42);
    EXPECT_EQ(DialogUnitsToPixelsY(15, DialogBaseUnits{6, 13}), 24);  // 24.375
}

TEST(DialogUnits, RectangleConvertsItsCorners) {
    const DialogBaseUnits base{6, 13};
    // 55, 3, 65, 120 → left 82.5, top 4.875, right 180, bottom 199.875
    EXPECT_EQ(DialogRectToPixels(55, 3, 65, 120, base), (PixelRect{83, 5, 180, 200}));
}

TEST(DialogUnits, AverageWidthOfTheAlphabetRoundsUp) {
    // The total width of the 26 letters is divided by 26 and then halved, rounding up.
    EXPECT_EQ(AverageCharWidthOfAlphabet(364), 7);  // 364 / 26 = 14 → 7
    EXPECT_EQ(AverageCharWidthOfAlphabet(338), 7);  // 13 → 7 (half rounds up)
    EXPECT_EQ(AverageCharWidthOfAlphabet(337), 6);  // 12 → 6
}

}  // namespace
