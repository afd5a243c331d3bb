#pragma once

// Stand-ins for the label service and the host project that the tag manager tests observe.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/labelservice/labelservice.h"
#include "platform/vxcore/vxcore.h"

namespace tagmanagertest {

// The real service's record of sources, plus a log of what the tag manager asked it.
class RecordingService : public CVIROdozovAzaza {
public:
    struct Call {
        int channel;
        std::wstring segment;
        std::wstring sourcePath;
        int reserved;
        bool operator==(const Call&) const = default;
    };

    std::uint64_t GetSourceFileTime(int channel, const wchar_t* segment, const wchar_t* sourcePath,
                                    int reserved) override {
        timeQueries.push_back({channel, segment, sourcePath, reserved});
        return CVIROdozovAzaza::GetSourceFileTime(channel, segment, sourcePath, reserved);
    }
    void RegisterSource(int channel, const wchar_t* segment, const wchar_t* sourcePath,
                        int reserved) override {
        registrations.push_back({channel, segment, sourcePath, reserved});
        CVIROdozovAzaza::RegisterSource(channel, segment, sourcePath, reserved);
    }

    std::vector<Call> timeQueries;
    std::vector<Call> registrations;
};

// A PLC interface whose routes read "<network>-<station>" with the station in hex or "FF" for the
// default station, and an optional "/1" that sets the flag bit. "0-FF" is the all-zero route.
class TestPlc : public vxcore::VxPlcIF {
public:
    explicit TestPlc(int plcType = vxcore::plctype_logix_ethernet) : type(plcType) {}

    int GetPlcType() const override { return type; }
    int RouteToText(const vxcore::RouteAddress* route, std::wstring* text) const override;
    int TextToRoute(const std::wstring* text, vxcore::RouteAddress* route) const override;
    bool HasRouteCapability1() const override { return capabilities[0]; }
    bool HasRouteCapability2() const override { return capabilities[1]; }
    bool HasRouteCapability3() const override { return capabilities[2]; }
    int ShowRouteDialog(int reserved, vxcore::RouteAddress* route, std::wstring* text, int channelIndex,
                        int reserved2) override;
    int AcceptsFlaggedRoute() const override { return acceptsFlagged ? 1 : 0; }

    int type;
    std::array<bool, 3> capabilities{true, false, false};
    bool acceptsFlagged = false;
    bool zeroRouteHasText = true;
    // The route dialog: gets the route it was opened with, answers with a confirmed text or "".
    std::function<std::wstring(const vxcore::RouteAddress&, int channelIndex)> routeDialog;
};

class TestProject : public vxcore::VxProject {
public:
    vxcore::VxPackage* GetPackage() override { return &package; }
    vxcore::VxPlcIF* GetPlcIF(std::int32_t channelIndex) override {
        return channelIndex >= 0 && channelIndex < 4 ? plcs[static_cast<std::size_t>(channelIndex)].get()
                                                     : nullptr;
    }

    vxcore::VxPackage package;
    std::array<std::unique_ptr<TestPlc>, 4> plcs;
};

}  // namespace tagmanagertest
