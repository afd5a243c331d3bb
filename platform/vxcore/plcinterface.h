#pragma once

// The PLC interfaces of the host model: one class, configured by a table of the PLC types it knows.
//
// Route capabilities (what the import dialog checks before it accepts a route):
//   HasRouteCapability1  the PLC can be reached on another network (network number other than 0)
//   HasRouteCapability2  a station other than the default one can be named
//   HasRouteCapability3  routes through a gateway are possible
//   AcceptsFlaggedRoute  a route with bit 0 of field4 (the gateway flag) is acceptable
// Route texts are the same for every type (platform/vxcore/routetext.h); the capabilities say which
// of them make sense for a PLC, and the dialog refuses flagged routes where they do not.

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "vxcore.h"

namespace vxcore {

struct PlcTypeInfo {
    int type;
    const char* keyword;  // the name on the command line, such as "logix-ethernet"
    bool networkRouting;
    bool stationAddressing;
    bool gatewayRouting;
};

// Every PLC type the model knows, in ascending type order.
VXCORE_API std::span<const PlcTypeInfo> KnownPlcTypes();
VXCORE_API const PlcTypeInfo* FindPlcType(int type);
VXCORE_API const PlcTypeInfo* FindPlcTypeByKeyword(std::string_view keyword);

// The route editor that ShowRouteDialog runs: given the PLC, the channel index and the route to start
// from, it lets the user change the route in place and returns 1 when the user confirmed. The host
// installs its dialog here; tests install a script. Null removes it.
using RouteEditor = std::function<int(const VxPlcIF& plc, int channelIndex, RouteAddress& route)>;
VXCORE_API void SetRouteEditor(RouteEditor editor);

class VXCORE_API PlcInterface final : public VxPlcIF {
public:
    explicit PlcInterface(const PlcTypeInfo& info) : info_(info) {}

    int GetPlcType() const override { return info_.type; }
    int RouteToText(const RouteAddress* route, std::wstring* text) const override;
    int TextToRoute(const std::wstring* text, RouteAddress* route) const override;
    bool HasRouteCapability1() const override { return info_.networkRouting; }
    bool HasRouteCapability2() const override { return info_.stationAddressing; }
    bool HasRouteCapability3() const override { return info_.gatewayRouting; }
    // Runs the installed route editor; without one, or when the user cancels, returns 0 and changes
    // nothing. On 1, route and text hold the confirmed route.
    int ShowRouteDialog(int reserved, RouteAddress* route, std::wstring* text, int channelIndex,
                        int reserved2) override;
    int AcceptsFlaggedRoute() const override { return info_.gatewayRouting ? 1 : 0; }

    const PlcTypeInfo& Info() const { return info_; }

private:
    const PlcTypeInfo& info_;
};

}  // namespace vxcore
