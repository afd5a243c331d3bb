// The list descriptions in the host project's package.

#include "devodi2/devodi2.h"

namespace devodi2 {

void SaveTagListInfoTable(vxcore::VxProject*) {}
void LoadTagListInfoTable(vxcore::VxProject*) {}

}  // namespace devodi2
