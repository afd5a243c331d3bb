// tagctl's streamed tag JSON gives the same text as the JSON document it replaced.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "apps/tagctl/jsonstream.h"
#include "apps/tagctl/tablejson.h"

namespace {

using devodi2::TagInfo;

// Writes the tags through the streaming writer into an anonymous temporary file, then reads the
// file back whole; Finish is checked for success before the rewind so that everything written is
// read.
std::string Streamed(const std::vector<TagInfo>& tags) {
    std::FILE* file = std::tmpfile();
    EXPECT_NE(file, nullptr);
    tagctl::TagsJsonWriter writer(file);
    for (const TagInfo& tag : tags) writer.Add(tag.name, tag.dataType, tag.dimensions, tag.comment);
    EXPECT_TRUE(writer.Finish());
    std::rewind(file);
    std::string text;
    char buffer[4096];
    // Reads 4096-byte chunks until fread returns 0, so output of any length, such as the 3000-tag
    // case, is taken whole.
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) text.append(buffer, got);
    std::fclose(file);
    return text;
}

// The reference text: one {"tags": [...]} value built with TagToJson and dumped at once, plus a
// trailing newline the streamed output must also end with.
std::string Document(const std::vector<TagInfo>& tags) {
    tagctl::Json array = tagctl::Json::array();
    for (const TagInfo& tag : tags) array.push_back(tagctl::TagToJson(tag));
    return tagctl::DumpJson(tagctl::Json{{"tags", std::move(array)}}) + "\n";
}

struct Case {
    const char* label;
    std::vector<TagInfo> tags;
};

class TagsJsonTest : public testing::TestWithParam<Case> {};

TEST_P(TagsJsonTest, SameTextAsTheDocument) {
    EXPECT_EQ(Streamed(GetParam().tags), Document(GetParam().tags));
}

// Every control character from U+0001 to U+001F followed by U+007F; NUL is not included.
std::wstring Controls() {
    std::wstring text;
    for (wchar_t c = 1; c < 0x20; ++c) text += c;
    return text + L"\x7f";
}

// Beside ordinary tags, the cases feed lone surrogates, a code point above U+10FFFF, and a
// negative type and dimensions, so the two paths must agree even on values outside normal ranges.
INSTANTIATE_TEST_SUITE_P(
    Tags, TagsJsonTest,
    testing::Values(Case{"none", {}},
                    Case{"plain", {{L"Motor", 151, {}, L""}, {L"Program:P.Arr", 34, {4, 8}, L"comment"}}},
                    Case{"escapes", {{L"q\"b\\s/", 512, {1}, Controls()}}},
                    Case{"scripts", {{L"\uD55C\uAE00", 768, {2, 3, 4}, L"\u00b0C \u2192 \U0001F600 \u0416"}}},
                    Case{"unpaired_surrogates",
                         {{std::wstring{L'a', wchar_t(0xD800), L'z'},
                           1,
                           {},
                           std::wstring{wchar_t(0xDC00), wchar_t(0xDFFF)}}}},
                    Case{"beyond_unicode", {{std::wstring{wchar_t(0x110000), L'x'}, -5, {-1, 0}, L""}}},
                    Case{"many",
                         std::vector<TagInfo>(3000, TagInfo{L"Tag_with_a_longer_name", 151, {10}, L"c"})}),
    [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.label); });

}  // namespace
