// tagctl pack's reading of a table in JSON form as a stream: the table it gives, the field errors it
// names, and text that describes more records than its size may take.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "apps/tagctl/jsontext.h"
#include "apps/tagctl/tablejson.h"
#include "apps/tagctl/tablejsonreader.h"

namespace {

using testing::HasSubstr;

TEST(ReadTableJson, ReadsWhatTheDumpWrites) {
    devodi2::TagListInfoTable table;
    devodi2::TagListInfo list;
    list.name = L"Line 3";
    list.sourcePath = L"/tags/line3.L5X";
    list.channel = 2;
    list.segment = L"2-5";
    // A value far beyond 32 bits checks that sourceTime is carried without narrowing.
    list.sourceTime = 133000000000000000ULL;
    list.tags = {{L"Motor1", 150, {}, L"Main drive"}, {L"Speeds", 151, {4, 8}, L"모터\n2"}};
    table.Append(list);
    // A default-constructed list checks that empty fields also make the round trip.
    table.Append(devodi2::TagListInfo{});
    // The text comes from the same dump pack reads, so any field the writer and reader name
    // differently fails here.
    const std::string text = tagctl::DumpJson(tagctl::TableToJson(table));
    const devodi2::TagListInfoTable read = tagctl::ReadTableJson(text);
    ASSERT_EQ(read.Count(), 2u);
    EXPECT_EQ(read.Lists()[0].name, list.name);
    EXPECT_EQ(read.Lists()[0].sourcePath, list.sourcePath);
    EXPECT_EQ(read.Lists()[0].channel, list.channel);
    EXPECT_EQ(read.Lists()[0].segment, list.segment);
    EXPECT_EQ(read.Lists()[0].sourceTime, list.sourceTime);
    EXPECT_EQ(read.Lists()[0].tags, list.tags);
    EXPECT_TRUE(read.Lists()[1].tags.empty());
}

// Unknown fields are skipped whatever they nest (arrays, objects, even a key named "tags"), and
// for a repeated key the later value wins, so the name reads "B".
TEST(ReadTableJson, SkipsUnknownFieldsAndTakesTheLastOfRepeatedOnes) {
    const auto read = tagctl::ReadTableJson(
        R"({"version": [1, {"x": [2]}], "lists": [{"note": {"tags": 5}, "name": "A", "name": "B",
            "tags": [{"name": "T", "dimensions": [3], "extra": [[1]]}]}]})");
    ASSERT_EQ(read.Count(), 1u);
    EXPECT_EQ(read.Lists()[0].name, L"B");
    ASSERT_EQ(read.Lists()[0].tags.size(), 1u);
    EXPECT_EQ(read.Lists()[0].tags[0].dimensions, std::vector<std::int32_t>{3});
}

// syntax picks which exception must arrive: syntax errors are matched by substring because they
// carry a line and column prefix, while field errors must match their whole text.
struct Refusal {
    const char* label;
    const char* json;
    const char* error;
    bool syntax;
};

void PrintTo(const Refusal& c, std::ostream* os) {
    *os << c.label;
}

class RefusalTest : public testing::TestWithParam<Refusal> {};

// JsonSyntaxError is caught first, so it reaches the syntax branch even if it derives from
// std::runtime_error; ADD_FAILURE lets the test go on after a text that was read.
TEST_P(RefusalTest, NamesTheFault) {
    const Refusal& c = GetParam();
    try {
        tagctl::ReadTableJson(c.json);
        ADD_FAILURE() << "read";
    } catch (const tagctl::JsonSyntaxError& error) {
        EXPECT_TRUE(c.syntax) << error.what();
        EXPECT_THAT(error.what(), HasSubstr(c.error));
    } catch (const std::runtime_error& error) {
        EXPECT_FALSE(c.syntax) << error.what();
        EXPECT_EQ(std::string(error.what()), c.error);
    }
}

// Paths use 0-based indices, as in lists[0].tags[1]; a top-level array gives "missing \"lists\""
// rather than a type error, and a syntax error wins over a field error met earlier in the same
// text.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusalTest,
    testing::Values(
        Refusal{"not_an_object", "[]", "table: missing \"lists\"", false},
        Refusal{"no_lists", R"({"list": []})", "table: missing \"lists\"", false},
        Refusal{"lists_not_array", R"({"lists": {}})", "table: \"lists\" must be an array", false},
        Refusal{"list_not_object", R"({"lists": [{}, 3]})", "lists[1]: must be an object", false},
        Refusal{"name_not_string", R"({"lists": [{"name": 5}]})", "lists[0]: \"name\" must be a string",
                false},
        Refusal{"channel_not_integer", R"({"lists": [{"channel": 1.5}]})",
                "lists[0]: \"channel\" must be an integer", false},
        Refusal{"tags_not_array", R"({"lists": [{"tags": {}}]})", "lists[0]: \"tags\" must be an array",
                false},
        Refusal{"tag_not_object", R"({"lists": [{"tags": [{}, []]}]})", "lists[0].tags[1]: must be an object",
                false},
        Refusal{"dimensions_not_integers", R"({"lists": [{"tags": [{"dimensions": [1, "2"]}]}]})",
                "lists[0].tags[0]: \"dimensions\" must hold integers", false},
        // Text that is not JSON is told as such, even after a wrong field.
        Refusal{"syntax_after_a_field_error", R"({"lists": [{"name": 5}] )", "unexpected end of text", true},
        // Found by fuzzing: a number beyond a double ended pack instead of being refused.
        Refusal{"number_beyond_double", R"({"lists": [{"channel": 9E999}]})", "beyond the range of a double",
                true}));

TEST(ReadTableJson, RefusesMoreRecordsThanItsSizeMayTake) {
    // Empty tag objects, three bytes each: each would cost far more than ten times its text.
    std::string text = R"({"lists": [{"tags": [)";
    const std::size_t count = 3'000'000;
    // Reserving once avoids repeated reallocation while the text grows.
    text.reserve(text.size() + 3 * count + 8);
    for (std::size_t i = 0; i < count; ++i) text += i == 0 ? "{}" : ",{}";
    text += "]}]}";
    try {
        tagctl::ReadTableJson(text);
        ADD_FAILURE() << "read";
    } catch (const std::runtime_error& error) {
        // Only the start of the message is matched, so the limit it names may change without
        // breaking the test.
        EXPECT_THAT(error.what(), HasSubstr("more tags and lists than"));
    }
}

}  // namespace
