#include "devodi2/devodi2.h"

namespace devodi2 {

int OpenVudOdoDialog() { return 0; }

}  // namespace devodi2
