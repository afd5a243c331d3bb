#pragma once

// Dialog units: layouts are given in them so that they scale with the dialog's font. A horizontal
// unit is a quarter of the font's average character width, a vertical unit an eighth of its height.

#include "browser/pixelrect.h"

namespace devodi2 {

struct DialogBaseUnits {
    int averageCharWidth = 0;
    int charHeight = 0;
};

// x · averageCharWidth / 4 and y · charHeight / 8, rounded as the platform's multiply-divide rounds.
int DialogUnitsToPixelsX(int x, const DialogBaseUnits& base);
int DialogUnitsToPixelsY(int y, const DialogBaseUnits& base);
// A layout rectangle (x, y, width, height in dialog units) in pixels: its corners are converted.
PixelRect DialogRectToPixels(int x, int y, int width, int height, const DialogBaseUnits& base);

// The average character width the platform takes for a font: the width of the 52 Latin letters
// A-Z and a-z divided by 26, halved and rounded up.
int AverageCharWidthOfAlphabet(int alphabetWidth);

}  // namespace devodi2
