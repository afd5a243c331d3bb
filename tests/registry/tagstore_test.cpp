// The compact store of a list's tags: every tag comes back as it went in, whatever its texts and
// dimensions, and the tag data file keeps every unit of them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/tagtext.h"
#include "registry/tagstore.h"
#include "tagfile/tagdatafile.h"

namespace {

using devodi2::TagInfo;
using devodi2::TagStore;

struct TextCase {
    const char* label;
    std::wstring text;
};

class TagTextRoundTrip : public testing::TestWithParam<TextCase> {};

// Stored as a name and as a comment, the text comes back as it was, counts as many characters as it
// has, and compares equal only to itself.
TEST_P(TagTextRoundTrip, ComesBackUnchanged) {
    const std::wstring& text = GetParam().text;
    TagStore store;
    store.push_back({text, 151, {}, text});
    store.push_back({text + L"x", 151, {}, L""});
    EXPECT_EQ(store.Name(0), text);
    EXPECT_EQ(store.Comment(0), text);
    EXPECT_EQ(store.TextChars(0), 2 * text.size());
    EXPECT_EQ(store.Find(text), 0u);
    EXPECT_EQ(store.Find(text + L"x"), 1u);
    std::wstring reused = L"left over from before";
    devodi2::AssignTagText(store.NameText(0), reused);
    EXPECT_EQ(reused, text);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TagTextRoundTrip,
    testing::Values(TextCase{"empty", L""}, TextCase{"ascii", L"Program:Line3.Motor_1"},
                    TextCase{"ascii_then_other", L"Program:Line3.Motor_1 °C é"},
                    TextCase{"exactly_sixteen", L"0123456789abcdef"},
                    TextCase{"other_then_ascii", L"\u00e9 #445-1\nOTR PART\nLO\nLOAD'G\nCOMP SET"},
                    TextCase{"korean_and_newline", L"모터 구동\n2 라인 °C"},
                    TextCase{"above_bmp", L"\U0001F600 \U00010000\U0010FFFF"},
                    TextCase{"lone_surrogates", std::wstring{wchar_t(0xD800), L'a', wchar_t(0xDFFF)}},
                    TextCase{"beyond_unicode",
                             std::wstring{wchar_t(0x110000), wchar_t(0x7FFFFFFF), wchar_t(-1)}},
                    TextCase{"zero_inside", std::wstring(L"a\0b", 3)},
                    TextCase{"long", std::wstring(70000, L'\u00e9')}),
    [](const testing::TestParamInfo<TextCase>& p) { return p.param.label; });

TEST(TagStore, KeepsDataTypesAndDimensionsOfAnyCount) {
    const std::vector<TagInfo> tags = {
        {L"Scalar", 34, {}, L""},           {L"Three", 151, {2, 3, 4}, L"c"},
        {L"Four", 152, {1, 2, 3, 4}, L""},  {L"ZeroAndNegative", -7, {0, -1}, L""},
        {L"Big", 0x7FFFFFFF, {65535}, L""},
    };
    const TagStore store(tags);
    ASSERT_EQ(store.size(), tags.size());
    for (std::size_t i = 0; i < tags.size(); ++i) EXPECT_EQ(store.At(i), tags[i]) << i;
    EXPECT_EQ(store, tags);
    EXPECT_EQ(std::vector<TagInfo>(store.begin(), store.end()), tags);
}

// A copy of a store keeps its tags when the store grows or shrinks; a store grown by resize reads
// empty tags.
TEST(TagStore, CopiesAreIndependentAndResizeAddsEmptyTags) {
    TagStore store = {{L"A", 151, {}, L"first"}, {L"B", 34, {8}, L""}};
    const TagStore copy = store;
    store.push_back({L"C", 150, {2, 3, 4, 5}, L"long"});
    EXPECT_EQ(store.At(2), (TagInfo{L"C", 150, {2, 3, 4, 5}, L"long"}));
    EXPECT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy.At(0), (TagInfo{L"A", 151, {}, L"first"}));
    store.resize(1);
    store.resize(2);
    EXPECT_EQ(store.At(0), copy.At(0));
    EXPECT_EQ(store.At(1), TagInfo{});
    EXPECT_EQ(copy.At(1), (TagInfo{L"B", 34, {8}, L""}));
}

// A tag copied from the store into itself survives the store growing under it.
TEST(TagStore, AppendingItsOwnTextsIsSafe) {
    TagStore store = {{std::wstring(100, L'n'), 151, {}, std::wstring(100, L'c')}};
    for (int i = 0; i < 12; ++i) store.AppendStored(151, {}, store.NameText(0), store.CommentText(0));
    for (std::size_t i = 0; i < store.size(); ++i) EXPECT_EQ(store.At(i), store.At(0)) << i;
}

// Through the tag data file: texts of every kind come back unit for unit, more than three
// dimensions are cut to three as the format holds them.
TEST(TagStore, TagDataFileRoundTripKeepsEveryUnit) {
    devodi2::TagListInfo list;
    list.name = L"L";
    list.channel = 1;
    list.tags = {
        {L"\U0001F600name", 151, {}, std::wstring{wchar_t(0xDC00), L'x'}},
        {L"모터", 34, {4, 8}, L"line 1\nline 2"},
        {L"Empty", 512, {2, 3, 4}, L""},
        {L"Wide", 151, {1, 2, 3, 4}, L"four"},
    };
    devodi2::TagListInfoTable table;
    table.Append(list);
    devodi2::TagListInfoTable read;
    ASSERT_EQ(devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(table), read).status, devodi2::read_ok);
    ASSERT_EQ(read.Count(), 1u);
    const TagStore& tags = read.Lists()[0].tags;
    ASSERT_EQ(tags.size(), 4u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(tags.At(i), list.tags.At(i)) << i;
    EXPECT_EQ(tags.At(3), (TagInfo{L"Wide", 151, {1, 2, 3}, L"four"}));
}

}  // namespace
