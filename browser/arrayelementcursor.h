#pragma once

// The elements of an array tag in row-major order (last subscript fastest), and the conversions
// between an element's linear index and its subscripts.

#include <cstdint>
#include <vector>

namespace devodi2 {

struct ArrayElementCursor {
    explicit ArrayElementCursor(const std::vector<std::int32_t>& dimensions);

    // Steps to the next element. Past the last one the subscripts wrap to all 0 and position stays.
    void Advance();
    // Jumps to the last element: every subscript at its dimension minus 1 (0 for a dimension below
    // 1) and position total - 1.
    void MoveToLast();

    std::vector<std::int32_t> extents;
    std::vector<std::int32_t> counters;
    // Elements: 0 for a scalar; otherwise the product of the dimensions up to the first one below 1
    // (so a first dimension below 1 gives 1). Saturates at the largest 64-bit value.
    std::int64_t total = 0;
    std::int64_t position = 0;
};

// The subscripts of an element, in dimension order; empty for a scalar. A dimension below 1 takes
// subscript 0 and leaves the index to the dimensions before it, as the cursor counts.
std::vector<std::int32_t> SubscriptsFromElement(const std::vector<std::int32_t>& dimensions,
                                                std::int64_t elementIndex);
// The linear index of the element at the subscripts; 0 for a scalar or when the counts differ.
std::int64_t ElementFromSubscripts(const std::vector<std::int32_t>& dimensions,
                                   const std::vector<std::int32_t>& subscripts);

}  // namespace devodi2
