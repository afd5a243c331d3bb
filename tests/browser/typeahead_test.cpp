// Typing in the tag browser's grid: which prefix a burst of keys makes, and which name cells match it.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/typeahead.h"

namespace {

using devodi2::TagNameStartsWith;
using devodi2::TypeAhead;

// One keystroke: the text typed, its time in milliseconds, the prefix Type must return and whether
// the search must then start from the current row.
struct Key {
    const wchar_t* typed;
    int atMs;
    const wchar_t* lookFor;
    bool fromCurrent;
};

struct TypingCase {
    const char* name;
    std::vector<Key> keys;
};

class Typing : public ::testing::TestWithParam<TypingCase> {};

TEST_P(Typing, MakesThePrefixToLookFor) {
    // Keys at most 400 ms apart form one burst: 1000 ms then 1401 ms is a 401 ms gap, so the
    // second key starts a new prefix.
    TypeAhead typing(400);
    for (const Key& key : GetParam().keys) {
        EXPECT_EQ(typing.Type(key.typed, key.atMs), key.lookFor) << "at " << key.atMs;
        EXPECT_EQ(typing.FromCurrentRow(), key.fromCurrent) << "at " << key.atMs;
    }
}

// Repeating a single letter returns that letter alone and does not search from the current row. A
// different letter after that still returns the whole burst "sst". A time earlier than the
// previous key also starts a new prefix.
INSTANTIATE_TEST_SUITE_P(
    Cases, Typing,
    ::testing::Values(
        TypingCase{"a_burst_grows_the_prefix",
                   {{L"m", 1000, L"m", false}, {L"o", 1200, L"mo", true}, {L"t", 1500, L"mot", true}}},
        TypingCase{"a_pause_starts_again", {{L"m", 1000, L"m", false}, {L"v", 1401, L"v", false}}},
        TypingCase{"the_same_letter_moves_on",
                   {{L"s", 1000, L"s", false}, {L"s", 1100, L"s", false}, {L"t", 1200, L"sst", true}}},
        TypingCase{"a_clock_going_back_starts_again", {{L"m", 5000, L"m", false}, {L"o", 10, L"o", false}}},
        TypingCase{"hangul", {{L"\uBAA8", 0, L"\uBAA8", false}, {L"\uD130", 100, L"\uBAA8\uD130", true}}}),
    [](const auto& p) { return std::string(p.param.name); });

struct MatchCase {
    const wchar_t* cell;
    const wchar_t* prefix;
    bool matches;
};

// Only the part after "::" is compared, case-blind, against the prefix. A cell without "::", such
// as an element row, and an empty prefix never match.
TEST(TagNameStartsWith, LooksAtTheNameAfterTheSegment) {
    const MatchCase cases[] = {
        {L"2-5::Motor1", L"mo", true},
        {L"2-5::Motor1", L"2-", false},  // the segment is not the name
        {L"::Program:Main.Start", L"program:m", true},
        {L"::Program:Main.Start", L"start", false},
        {L"[0,1]", L"0", false},  // element rows name no tag
        {L"2-5::A", L"ab", false},
        {L"2-5::Motor1", L"", false},
        {L"::\uBAA8\uD130", L"\uBAA8", true},
    };
    for (const MatchCase& c : cases) {
        EXPECT_EQ(TagNameStartsWith(c.cell, c.prefix), c.matches);
    }
}

}  // namespace
