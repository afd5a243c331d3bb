/*
 * Keeps one owned PlcInterface per channel, built from the type table and replaced or dropped by
 * SetPlcType.
 */
#include "platform/vxcore/project.h"

namespace vxcore {

VxPlcIF* Project::GetPlcIF(std::int32_t channelIndex) {
    if (channelIndex < 0 || channelIndex >= kChannelCount) return nullptr;
    return plcs_[static_cast<std::size_t>(channelIndex)].get();
}

bool Project::SetPlcType(int channelIndex, int plcType) {
    if (channelIndex < 0 || channelIndex >= kChannelCount) return false;
    auto& slot = plcs_[static_cast<std::size_t>(channelIndex)];
    // Type 0 empties the slot and PlcTypeOf then reports 0 again, so a channel without PLC
    // round-trips through the project file.
    if (plcType == 0) {
        slot.reset();
        return true;
    }
    const PlcTypeInfo* info = FindPlcType(plcType);
    // An unknown type returns before the slot is touched, keeping the previous PLC.
    if (info == nullptr) return false;
    slot = std::make_unique<PlcInterface>(*info);
    return true;
}

int Project::PlcTypeOf(int channelIndex) const {
    if (channelIndex < 0 || channelIndex >= kChannelCount) return 0;
    const auto& slot = plcs_[static_cast<std::size_t>(channelIndex)];
    return slot ? slot->GetPlcType() : 0;
}

}  // namespace vxcore
