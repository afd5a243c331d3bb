#pragma once

#include <array>
#include <cstdint>

namespace devodi2 {

// number * numerator / denominator in 64 bits, rounded half away from zero, as a 32-bit
// multiply-divide does; -1 when the denominator is 0 or the result does not fit.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

// Widths of the tag manager's four columns for a list whose client area is clientWidth pixels
// wide: each column ends at its cumulative share (12, 35, 60, 100 %) of that width.
std::array<int, 4> TagManagerColumnWidths(int clientWidth);

}  // namespace devodi2
