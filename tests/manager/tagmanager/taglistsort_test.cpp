// The order of the tag manager's working copy after Add and Edit.

#include <gtest/gtest.h>

#include "listrules/listorder.h"
#include "manager/taglistsort.h"

namespace {

struct KeyCase {
    const wchar_t* segment;
    std::int64_t a, b;
};

class SegmentSortKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SegmentSortKeyTest, ParsesThePair) {
    const auto& c = GetParam();
    EXPECT_EQ(devodi2::SegmentSortKey(c.segment), std::make_pair(c.a, c.b));
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentSortKeyTest,
                         ::testing::Values(KeyCase{L"", 0, 0},         // no route
                                           KeyCase{L"0-FF", 0, 0},     // the all-zero route's text
                                           KeyCase{L"2-5", 2, 6},      // station plus one
                                           KeyCase{L"2-FF", 2, 0},     // default station first
                                           KeyCase{L"2-ff", 2, 0},     // FF in any case
                                           KeyCase{L"2-Ff", 2, 0},     //
                                           KeyCase{L"2-FFF", 2, 1},    // not FF: no digits, 0 + 1
                                           KeyCase{L"2", 2, 0},        // no second token
                                           KeyCase{L"2-", 2, 0},       // empty second token
                                           KeyCase{L"-5", 5, 0},       // leading delimiter skipped
                                           KeyCase{L"--3-4", 3, 5},    // leading delimiters skipped
                                           KeyCase{L"3-7/1", 3, 8},    // second token ends at "/"
                                           KeyCase{L"3-//7", 3, 8},    // leading "/" skipped
                                           KeyCase{L" 4- 9", 4, 10},   // leading white space
                                           KeyCase{L"x-y", 0, 1},      // no digits
                                           KeyCase{L"1.2.3-4", 1, 5},  // digits up to the first non-digit
                                           KeyCase{L"+7--2", 7, -1},   // second token "-2", minus 2 plus one
                                           KeyCase{L"99999999999-1", 2147483647, 2}));

TEST(SortTagLists, ByChannelThenSegmentPair) {
    devodi2::TagListInfoTable table;
    const std::vector<std::pair<int, std::wstring>> input = {
        {2, L"1-3"}, {1, L"2-5"}, {1, L"2-FF"}, {1, L""}, {1, L"10-0"}, {1, L"0-3"}, {2, L"0-FF"}};
    for (const auto& [channel, segment] : input) table.AddTagList(channel, segment, L"/t/" + segment);
    devodi2::SortTagLists(table);

    std::vector<std::pair<int, std::wstring>> order;
    for (const auto& list : table.Lists()) order.emplace_back(list.channel, list.segment);
    const std::vector<std::pair<int, std::wstring>> expected = {
        {1, L""}, {1, L"0-3"}, {1, L"2-FF"}, {1, L"2-5"}, {1, L"10-0"}, {2, L"0-FF"}, {2, L"1-3"}};
    EXPECT_EQ(order, expected);
}

TEST(SortTagLists, MovesTagsAlongWithTheirList) {
    devodi2::TagListInfoTable table;
    table.AddTagList(2, L"", L"/b.csv");
    table.AddTagList(1, L"", L"/a.csv");
    table.Lists()[0].tags.push_back({L"Motor", 151, {}, L""});
    devodi2::SortTagLists(table);
    ASSERT_EQ(table.Lists()[1].sourcePath, L"/b.csv");
    EXPECT_EQ(table.Lists()[1].tags.size(), 1u);
    EXPECT_TRUE(table.Lists()[0].tags.empty());
}

}  // namespace
