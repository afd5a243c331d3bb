// The colours of the tag manager's rows: every row state reads at 4.5:1 where the red allows it.

#include <gtest/gtest.h>

#include <string>

#include "manager/rowcolours.h"

namespace {

using devodi2::ContrastRatio;
using devodi2::Rgb;
using devodi2::RowPalette;

constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kBlack{0, 0, 0};

TEST(ContrastRatio, GivesTheWcagValues) {
    EXPECT_DOUBLE_EQ(ContrastRatio(kBlack, kWhite), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(kWhite, kBlack), 21.0);
    EXPECT_DOUBLE_EQ(ContrastRatio(Rgb{48, 140, 198}, Rgb{48, 140, 198}), 1.0);
    EXPECT_NEAR(ContrastRatio(devodi2::kChangedRowRed, kWhite), 4.00, 0.005);
    EXPECT_NEAR(ContrastRatio(Rgb{118, 118, 118}, kWhite), 4.54, 0.005);  // the usual AA grey
}

struct PaletteCase {
    const char* title;
    RowPalette palette;
    double selectedRedBefore;  // pure red on the palette's own highlight
};

class RowColoursTest : public ::testing::TestWithParam<PaletteCase> {};

TEST_P(RowColoursTest, EveryRowStateReads) {
    const PaletteCase& c = GetParam();
    const RowPalette& p = c.palette;
    EXPECT_NEAR(ContrastRatio(devodi2::kChangedRowRed, p.highlight), c.selectedRedBefore, 0.005);

    // Unselected: the window colours, and the changed row keeps its pure red.
    const auto plain = devodi2::TagManagerRowColours(p, false, false);
    EXPECT_EQ(plain, (devodi2::RowColours{p.window, p.windowText}));
    const auto changed = devodi2::TagManagerRowColours(p, false, true);
    EXPECT_EQ(changed, (devodi2::RowColours{p.window, devodi2::kChangedRowRed}));

    // Selected: one highlight for both, and both texts read on it.
    const auto selected = devodi2::TagManagerRowColours(p, true, false);
    const auto selectedChanged = devodi2::TagManagerRowColours(p, true, true);
    EXPECT_EQ(selected.background, selectedChanged.background);
    EXPECT_GE(ContrastRatio(selected.text, selected.background), devodi2::kReadableContrast);
    EXPECT_GE(ContrastRatio(selectedChanged.text, selectedChanged.background), devodi2::kReadableContrast);
    // The selected changed text is still a clear red: full red, at most a little white mixed in.
    EXPECT_EQ(selectedChanged.text.red, 255);
    EXPECT_LT(selectedChanged.text.green, 100);
    EXPECT_EQ(selectedChanged.text.green, selectedChanged.text.blue);

    // The colours it gives are a palette it keeps: the dialog puts them into the list's palette.
    RowPalette readable = p;
    readable.highlight = selected.background;
    readable.highlightText = selected.text;
    EXPECT_EQ(devodi2::TagManagerRowColours(readable, true, false), selected);
    EXPECT_EQ(devodi2::TagManagerRowColours(readable, true, true), selectedChanged);
}

INSTANTIATE_TEST_SUITE_P(Palettes, RowColoursTest,
                         ::testing::Values(
                             // Qt's own (Fusion) palette, as the tag manager shows it on this system.
                             PaletteCase{"fusion", {kWhite, kBlack, {48, 140, 198}, kWhite}, 1.084},
                             PaletteCase{"windows_blue", {kWhite, kBlack, {0, 120, 215}, kWhite}, 1.125},
                             // A light highlight with dark text: darkening it needs white text.
                             PaletteCase{"light_highlight", {kWhite, kBlack, {204, 232, 255}, kBlack}, 3.152},
                             PaletteCase{"dark_theme", {{45, 45, 45}, kWhite, {42, 130, 218}, kWhite}, 1.010},
                             // Already readable: kept as it is.
                             PaletteCase{"navy", {kWhite, kBlack, {0, 0, 128}, kWhite}, 4.004}),
                         [](const auto& param) { return std::string(param.param.title); });

TEST(RowColours, AReadableHighlightIsKept) {
    const RowPalette navy{kWhite, kBlack, {0, 0, 128}, kWhite};
    EXPECT_EQ(devodi2::TagManagerRowColours(navy, true, false).background, (Rgb{0, 0, 128}));
}

}  // namespace
