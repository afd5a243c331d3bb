#include "devodi2/devodi2.h"

namespace devodi2 {

int TagDataFileWriteW(const wchar_t*) { return 0; }
int TagDataFileReadW(const wchar_t*) { return 0; }

}  // namespace devodi2
