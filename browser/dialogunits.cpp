/*
 * Converts dialog-unit positions and rectangles to pixels through MulDiv with a font's base units,
 * and derives the average character width from a measured alphabet.
 */
#include "browser/dialogunits.h"

#include "dialogbase/muldiv.h"

namespace devodi2 {

int DialogUnitsToPixelsX(int x, const DialogBaseUnits& base) {
    return MulDiv(x, base.averageCharWidth, 4);
}

int DialogUnitsToPixelsY(int y, const DialogBaseUnits& base) {
    return MulDiv(y, base.charHeight, 8);
}

// Converting the far corner instead of the size keeps rectangles that share an edge in dialog
// units sharing it in pixels after rounding.
PixelRect DialogRectToPixels(int x, int y, int width, int height, const DialogBaseUnits& base) {
    return {DialogUnitsToPixelsX(x, base), DialogUnitsToPixelsY(y, base),
            DialogUnitsToPixelsX(x + width, base), DialogUnitsToPixelsY(y + height, base)};
}

int AverageCharWidthOfAlphabet(int alphabetWidth) {
    // An alphabet 364 pixels wide: 364 / 26 = 14, then (14 + 1) / 2 = 7 pixels.
    return (alphabetWidth / 26 + 1) / 2;
}

}  // namespace devodi2
