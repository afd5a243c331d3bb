#pragma once

// The tree of the tag browser: one entry per tag list of the requested channel, in table order.

#include <cstdint>
#include <string>
#include <vector>

namespace devodi2 {

struct TagTreeEntry {
    std::wstring name;
    std::uint32_t listIndex = 0;  // the item's data

    bool operator==(const TagTreeEntry&) const = default;
};

// Read through the exported queries; lists of other channels are left out.
std::vector<TagTreeEntry> TagTreeEntries(int channel);

}  // namespace devodi2
