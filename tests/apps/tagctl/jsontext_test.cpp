// tagctl's JSON text: texts with unpaired surrogates survive writing and reading, and the reader
// refuses malformed text with its place.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apps/tagctl/jsontext.h"
#include "platform/text/text.h"
#include "support/jsondocument.h"

namespace {

using tagctl::Json;

// json is the exact expected bytes, surrounding quotes included.
struct TextCase {
    const char* label;
    std::wstring text;
    std::string json;  // how AppendJsonString writes it
};

// Found by gtest through argument-dependent lookup; a failing case is then shown by its label
// instead of a byte dump of the struct.
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.label;
}

class JsonStringTest : public testing::TestWithParam<TextCase> {};

TEST_P(JsonStringTest, IsWrittenAsShownAndReadBackUnitForUnit) {
    const TextCase& c = GetParam();
    std::string written;
    tagctl::AppendJsonString(written, c.text);
    EXPECT_EQ(written, c.json);
    std::string fromUtf8;
    tagctl::AppendJsonString(fromUtf8, text::ToUtf8(c.text));
    EXPECT_EQ(fromUtf8, c.json);

    // Reading back and converting from UTF-8 must restore every code unit, lone surrogates
    // included.
    const Json read = testsupport::ParseJson(written);
    ASSERT_TRUE(read.is_string());
    EXPECT_EQ(text::FromUtf8(read.get<std::string>()), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonStringTest,
    testing::Values(TextCase{"plain", L"Motor_1", "\"Motor_1\""},
                    TextCase{"escaped", L"a\"b\\c\nd\te\x01", "\"a\\\"b\\\\c\\nd\\te\\u0001\""},
                    TextCase{"non_ascii_as_utf8", L"Größe 태그",
                             "\"Gr\xC3\xB6\xC3\x9F"
                             "e \xED\x83\x9C\xEA\xB7\xB8\""},
                    TextCase{"pair_as_utf8", L"x\U0001F600y", "\"x\xF0\x9F\x98\x80y\""},
                    TextCase{"lone_high", std::wstring{L'a', wchar_t(0xD83D), L'b'}, "\"a\\ud83db\""},
                    TextCase{"lone_low", std::wstring{L'a', wchar_t(0xDE00), L'b'}, "\"a\\ude00b\""},
                    TextCase{"lone_high_at_end", std::wstring{L'a', wchar_t(0xDBFF)}, "\"a\\udbff\""},
                    TextCase{"low_then_high_are_two_lone_units",
                             std::wstring{wchar_t(0xDC00), wchar_t(0xD800)}, "\"\\udc00\\ud800\""},
                    TextCase{"two_lone_highs", std::wstring{wchar_t(0xD800), wchar_t(0xD801)},
                             "\"\\ud800\\ud801\""}),
    [](const testing::TestParamInfo<TextCase>& param) { return std::string(param.param.label); });

// Hex case does not matter, so both spellings give U+1F600; a high unit before a complete pair
// stays alone, and a low unit before a high unit is not joined.
TEST(JsonText, EscapedPairIsJoinedAndLoneUnitsNextToItStayAlone) {
    const Json read =
        testsupport::ParseJson(R"(["\ud83d\ude00", "\uD83D\uDE00", "\ud83d\ud83d\ude00", "\ude00\ud83d"])");
    EXPECT_EQ(text::FromUtf8(read[0].get<std::string>()), L"\U0001F600");
    EXPECT_EQ(text::FromUtf8(read[1].get<std::string>()), L"\U0001F600");
    EXPECT_EQ(text::FromUtf8(read[2].get<std::string>()), (std::wstring{wchar_t(0xD83D), L'\U0001F600'}));
    EXPECT_EQ(text::FromUtf8(read[3].get<std::string>()), (std::wstring{wchar_t(0xDE00), wchar_t(0xD83D)}));
}

// A byte that is not UTF-8 becomes U+FFFD (EF BF BD) and the rest of the string is kept; the
// literal is split so that "b" is not read as part of the \xFF escape.
TEST(JsonText, InvalidBytesAreReplacedNotRefused) {
    std::string written;
    tagctl::AppendJsonString(written, std::string_view("a\xFF"
                                                       "b"));
    EXPECT_EQ(written,
              "\"a\xEF\xBF\xBD"
              "b\"");
}

TEST(JsonText, DumpIsLaidOutAsNlohmannDumpsIt) {
    const Json value =
        Json::parse(R"({"lists": [{"name": "L", "channel": -1, "sourceTime": 18446744073709551615,
        "dimensions": [], "empty": {}, "ratio": 0.5, "flag": true, "none": null, "dims": [4, 8]}], "b": {"c": "d"}})");
    // DumpJson must match nlohmann's dump(2) byte for byte, for an empty array and object, the
    // largest uint64, a double, a bool and null.
    EXPECT_EQ(tagctl::DumpJson(value), value.dump(2));
}

// 0 reads as unsigned, -5 as signed, 2^64 - 1 still fits as unsigned, an exponent makes a double,
// and -0 stays an integer rather than a double.
TEST(JsonText, NumbersKeepTheirKind) {
    const Json read = testsupport::ParseJson("[0, -5, 18446744073709551615, 1.5e3, -0]");
    EXPECT_TRUE(read[0].is_number_unsigned());
    EXPECT_EQ(read[1].get<std::int64_t>(), -5);
    EXPECT_EQ(read[2].get<std::uint64_t>(), 18446744073709551615ULL);
    EXPECT_DOUBLE_EQ(read[3].get<double>(), 1500.0);
    EXPECT_TRUE(read[4].is_number_integer());
}

struct MalformedCase {
    const char* label;
    const char* text;
    const char* error;
};

void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.label;
}

class JsonMalformedTest : public testing::TestWithParam<MalformedCase> {};

TEST_P(JsonMalformedTest, IsRefusedWithItsPlace) {
    // FAIL returns from the test body, so an accepted text is reported once; an exception of any
    // other type escapes the catch and gtest reports it as an error.
    try {
        testsupport::ParseJson(GetParam().text);
        FAIL() << "accepted";
    } catch (const tagctl::JsonSyntaxError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JsonMalformedTest,
    testing::Values(
        MalformedCase{"empty", "", "line 1, column 1: unexpected end of text"},
        MalformedCase{"unclosed_array", "{\"lists\": [", "line 1, column 12: unexpected end of text"},
        MalformedCase{"trailing_comma", "[1,]", "line 1, column 4: expected a value"},
        MalformedCase{"second_line", "{\n  \"a\" 1}", "line 2, column 7: expected ':'"},
        MalformedCase{"bad_escape", "[\"a\\x\"]", "line 1, column 5: invalid escape \\x"},
        MalformedCase{"short_unicode_escape", "[\"\\u12\"]",
                      "line 1, column 7: \\u must be followed by four hexadecimal digits"},
        MalformedCase{"raw_control", "[\"a\nb\"]", "line 1, column 4: control character in a string"},
        MalformedCase{"unterminated", "[\"ab", "line 1, column 5: unterminated string"},
        MalformedCase{"leading_zero", "[01]", "line 1, column 3: a number does not start with 0"},
        MalformedCase{"text_after", "{} x", "line 1, column 4: unexpected text after the value"},
        MalformedCase{"bare_word", "[nul]", "line 1, column 2: expected a value"},
        // Found by fuzzing: a number beyond a double ended tagctl pack instead of being refused.
        MalformedCase{"number_beyond_double", "[1, 9E999]",
                      "line 1, column 5: a number beyond the range of a double"}),
    [](const testing::TestParamInfo<MalformedCase>& param) { return std::string(param.param.label); });

TEST(JsonText, DeepNestingIsRefusedNotOverflowed) {
    // 100000 opening brackets: the parser must throw JsonSyntaxError rather than recurse without
    // limit; only the exception type is checked, not its message.
    const std::string deep(100000, '[');
    EXPECT_THROW(testsupport::ParseJson(deep), tagctl::JsonSyntaxError);
}

}  // namespace
