#pragma once

#include <cstdint>

namespace devodi2 {

// What a selectable grid row stands for: a tag of the shown list and, for an array tag, the linear
// index of one element (last subscript fastest); 0 for a scalar tag.
struct TagRowRef {
    std::int32_t tagIndex = 0;
    std::int64_t elementIndex = 0;

    bool operator==(const TagRowRef&) const = default;
};

}  // namespace devodi2
