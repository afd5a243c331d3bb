#pragma once

// How many lists a project holds, how long a list's name may be and which channels a list may have:
// the tag manager's and the import dialog's limits, which a host that adds lists of its own keeps
// too. Header only, so a host that reaches the library through its exports alone may include this.

#include <cstddef>
#include <cstdint>

#include "platform/vxcore/vxcore.h"

namespace devodi2 {

constexpr std::size_t kMaxTagLists = 128;
constexpr int kMaxListNameLength = 32;

// The channel as the project stores it (0-based) and back: 1..4 <-> 0..3, anything else to 0 or 1.
constexpr std::int32_t ChannelToIndex(std::int32_t channel) {
    return channel >= 1 && channel <= vxcore::kChannelCount ? channel - 1 : 0;
}
constexpr std::int32_t IndexToChannel(std::int32_t channelIndex) {
    return channelIndex >= 0 && channelIndex < vxcore::kChannelCount ? channelIndex + 1 : 1;
}

}  // namespace devodi2
