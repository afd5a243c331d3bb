#pragma once

#include <QFont>

#include "browser/dialogunits.h"

namespace devodi2 {

// The dialog units of a dialog font, as the platform takes them: the average width of the Latin
// letters and the font's height.
DialogBaseUnits DialogBaseUnitsOf(const QFont& font);

}  // namespace devodi2
