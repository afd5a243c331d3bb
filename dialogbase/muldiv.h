#pragma once

#include <cstdint>

namespace devodi2 {

// number * numerator / denominator in 64 bits, rounded half away from zero, as a 32-bit
// multiply-divide does; -1 when the denominator is 0 or the result does not fit. Dialog units and
// column shares become pixels through it.
std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator);

}  // namespace devodi2
