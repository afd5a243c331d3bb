#pragma once

namespace devodi2 {

// A screen colour, 8 bits a channel (sRGB).
struct Rgb {
    int red = 0;
    int green = 0;
    int blue = 0;
    bool operator==(const Rgb&) const = default;
};

// WCAG 2 relative luminance (0 black to 1 white) and contrast ratio (1:1 to 21:1).
double RelativeLuminance(Rgb colour);
double ContrastRatio(Rgb a, Rgb b);

// The least contrast at which text of the dialog's size reads well (WCAG 2, level AA).
inline constexpr double kReadableContrast = 4.5;
// The text colour of a changed row.
inline constexpr Rgb kChangedRowRed{255, 0, 0};

// The system colours a row is drawn with.
struct RowPalette {
    Rgb window;
    Rgb windowText;
    Rgb highlight;
    Rgb highlightText;
};

struct RowColours {
    Rgb background;
    Rgb text;
    bool operator==(const RowColours&) const = default;
};

// The colours of a tag manager row. An unselected row: the window colour, its text in the window
// text colour, or pure red when the row is changed. A selected row: the highlight, darkened (its
// hue kept) as far as needed for both selected texts to reach 4.5:1: the highlight text (else black
// or white, whichever reads better), and for a changed row the red, lightened towards white as
// little as needed but never beyond a clear red (at most 255, 96, 96). Pure red reaches 4.5:1 only
// on a nearly black background. A highlight that already allows both is kept as it is.
RowColours TagManagerRowColours(const RowPalette& palette, bool selected, bool changed);

}  // namespace devodi2
