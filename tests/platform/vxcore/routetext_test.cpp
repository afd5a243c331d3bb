// Route texts ("2-5", "0-FF", "3-7/G") and their routes, both ways.

#include <gtest/gtest.h>

#include "platform/vxcore/routetext.h"

namespace {

using vxcore::RouteAddress;

// Pairs a route text with its route; each case is checked in both directions.
struct RouteCase {
    const wchar_t* text;
    RouteAddress route;
};

// Lets gtest print a failing case by its text. Each wide character is narrowed to a char, which is
// enough for the ASCII texts used here.
void PrintTo(const RouteCase& c, std::ostream* os) {
    *os << '"' << std::string(c.text, c.text + wcslen(c.text)) << '"';
}

class RouteTextTest : public testing::TestWithParam<RouteCase> {};

TEST_P(RouteTextTest, TextAndRouteTurnIntoEachOther) {
    const RouteCase c = GetParam();
    const auto parsed = vxcore::ParseRouteText(c.text);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, c.route);
    EXPECT_EQ(vxcore::FormatRouteText(c.route), std::wstring(c.text));
}

// A numeric node of 0..254 sets the third field to 1, while "FF" leaves the node and the third
// field at 0: "0-0" gives {0,0,1,0} but "0-FF" gives zero. Stations run from 0 to 255, and "/G"
// sets the fourth field to 1.
INSTANTIATE_TEST_SUITE_P(Routes, RouteTextTest,
                         testing::Values(RouteCase{L"0-FF", {0, 0, 0, 0}}, RouteCase{L"2-5", {2, 5, 1, 0}},
                                         RouteCase{L"2-FF", {2, 0, 0, 0}}, RouteCase{L"0-0", {0, 0, 1, 0}},
                                         RouteCase{L"255-254", {255, 254, 1, 0}},
                                         RouteCase{L"10-120", {10, 120, 1, 0}},
                                         RouteCase{L"3-7/G", {3, 7, 1, 1}},
                                         RouteCase{L"0-FF/G", {0, 0, 0, 1}}));

class RejectedRouteTextTest : public testing::TestWithParam<const wchar_t*> {};

TEST_P(RejectedRouteTextTest, IsNotARoute) {
    EXPECT_FALSE(vxcore::ParseRouteText(GetParam()).has_value());
}

// Refused texts: leading zeros, lowercase or mixed-case "ff" and "g", a station above 255, a node
// above 254, signs, spaces, missing or repeated parts, other separators, and non-ASCII digits.
INSTANTIATE_TEST_SUITE_P(Texts, RejectedRouteTextTest,
                         testing::Values(L"", L"2", L"-5", L"2-", L"2-5-1", L"02-5", L"2-05", L"2-ff",
                                         L"2-Ff", L"256-1", L"2-255", L"2-1000", L"+2-5", L"2-+5", L" 2-5",
                                         L"2-5 ", L"2-5/g", L"2-5/GG", L"/G", L"a-b", L"2.5", L"1-FF/G/G",
                                         L"１-2"));

class UnwritableRouteTest : public testing::TestWithParam<RouteAddress> {};

TEST_P(UnwritableRouteTest, HasNoText) {
    EXPECT_FALSE(vxcore::FormatRouteText(GetParam()).has_value());
}

// A route has no text when the station is outside 0..255, when the node is nonzero with a third
// field of 0, when the node is 255 or negative, or when the third or fourth field is above 1.
INSTANTIATE_TEST_SUITE_P(Routes, UnwritableRouteTest,
                         testing::Values(RouteAddress{-1, 0, 0, 0}, RouteAddress{256, 0, 0, 0},
                                         RouteAddress{0, 5, 0, 0}, RouteAddress{0, 255, 1, 0},
                                         RouteAddress{0, -1, 1, 0}, RouteAddress{0, 0, 2, 0},
                                         RouteAddress{0, 0, 0, 2}, RouteAddress{1, 2, 3, 4}));

}  // namespace
