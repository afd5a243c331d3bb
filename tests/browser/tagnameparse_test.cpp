/*
 * Table-driven tests for ParseTagName, which reads typed text as a tag name with optional integer
 * subscripts, or yields nothing. Each ParseCase pairs an input with its expected optional result,
 * and one parameterized test compares the two. It also prints the input through Describe when they
 * differ. Two instantiations share that test: Accepted checks blanks around names, brackets and
 * commas, the int range edges and text after the closing bracket. Rejected lists inputs that must
 * give std::nullopt.
 */
#include "browser/tagnameparse.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace {

using devodi2::ParsedTagName;
using devodi2::ParseTagName;

// An expected value of std::nullopt means the text must be rejected; otherwise the parse must give
// exactly this name and these subscripts.
struct ParseCase {
    std::wstring text;
    std::optional<ParsedTagName> expected;
};

std::string Describe(const ParseCase& c) {
    std::string out = "\"";
    for (const wchar_t ch : c.text) out += ch < 128 ? static_cast<char>(ch) : '?';
    return out + "\"";
}

class ParseTagNameTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseTagNameTest, GivesNameAndSubscriptsOrNothing) {
    const ParseCase& c = GetParam();
    // Two optionals compare equal only when both are empty or both hold equal ParsedTagName
    // values.
    EXPECT_EQ(ParseTagName(c.text), c.expected) << Describe(c);
}

// An empty subscript list is the expected result for a plain name without brackets.
const ParsedTagName Name(std::wstring name, std::vector<int> subscripts = {}) {
    return {std::move(name), std::move(subscripts)};
}

// The two limits INT_MAX and INT_MIN are accepted, while "007" and "-5x" parse as whole names
// because they are not numbers.
INSTANTIATE_TEST_SUITE_P(
    Accepted, ParseTagNameTest,
    ::testing::Values(ParseCase{L"Motor1", Name(L"Motor1")}, ParseCase{L"  Motor1\t", Name(L"Motor1")},
                      ParseCase{L"Speeds[2,5]", Name(L"Speeds", {2, 5})},
                      ParseCase{L"Motor1 [ 3 ]", Name(L"Motor1", {3})},
                      ParseCase{L"Motor1\t[\t3\t,\t4 ]", Name(L"Motor1", {3, 4})},
                      ParseCase{L"Program:Main.Valve[0]", Name(L"Program:Main.Valve", {0})},
                      // Anything after the closing bracket is never read, even a number too big.
                      ParseCase{L"A[1] junk [", Name(L"A", {1})},
                      ParseCase{L"A[1]99999999999", Name(L"A", {1})},
                      // "-" with or without digits is a number; a lone "-" is 0.
                      ParseCase{L"A[-]", Name(L"A", {0})}, ParseCase{L"A[-7]", Name(L"A", {-7})},
                      ParseCase{L"A[-0]", Name(L"A", {0})},
                      ParseCase{L"A[2147483647,-2147483648]", Name(L"A", {INT_MAX, INT_MIN})},
                      // Words that are not numbers are names, whatever they hold.
                      ParseCase{L"007", Name(L"007")}, ParseCase{L"-5x", Name(L"-5x")},
                      ParseCase{L"모터1[1]", Name(L"모터1", {1})}));

// Each case here must give std::nullopt. "A[2147483648]" is one past INT_MAX and "A[-2147483649]"
// one below INT_MIN, so both fall outside int.
INSTANTIATE_TEST_SUITE_P(Rejected, ParseTagNameTest,
                         ::testing::Values(ParseCase{L"", std::nullopt}, ParseCase{L" \t ", std::nullopt},
                                           ParseCase{L"Motor 1", std::nullopt},    // a blank inside the name
                                           ParseCase{L"Motor A", std::nullopt},    // two names
                                           ParseCase{L"Motor1[3", std::nullopt},   // no closing bracket
                                           ParseCase{L"Motor1[3,", std::nullopt},  //
                                           ParseCase{L"Motor1[]", std::nullopt},   // no subscript
                                           ParseCase{L"Motor1[x]", std::nullopt},  // a name inside
                                           ParseCase{L"Motor1[07]",
                                                     std::nullopt},  // a leading zero makes a name
                                           ParseCase{L"Motor1[3 4]", std::nullopt},    // no comma
                                           ParseCase{L"Motor1[3,,4]", std::nullopt},   //
                                           ParseCase{L"Motor1,[3]", std::nullopt},     //
                                           ParseCase{L"12", std::nullopt},             // a number is no name
                                           ParseCase{L"-", std::nullopt},              //
                                           ParseCase{L"[3]", std::nullopt},            //
                                           ParseCase{L"A[2147483648]", std::nullopt},  // beyond int
                                           ParseCase{L"A[-2147483649]", std::nullopt}));

}  // namespace
