/*
 * Implements the host model's PLC interface over a fixed table of PLC types, and keeps one
 * process-wide route editor that every PlcInterface's ShowRouteDialog runs. The table entries live
 * for the whole program, so a PlcInterface can keep a reference to the entry FindPlcType returns.
 * Route text conversion is the same for every type and goes through the route text functions.
 */
#include "platform/vxcore/plcinterface.h"

#include <utility>

#include "platform/vxcore/routetext.h"

namespace vxcore {
namespace {

constexpr PlcTypeInfo kPlcTypes[] = {
    {plctype_modbus_tcp, "modbus-tcp", false, true, false},
    {plctype_logix_ethernet, "logix-ethernet", true, true, true},
    {plctype_logix_serial, "logix-serial", false, true, false},
};

// A function-local static, so the editor exists on first use even before any SetRouteEditor call;
// all PlcInterface objects share it.
RouteEditor& InstalledRouteEditor() {
    static RouteEditor editor;
    return editor;
}

}  // namespace

std::span<const PlcTypeInfo> KnownPlcTypes() {
    return kPlcTypes;
}

const PlcTypeInfo* FindPlcType(int type) {
    for (const PlcTypeInfo& info : kPlcTypes) {
        if (info.type == type) return &info;
    }
    return nullptr;
}

const PlcTypeInfo* FindPlcTypeByKeyword(std::string_view keyword) {
    for (const PlcTypeInfo& info : kPlcTypes) {
        if (keyword == info.keyword) return &info;
    }
    return nullptr;
}

void SetRouteEditor(RouteEditor editor) {
    InstalledRouteEditor() = std::move(editor);
}

int PlcInterface::RouteToText(const RouteAddress* route, std::wstring* text) const {
    const auto formatted = FormatRouteText(*route);
    if (!formatted) return 1;
    *text = *formatted;
    return 0;
}

int PlcInterface::TextToRoute(const std::wstring* text, RouteAddress* route) const {
    const auto parsed = ParseRouteText(*text);
    if (!parsed) return 1;
    *route = *parsed;
    return 0;
}

int PlcInterface::ShowRouteDialog(int, RouteAddress* route, std::wstring* text, int channelIndex, int) {
    const RouteEditor& editor = InstalledRouteEditor();
    if (!editor) return 0;
    // The editor works on a copy, so a cancel, any result other than 1, or an edited route without
    // text leaves route and text as they were.
    RouteAddress edited = *route;
    if (editor(*this, channelIndex, edited) != 1) return 0;
    const auto formatted = FormatRouteText(edited);
    if (!formatted) return 0;
    *route = edited;
    *text = *formatted;
    return 1;
}

}  // namespace vxcore
