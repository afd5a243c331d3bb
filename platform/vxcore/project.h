#pragma once

// The concrete project of the host model: its package and the PLC of each of its four channels.

#include <array>
#include <memory>

#include "plcinterface.h"
#include "vxcore.h"

namespace vxcore {

class VXCORE_API Project final : public VxProject {
public:
    Project() = default;
    Project(Project&&) = default;
    Project& operator=(Project&&) = default;

    VxPackage* GetPackage() override { return &package_; }
    // The PLC interface of channel index 0..3; null for a channel without PLC or an index outside.
    VxPlcIF* GetPlcIF(std::int32_t channelIndex) override;

    VxPackage& Package() { return package_; }
    const VxPackage& Package() const { return package_; }

    // Puts a PLC of a known type on channel index 0..3 (type 0 leaves the channel without PLC).
    // False, and nothing changed, for an index outside 0..3 or an unknown type.
    bool SetPlcType(int channelIndex, int plcType);
    // The PLC type of channel index 0..3, or 0 when it has none.
    int PlcTypeOf(int channelIndex) const;

private:
    VxPackage package_;
    std::array<std::unique_ptr<PlcInterface>, kChannelCount> plcs_;
};

}  // namespace vxcore
