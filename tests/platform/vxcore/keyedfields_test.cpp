// Keyed assignment of the package's tag-list entries and the value texts it reads.

#include <gtest/gtest.h>

#include <utility>

#include "platform/vxcore/keyedfields.h"

namespace {

using vxcore::RouteAddress;
using vxcore::VxPackage;

// Pairs a segment text with the route it must parse to. The dotted parts fill the first three
// fields in order, and the number after '-' fills the fourth, so "1.2.3-4" gives {1, 2, 3, 4}.
struct SegmentCase {
    const char* text;
    RouteAddress route;
};

class SegmentValueTest : public testing::TestWithParam<SegmentCase> {};

TEST_P(SegmentValueTest, ReadsTheRoute) {
    const auto parsed = vxcore::ParseSegmentValue(GetParam().text);
    ASSERT_TRUE(parsed.has_value()) << GetParam().text;
    EXPECT_EQ(*parsed, GetParam().route);
}

// A text has two or three dot-separated parts and an optional '-' tail, and a missing third part
// or tail reads as 0. The dotted parts span -32768..32767 and the tail 0..4294967295, and leading
// zeros are accepted ("007.1" gives 7).
INSTANTIATE_TEST_SUITE_P(Texts, SegmentValueTest,
                         testing::Values(SegmentCase{"0.0", {}}, SegmentCase{"1.2", {1, 2, 0, 0}},
                                         SegmentCase{"1.2.3", {1, 2, 3, 0}},
                                         SegmentCase{"1.2.3-4", {1, 2, 3, 4}},
                                         SegmentCase{"1.2-4", {1, 2, 0, 4}},
                                         SegmentCase{"-1.-2.-3-4", {-1, -2, -3, 4}},
                                         SegmentCase{"-32768.32767", {-32768, 32767, 0, 0}},
                                         SegmentCase{"0.0.0-4294967295", {0, 0, 0, 4294967295u}},
                                         SegmentCase{"007.1", {7, 1, 0, 0}}));

class RejectedSegmentValueTest : public testing::TestWithParam<const char*> {};

TEST_P(RejectedSegmentValueTest, IsRefused) {
    EXPECT_FALSE(vxcore::ParseSegmentValue(GetParam()).has_value());
}

// Refused texts: wrong part counts, empty parts, explicit '+' signs, surrounding spaces, other
// separators, a negative or doubled tail ("1.2--1", "1.2-4-5"), and values one past the range,
// such as 32768 or -32769 in a dotted part and 4294967296 in the tail.
INSTANTIATE_TEST_SUITE_P(Texts, RejectedSegmentValueTest,
                         testing::Values("", "1", "1.", ".1", "1.2.", "1.2.3.4", "1.2-", "1.2--4", "1.2-4-5",
                                         "1.2--1", "32768.0", "0.-32769", "1.2-4294967296", "+1.2", "1.+2",
                                         " 1.2", "1.2 ", "1,2", "a.b", "1.2.3-x", "-", "1.2-+4"));

// The writer drops a zero third part and a zero tail but always keeps the first two parts. So the
// zero route writes "0.0" and {0,0,0,1} writes "0.0-1", and each expected text parses back to the
// route it came from.
TEST(SegmentValue, WriterLeavesOutZeroTailsAndReadsBack) {
    const RouteAddress routes[] = {{},           {1, 2, 0, 0},    {1, 2, 3, 0},
                                   {1, 2, 0, 4}, {-1, -2, -3, 4}, {0, 0, 0, 1}};
    const char* expected[] = {"0.0", "1.2", "1.2.3", "1.2-4", "-1.-2.-3-4", "0.0-1"};
    for (std::size_t i = 0; i < std::size(routes); ++i) {
        EXPECT_EQ(vxcore::FormatSegmentValue(routes[i]), expected[i]);
        EXPECT_EQ(vxcore::ParseSegmentValue(expected[i]), routes[i]);
    }
}

// Escapes are resolved to bytes first, and the resulting byte string is then decoded as UTF-8.
// "\xC3\xA4" becomes two bytes that together decode to U+00E4, the raw bytes E2 86 92 decode to
// U+2192, and "\\\\" and "\\t" give a backslash and a tab.
TEST(AssignField, NameResolvesEscapesBeforeDecodingUtf8) {
    VxPackage::taglist2_t entry;
    ASSERT_TRUE(vxcore::AssignField(entry, "Name", "Linie \\xC3\\xA4 \\\\ 3\\t\xE2\x86\x92"));
    EXPECT_EQ(entry.Name, L"Linie \u00E4 \\ 3\t\u2192");
}

// CSVFilePath gets no escape processing, so "\x41" and "\n" stay as literal backslash sequences;
// only the raw UTF-8 bytes are decoded.
TEST(AssignField, PathIsTakenLiterally) {
    VxPackage::taglist2_t entry;
    ASSERT_TRUE(vxcore::AssignField(entry, "CSVFilePath", "C:\\tags\\x41\\n.csv \xC3\xA4"));
    EXPECT_EQ(entry.CSVFilePath, L"C:\\tags\\x41\\n.csv \u00E4");
}

TEST(AssignField, NumbersAndSegment) {
    VxPackage::taglist2_t entry;
    ASSERT_TRUE(vxcore::AssignField(entry, "PlcID", "-3"));
    ASSERT_TRUE(vxcore::AssignField(entry, "Channel", "2"));
    ASSERT_TRUE(vxcore::AssignField(entry, "Segment", "1.2.3-4"));
    EXPECT_EQ(entry.PlcID, -3);
    EXPECT_EQ(entry.Channel, 2);
    EXPECT_EQ(entry.Segment, (RouteAddress{1, 2, 3, 4}));
}

// Each case names the field, the value, and the exact error text AssignField must report for them.
struct BadAssignment {
    const char* field;
    const char* value;
    const char* error;
};

class BadAssignmentTest : public testing::TestWithParam<BadAssignment> {};

// Name is set beforehand so the test can see that a failing assignment leaves fields set earlier
// untouched.
TEST_P(BadAssignmentTest, FailsWithItsMessageAndKeepsTheEntry) {
    VxPackage::taglist2_t entry;
    entry.Name = L"kept";
    const vxcore::Status status = vxcore::AssignField(entry, GetParam().field, GetParam().value);
    EXPECT_EQ(status.error, GetParam().error);
    EXPECT_EQ(entry.Name, L"kept");
}

// Field names match case-sensitively ("name" is unknown), an empty field name is unknown too,
// 4294967296 fails because it does not fit 32 bits, and an empty value is not a number.
INSTANTIATE_TEST_SUITE_P(
    Fields, BadAssignmentTest,
    testing::Values(BadAssignment{"Colour", "red", "unknown assignable field: Colour"},
                    BadAssignment{"name", "x", "unknown assignable field: name"},
                    BadAssignment{"", "x", "unknown assignable field: "},
                    BadAssignment{"Channel", "2x", "Channel: not a 32-bit integer"},
                    BadAssignment{"Channel", "4294967296", "Channel: not a 32-bit integer"},
                    BadAssignment{"PlcID", "", "PlcID: not a 32-bit integer"},
                    BadAssignment{"Segment", "1", "Segment: not a route such as 1.2, 1.2.3 or 1.2.3-4"},
                    BadAssignment{"Name", "a\\",
                                  "Name: bad backslash escape (use \\\\, \\n, \\r, \\t or \\xHH)"}));

// taglist_t accepts Name but has no Channel or Segment, so those keys are reported as unknown for
// it.
TEST(AssignField, OlderEntryKnowsNoChannelOrSegment) {
    VxPackage::taglist_t entry;
    EXPECT_EQ(vxcore::AssignField(entry, "Channel", "1").error, "unknown assignable field: Channel");
    EXPECT_EQ(vxcore::AssignField(entry, "Segment", "1.2").error, "unknown assignable field: Segment");
    EXPECT_TRUE(vxcore::AssignField(entry, "Name", "ok"));
}

// A key has the shape List.EntryKey.Field, with a signed decimal entry key (12, -4). Assigning
// under a key not yet present inserts an entry equal to a default taglist2_t with only that field
// set.
TEST(AssignPackageField, NewKeyCreatesTheEntryWithInitialValues) {
    VxPackage package;
    ASSERT_TRUE(vxcore::AssignPackageField(package, "TagList2.12.Name", "Main"));
    ASSERT_EQ(package.tagList2.size(), 1u);
    VxPackage::taglist2_t expected;
    expected.Name = L"Main";
    EXPECT_EQ(package.tagList2.at(12), expected);
    ASSERT_TRUE(vxcore::AssignPackageField(package, "TagList2.-4.Channel", "3"));
    ASSERT_TRUE(vxcore::AssignPackageField(package, "TagList.0.CSVFilePath", "/a.csv"));
    EXPECT_EQ(package.tagList2.at(-4).Channel, 3);
    EXPECT_EQ(package.tagList.at(0).CSVFilePath, L"/a.csv");
}

// The field is checked before any entry is made, so an unknown field, or one the older list lacks,
// leaves both maps empty.
TEST(AssignPackageField, FailedAssignmentCreatesNothing) {
    VxPackage package;
    EXPECT_EQ(vxcore::AssignPackageField(package, "TagList2.1.Colour", "red").error,
              "unknown assignable field: Colour");
    EXPECT_EQ(vxcore::AssignPackageField(package, "TagList.1.Channel", "1").error,
              "unknown assignable field: Channel");
    EXPECT_TRUE(package.tagList2.empty());
    EXPECT_TRUE(package.tagList.empty());
}

// A bad number, bad segment, bad escape or unknown field each leaves the stored entry equal to its
// copy from before. A later valid assignment still works, and fields set earlier, such as Name,
// survive.
TEST(AssignPackageField, FailedAssignmentKeepsAKnownEntry) {
    VxPackage package;
    ASSERT_TRUE(vxcore::AssignPackageField(package, "TagList2.1.Name", "Main"));
    ASSERT_TRUE(vxcore::AssignPackageField(package, "TagList2.1.Channel", "2"));
    const VxPackage::taglist2_t before = package.tagList2.at(1);
    for (const auto& [key, value] :
         {std::pair{"TagList2.1.Channel", "x"}, std::pair{"TagList2.1.Segment", "1"},
          std::pair{"TagList2.1.Name", "a\\"}, std::pair{"TagList2.1.Colour", "red"}}) {
        EXPECT_FALSE(vxcore::AssignPackageField(package, key, value)) << key;
        EXPECT_EQ(package.tagList2.at(1), before) << key;
    }
    ASSERT_TRUE(vxcore::AssignPackageField(package, "TagList2.1.Channel", "3"));
    EXPECT_EQ(package.tagList2.at(1).Channel, 3);
    EXPECT_EQ(package.tagList2.at(1).Name, L"Main");
}

// List names are case-sensitive and all three parts are required. Everything after the second dot
// is taken as the field name, so "Name.Extra" is an unknown field. An entry key that is not
// decimal, or is above 2147483647, gets its own message.
TEST(AssignPackageField, KeysOfOtherShapesAreUnknown) {
    VxPackage package;
    for (const char* key :
         {"TagList3.0.Name", "TagList2", "TagList2.0", "Screens.0.Name", "taglist2.0.Name"}) {
        EXPECT_EQ(vxcore::AssignPackageField(package, key, "x").error,
                  std::string("unknown assignable field: ") + key);
    }
    EXPECT_EQ(vxcore::AssignPackageField(package, "TagList2.x.Name", "x").error,
              "entry key is not a 32-bit decimal number: x");
    EXPECT_EQ(vxcore::AssignPackageField(package, "TagList2.2147483648.Name", "x").error,
              "entry key is not a 32-bit decimal number: 2147483648");
    EXPECT_EQ(vxcore::AssignPackageField(package, "TagList2.1.Name.Extra", "x").error,
              "unknown assignable field: Name.Extra");
}

}  // namespace
