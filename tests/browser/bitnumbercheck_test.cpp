/*
 * Tests CheckBitNumberText, which reads a bit number typed as text and sorts it as valid, out of
 * range or not digits, and BitNumberShown, which gives the number a stored bit number shows as.
 * One parameterized test runs a table of texts, comparing the error kind and the value read.
 */
#include "browser/bitnumbercheck.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace devodi2;

// One row of the table: the text typed, the error expected, and the 16-bit value expected.
struct BitCase {
    std::wstring text;
    BitNumberError error;
    std::int16_t value;
};

class BitNumberTextTest : public ::testing::TestWithParam<BitCase> {};

TEST_P(BitNumberTextTest, ReadsDigitsAndChecksTheRange) {
    const BitCase& c = GetParam();
    const BitNumberCheck result = CheckBitNumberText(c.text);
    EXPECT_EQ(result.error, c.error);
    // Text rejected as non-digits has no value worth checking.
    if (c.error != bitnumber_not_digits) {
        EXPECT_EQ(result.value, c.value);
    }
}

// "65536" keeps low 16 bits 0x0000, so it reads as a valid 0; "65535" keeps 0xFFFF, which is -1 as
// int16 and out of range.
INSTANTIATE_TEST_SUITE_P(
    Cases, BitNumberTextTest,
    ::testing::Values(BitCase{L"0", bitnumber_valid, 0}, BitCase{L"15", bitnumber_valid, 15},
                      BitCase{L"07", bitnumber_valid, 7}, BitCase{L"16", bitnumber_out_of_range, 16},
                      BitCase{L"20", bitnumber_out_of_range, 20}, BitCase{L"99", bitnumber_out_of_range, 99},
                      BitCase{L"", bitnumber_not_digits, 0}, BitCase{L"-1", bitnumber_not_digits, 0},
                      BitCase{L" 1", bitnumber_not_digits, 0}, BitCase{L"1a", bitnumber_not_digits, 0},
                      BitCase{L"\x0663", bitnumber_not_digits, 0},  // an Arabic-Indic digit
                      // Only the low 16 bits count, as for the caller's bit number.
                      BitCase{L"65536", bitnumber_valid, 0}, BitCase{L"65535", bitnumber_out_of_range, -1},
                      // Too big for 32 bits: saturates, and its low bits are out of range.
                      BitCase{L"99999999999999999999", bitnumber_out_of_range, -1}));

// Only -1 changes: it shows as 0, while -2 passes through unchanged.
TEST(BitNumberShown, NoneShowsAsZero) {
    EXPECT_EQ(BitNumberShown(-1), 0);
    EXPECT_EQ(BitNumberShown(0), 0);
    EXPECT_EQ(BitNumberShown(20), 20);
    EXPECT_EQ(BitNumberShown(-2), -2);
}

}  // namespace
