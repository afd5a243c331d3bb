#pragma once

// The host's project model as the library sees it: the project, its package with the tag-list
// entries, and the PLC interface of each channel. The library only calls these operations; a host
// supplies the objects (platform/vxcore/ has the concrete model the reference host and tools use).

#include <cstdint>
#include <map>
#include <string>

#define VXCORE_API __attribute__((visibility("default")))

namespace vxcore {

// PLC types of the host model. Types 100..199 speak the Allen-Bradley Logix tag family.
enum PlcType : int {
    plctype_modbus_tcp = 1,
    plctype_logix_ethernet = 101,
    plctype_logix_serial = 102,
};
constexpr bool IsLogixPlcType(int type) {
    return type >= 100 && type <= 199;
}

// A project has this many channels, each with at most one PLC: index 0..3, shown as channel 1..4.
inline constexpr int kChannelCount = 4;

// The binary route to a PLC; all four numbers zero means no route.
struct RouteAddress {
    std::int16_t field1 = 0;
    std::int16_t field2 = 0;
    std::int16_t field3 = 0;
    std::uint32_t field4 = 0;

    bool IsZero() const { return field1 == 0 && field2 == 0 && field3 == 0 && field4 == 0; }
    bool operator==(const RouteAddress&) const = default;
};

class VXCORE_API VxPlcIF {
public:
    virtual ~VxPlcIF() = default;

    // The value handed to the PLC manager's GetPlcCaption.
    virtual int GetPlcType() const = 0;
    // Route to text and text to route: 0 on success.
    virtual int RouteToText(const RouteAddress* route, std::wstring* text) const = 0;
    virtual int TextToRoute(const std::wstring* text, RouteAddress* route) const = 0;
    virtual bool HasRouteCapability1() const = 0;
    virtual bool HasRouteCapability2() const = 0;
    virtual bool HasRouteCapability3() const = 0;
    // Lets the user edit the route; 1 when confirmed, with route and text filled in.
    virtual int ShowRouteDialog(int reserved, RouteAddress* route, std::wstring* text, int channelIndex,
                                int reserved2) = 0;
    // Nonzero when a route with bit 0 of its fourth field set is acceptable.
    virtual int AcceptsFlaggedRoute() const = 0;
};

class VXCORE_API VxPackage {
public:
    struct taglist_t {
        std::int32_t PlcID = 0;
        std::wstring Name;
        std::wstring CSVFilePath;
        bool operator==(const taglist_t&) const = default;
    };
    struct taglist2_t : taglist_t {
        std::int32_t Channel = 0;
        RouteAddress Segment;
        bool operator==(const taglist2_t&) const = default;
    };

    virtual ~VxPackage() = default;

    // Tag-list entries by key, visited in ascending key order.
    std::map<std::int32_t, taglist2_t> tagList2;
    std::map<std::int32_t, taglist_t> tagList;
};

class VXCORE_API VxProject {
public:
    virtual ~VxProject() = default;

    virtual VxPackage* GetPackage() = 0;
    // The PLC interface of channel index 0..3, or null when that channel has none.
    virtual VxPlcIF* GetPlcIF(std::int32_t channelIndex) = 0;
};

}  // namespace vxcore
