/*
 * Multiplies and divides 32-bit values in 64-bit arithmetic, rounding magnitudes half up and then
 * restoring the sign.
 */
#include "dialogbase/muldiv.h"

#include <limits>

namespace devodi2 {

std::int32_t MulDiv(std::int32_t number, std::int32_t numerator, std::int32_t denominator) {
    if (denominator == 0) return -1;
    const std::int64_t product = static_cast<std::int64_t>(number) * numerator;
    const bool negative = (product < 0) != (denominator < 0);
    const std::uint64_t magnitude =
        product < 0 ? 0 - static_cast<std::uint64_t>(product) : static_cast<std::uint64_t>(product);
    // Widening before negating keeps the lowest int32 denominator representable.
    const std::uint64_t divisor = denominator < 0
                                      ? 0 - static_cast<std::uint64_t>(static_cast<std::int64_t>(denominator))
                                      : static_cast<std::uint64_t>(denominator);
    // MulDiv(7, 1, 2) gives (7 + 1) / 2 = 4; with -7 the sign turns this into -4.
    const std::uint64_t rounded = (magnitude + divisor / 2) / divisor;
    if (rounded > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) return -1;
    // rounded is at most INT32_MAX here, so the negation cannot overflow.
    const auto result = static_cast<std::int32_t>(rounded);
    return negative ? -result : result;
}

}  // namespace devodi2
