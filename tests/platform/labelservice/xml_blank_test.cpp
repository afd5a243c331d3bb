/*
 * BlankElements overwrites, in place, each complete element named Data or Routines with an XML
 * comment of the same byte length: "<!--", then spaces, then "-->". Line breaks inside are kept,
 * so the offsets and line numbers of everything else stay the same. The cases show what is left
 * alone: self-closing elements, longer names that only start with those names, text inside
 * comments and CDATA, unclosed elements, everything after a DOCTYPE, and UTF-16 input. For
 * example, "<Data>x</Data>" (14 bytes) becomes "<!--" plus 7 spaces plus "-->".
 */
#include "platform/labelservice/xml_blank.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One table row. The expected output must be exactly as long as the input, which the test checks
// before comparing.
struct BlankCase {
    const char* title;
    std::string in;
    std::string out;  // same length as in
};

// Takes the bytes by value, so the case's own input is left unchanged.
std::string Blanked(std::string bytes) {
    labelservice::BlankElements(bytes, {"Data", "Routines"});
    return bytes;
}

class BlankElements : public ::testing::TestWithParam<BlankCase> {};

TEST_P(BlankElements, TurnsTheNamedElementsIntoCommentsOfTheSameLength) {
    const BlankCase& c = GetParam();
    ASSERT_EQ(c.in.size(), c.out.size()) << "a case must keep the length";
    EXPECT_EQ(Blanked(c.in), c.out);
}

// Each case is named after its title, so a failure shows which rule broke.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlankElements,
    ::testing::Values(
        BlankCase{"element", "<T><Data x=\"1\"><b/></Data><c/></T>", "<T><!--                --><c/></T>"},
        BlankCase{"line_breaks_stay", "<T><Data a=\"1\">\n<M v=\"2\"/>\r\n</Data></T>",
                  "<T><!--        \n          \r\n    --></T>"},
        BlankCase{"cdata_holding_an_end_tag", "<Data><![CDATA[</Data>]]></Data>",
                  "<!--                         -->"},
        BlankCase{"quoted_greater_than", "<Data v=\"a>b\">x</Data>", "<!--               -->"},
        BlankCase{"same_name_nested", "<Data><Data>x</Data></Data>", "<!--                    -->"},
        BlankCase{"second_name", "<P><Routines><R/></Routines></P>", "<P><!--                  --></P>"},
        BlankCase{"empty_element_kept", "<T><Data/><Data a=\"1\"/></T>", "<T><Data/><Data a=\"1\"/></T>"},
        BlankCase{"longer_names_kept", "<DataType><Data2>x</Data2></DataType>",
                  "<DataType><Data2>x</Data2></DataType>"},
        BlankCase{"comment_and_cdata_skipped", "<!-- <Data> --><![CDATA[<Data>]]><Data>x</Data>",
                  "<!-- <Data> --><![CDATA[<Data>]]><!--       -->"},
        BlankCase{"not_closed_left_to_the_parse", "<T><Data>x</T>", "<T><Data>x</T>"},
        BlankCase{"doctype_ends_the_scan", "<!DOCTYPE T><Data>x</Data>", "<!DOCTYPE T><Data>x</Data>"},
        BlankCase{"before_an_unclosed_one", "<Data>x</Data><Data>", "<!--       --><Data>"},
        BlankCase{"utf16_untouched", std::string("\xFF\xFE<\0D\0", 6), std::string("\xFF\xFE<\0D\0", 6)}),
    [](const ::testing::TestParamInfo<BlankCase>& param) { return std::string(param.param.title); });

}  // namespace
