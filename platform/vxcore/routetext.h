#pragma once

// The text form of a route as users type it: "NETWORK-STATION", optionally followed by "/G" for a
// route through a gateway. "2-5" is network 2, station 5; "FF" names the default station, so the
// all-zero route reads "0-FF".
//
// How the text maps onto RouteAddress:
//   field1  network number, 0..255 (0 = the local network)
//   field2  station number, 0..254, when field3 is 1; 0 when field3 is 0
//   field3  1 when a station is named, 0 for the default station ("FF")
//   field4  bit 0 set for a route through a gateway ("/G"); no other bit is used
//
// Only the canonical form is accepted (decimal numbers without sign or leading zeros, "FF" in
// capitals), so every accepted text comes back from its route unchanged. A route outside this
// mapping has no text.

#include <optional>
#include <string>
#include <string_view>

#include "vxcore.h"

namespace vxcore {

inline constexpr std::uint32_t kRouteGatewayFlag = 1;

VXCORE_API std::optional<RouteAddress> ParseRouteText(std::wstring_view text);
VXCORE_API std::optional<std::wstring> FormatRouteText(const RouteAddress& route);

}  // namespace vxcore
