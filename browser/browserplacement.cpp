/*
 * Keeps one function-local placement record for the process, built with the struct's defaults on
 * its first call.
 */
#include "browser/browserplacement.h"

namespace devodi2 {

TagBrowserPlacement& RememberedBrowserPlacement() {
    static TagBrowserPlacement placement;
    return placement;
}

}  // namespace devodi2
