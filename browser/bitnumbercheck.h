#pragma once

// The check of the browser's bit-number field, apart from the widgets.

#include <cstdint>
#include <string_view>

namespace devodi2 {

enum BitNumberError : int {
    bitnumber_valid = 0,
    bitnumber_not_digits = 1,   // empty, or not made of the digits 0-9 only
    bitnumber_out_of_range = 2  // a number, but not from 0 to 15
};

struct BitNumberCheck {
    BitNumberError error = bitnumber_valid;
    // The low 16 bits of the number read (valid when error is not bitnumber_not_digits).
    std::int16_t value = 0;
};

// Reads the field's text as an unsigned decimal number (saturating at 0xFFFFFFFF, as the platform's
// conversion does) and keeps its low 16 bits; valid from 0 to 15.
BitNumberCheck CheckBitNumberText(std::wstring_view text);

// The bit number the field shows for a caller's bitNumber: its low 16 bits, with "none" (0xFFFF) as 0.
std::int16_t BitNumberShown(std::int16_t bitResult);

}  // namespace devodi2
