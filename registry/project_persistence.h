#pragma once

// Conversions between a list's segment text and the route stored in the project, through the PLC
// interface of a channel. Failures never stop a load or a save: they give an empty text or the
// all-zero route.

#include <cstdint>
#include <string>

#include "platform/vxcore/vxcore.h"

namespace devodi2 {

// Empty for the all-zero route, a null project, a channel without PLC interface or a refused route.
std::wstring RouteToSegment(vxcore::VxProject* project, std::int32_t channelIndex,
                            const vxcore::RouteAddress& route);
// The all-zero route for an empty text, a null project, a channel without PLC interface or a refused text.
vxcore::RouteAddress SegmentToRoute(vxcore::VxProject* project, std::int32_t channelIndex,
                                    const std::wstring& segment);

}  // namespace devodi2
