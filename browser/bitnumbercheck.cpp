/*
 * Checks the bit-number field's text and maps the "none" bit result to 0 for display.
 */
#include "browser/bitnumbercheck.h"

namespace devodi2 {

BitNumberCheck CheckBitNumberText(std::wstring_view text) {
    if (text.empty()) return {bitnumber_not_digits, 0};
    std::uint64_t number = 0;
    for (const wchar_t c : text) {
        if (c < L'0' || c > L'9') return {bitnumber_not_digits, 0};
        // Digits stop adding once the number passes 0xFFFFFFFF, so the 64-bit value cannot
        // overflow.
        if (number <= 0xFFFFFFFFu) number = number * 10 + static_cast<std::uint64_t>(c - L'0');
    }
    if (number > 0xFFFFFFFFu) number = 0xFFFFFFFFu;
    // Only the low 16 bits count. "65536" gives 0 and is valid, while "65535" gives -1 and is out
    // of range.
    const auto value = static_cast<std::int16_t>(static_cast<std::uint16_t>(number & 0xFFFFu));
    if (value < 0 || value > 15) return {bitnumber_out_of_range, value};
    return {bitnumber_valid, value};
}

std::int16_t BitNumberShown(std::int16_t bitResult) {
    return bitResult == -1 ? std::int16_t{0} : bitResult;
}

}  // namespace devodi2
