/*
 * Measures a font's dialog base units with QFontMetrics: the advance of the 52 Latin letters,
 * reduced to an average width, and the font's line height.
 */
#include "browser/dialogbaseunits.h"

#include <QFontMetrics>

namespace devodi2 {

DialogBaseUnits DialogBaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {AverageCharWidthOfAlphabet(alphabet), metrics.height()};
}

}  // namespace devodi2
