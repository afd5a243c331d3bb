/*
 * Walks the elements of an array in row-major order and converts between an element's linear index
 * and its subscripts. The cursor keeps its subscripts in counters and its linear index in
 * position, and Advance and MoveToLast update the two together. For dimensions {2,3},
 * SubscriptsFromElement(5) gives {1,2} and ElementFromSubscripts gives 1*3+2 = 5 back.
 */
#include "browser/arrayelementcursor.h"

#include <limits>

namespace devodi2 {

ArrayElementCursor::ArrayElementCursor(const std::vector<std::int32_t>& dimensions)
    : extents(dimensions), counters(dimensions.size(), 0) {
    if (extents.empty()) return;
    total = 1;
    for (const std::int32_t extent : extents) {
        if (extent < 1) break;
        // The product stops at the first overflow, so a huge product such as {65536, 65536, 65536}
        // reads as the largest value rather than a wrapped one.
        if (__builtin_mul_overflow(total, static_cast<std::int64_t>(extent), &total)) {
            total = std::numeric_limits<std::int64_t>::max();
            break;
        }
    }
}

void ArrayElementCursor::Advance() {
    // Works like an odometer from the last subscript. With {2,3}, {0,2} rolls its last counter to
    // 0 and carries into the first, giving {1,0} at position 3.
    for (std::size_t d = counters.size(); d-- > 0;) {
        if (++counters[d] < extents[d]) {
            ++position;
            return;
        }
        counters[d] = 0;
    }
}

void ArrayElementCursor::MoveToLast() {
    for (std::size_t d = 0; d < counters.size(); ++d) counters[d] = extents[d] < 1 ? 0 : extents[d] - 1;
    position = total - 1;
}

std::vector<std::int32_t> SubscriptsFromElement(const std::vector<std::int32_t>& dimensions,
                                                std::int64_t elementIndex) {
    std::vector<std::int32_t> subscripts(dimensions.size(), 0);
    for (std::size_t d = dimensions.size(); d-- > 0;) {
        // Skipping such a dimension leaves elementIndex whole for the dimensions before it.
        if (dimensions[d] < 1) continue;
        subscripts[d] = static_cast<std::int32_t>(elementIndex % dimensions[d]);
        elementIndex /= dimensions[d];
    }
    return subscripts;
}

std::int64_t ElementFromSubscripts(const std::vector<std::int32_t>& dimensions,
                                   const std::vector<std::int32_t>& subscripts) {
    if (dimensions.empty() || dimensions.size() != subscripts.size()) return 0;
    // Unsigned arithmetic: absurd dimensions wrap instead of overflowing.
    std::uint64_t element = 0;
    for (std::size_t d = 0; d < dimensions.size(); ++d) {
        element = element * static_cast<std::uint64_t>(static_cast<std::int64_t>(dimensions[d])) +
                  static_cast<std::uint64_t>(static_cast<std::int64_t>(subscripts[d]));
    }
    return static_cast<std::int64_t>(element);
}

}  // namespace devodi2
