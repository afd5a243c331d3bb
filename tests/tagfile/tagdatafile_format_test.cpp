// The file format through the writer and the reader on images in memory.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatatestdata.h"

namespace {

using namespace tagfiletest;
using devodi2::ReadTagDataImage;
using devodi2::TagDataReadResult;
using devodi2::TagListInfoTable;
using testing::ElementsAreArray;

// Reads a little-endian 32-bit value; bytes.at throws when the image is too short rather than
// reading past its end.
std::uint32_t U32At(const Bytes& bytes, std::size_t offset) {
    return bytes.at(offset) | bytes.at(offset + 1) << 8 | bytes.at(offset + 2) << 16 |
           static_cast<std::uint32_t>(bytes.at(offset + 3)) << 24;
}

// Reads an image into a fresh table and checks the status, printing the reader's own description
// when it differs.
TagListInfoTable Read(const Bytes& bytes, devodi2::TagDataReadStatus expected = devodi2::read_ok) {
    TagListInfoTable table;
    const TagDataReadResult result = ReadTagDataImage(bytes, table);
    EXPECT_EQ(result.status, expected) << result.Description();
    return table;
}

TEST(WorkedExample, IsWrittenAsIts110Bytes) {
    // 110 = 20-byte header + one 28-byte list record + one 24-byte tag record + three entries
    // ("Tags" 10, "a.csv" 12, "Motor" 12 bytes, each a 2-byte length and 2 bytes per unit) + the
    // 4-byte end marker.
    const Bytes image = devodi2::EncodeTagDataImage(ExampleTable());
    ASSERT_EQ(image.size(), 110u);
    EXPECT_THAT(image, ElementsAreArray(ExampleBytes()));
}

TEST(WorkedExample, ReadsBackAsTheTable) {
    const TagListInfoTable table = Read(ExampleBytes());
    ASSERT_EQ(table.Count(), 1u);
    const devodi2::TagListInfo& list = table.Lists()[0];
    EXPECT_EQ(list.name, L"Tags");
    EXPECT_EQ(list.channel, 1);
    EXPECT_EQ(list.sourcePath, L"a.csv");
    EXPECT_EQ(list.segment, L"");
    EXPECT_EQ(list.sourceTime, 0x01D2345678ABCDEFull);
    EXPECT_EQ(list.pendingLoad, 0);
    ASSERT_EQ(list.tags.size(), 1u);
    EXPECT_EQ(list.tags[0], Tag(L"Motor", 151, {10}));
    EXPECT_EQ(table, ExampleTable());
}

// Tables that survive a write and a read unchanged, with the layout facts the writer must produce.
struct RoundTripCase {
    const char* label;
    TagListInfoTable table;
    // The value expected at offset 12: 0 when no list holds a tag, else 20 plus 28 per list.
    std::uint32_t tagSectionOffset;
    // How many distinct non-empty texts the writer stores as entries.
    std::size_t stringEntries;
};

void PrintTo(const RoundTripCase& c, std::ostream* os) {
    *os << c.label;
}

class RoundTripTest : public testing::TestWithParam<RoundTripCase> {};

// Walks the string section from the offset stored at 16: each entry is a 16-bit length followed by
// that many 16-bit units, and a zero length ends the walk.
std::size_t CountEntries(const Bytes& image) {
    std::size_t count = 0;
    for (std::size_t at = U32At(image, 16); image.at(at) | image.at(at + 1) << 8;) {
        at += 2 + 2 * (image.at(at) | image.at(at + 1) << 8);
        ++count;
    }
    return count;
}

TEST_P(RoundTripTest, ReadsBackWhatWasWritten) {
    const Bytes image = devodi2::EncodeTagDataImage(GetParam().table);
    const std::size_t lists = GetParam().table.Count();
    std::size_t tags = 0;
    for (const auto& list : GetParam().table.Lists()) tags += list.tags.size();
    // List count at 4 and the list section at 20; the string offset follows the 28-byte list
    // records and 24-byte tag records, 72 for the example.
    EXPECT_EQ(U32At(image, 4), lists);
    EXPECT_EQ(U32At(image, 8), 20u);
    EXPECT_EQ(U32At(image, 12), GetParam().tagSectionOffset);
    EXPECT_EQ(U32At(image, 16), 20 + 28 * lists + 24 * tags);
    EXPECT_EQ(CountEntries(image), GetParam().stringEntries);
    EXPECT_EQ(Read(image), GetParam().table);
}

// "list_without_tags_between" puts tags at 104 = 20 + 3 × 28; "shared_texts_stored_once" stores
// Motor, same.csv, 0-1 and Other once each though they appear ten times;
// "case_different_texts_twice" keeps four spellings because texts match case-sensitively;
// "every_text_empty" stores none.
INSTANTIATE_TEST_SUITE_P(
    Tables, RoundTripTest,
    testing::Values(
        RoundTripCase{"example", ExampleTable(), 48, 3},
        // No list holds a tag: the tag section is absent and the lists still come back.
        RoundTripCase{"lists_without_tags",
                      Table({List(L"A", 1, L"/p/a.csv", L"2-5", 0), List(L"B", 2, L"/p/b.L5X", L"", 7)}), 0,
                      5},
        RoundTripCase{"every_text_empty", Table({List(L"", 1, L"", L"", 0, {Tag(L"", 34)})}), 48, 0},
        RoundTripCase{"list_without_tags_between",
                      Table({List(L"A", 1, L"a", L"", 0, {Tag(L"t1", 34)}), List(L"B", 1, L"b", L"", 0),
                             List(L"C", 1, L"c", L"", 0, {Tag(L"t2", 150), Tag(L"t3", 151, {2, 3})})}),
                      104, 9},
        RoundTripCase{"shared_texts_stored_once",
                      Table({List(L"Motor", 1, L"same.csv", L"0-1", 0, {Tag(L"Motor", 34, {}, L"0-1")}),
                             List(L"Other", 2, L"same.csv", L"0-1", 0, {Tag(L"Motor", 34, {}, L"Motor")})}),
                      76, 4},
        RoundTripCase{"case_different_texts_twice",
                      Table({List(L"Motor", 1, L"motor", L"MOTOR", 0, {Tag(L"mOTOR", 34)})}), 48, 4},
        RoundTripCase{
            "non_bmp_and_lone_surrogates",
            Table({List(L"\U0001F600", 1, std::wstring{wchar_t(0xD800)}, std::wstring{wchar_t(0xDFFF), L'z'},
                        0, {Tag(L"\U00010000x\U0010FFFF", 512, {1, 2, 3}, L"Größe")})}),
            48, 5},
        RoundTripCase{"field_limits",
                      Table({List(L"L", 255, L"p", L"s", 0xFFFFFFFFFFFFFFFFull,
                                  {Tag(L"n", 65535, {0x7FFFFFFF, 1, 0x7FFFFFFF}, L"c")})}),
                      48, 5}),
    tagfiletest::CaseLabel());

TEST(Writer, FirstNonEmptyTextBecomesEntryZeroAndEmptyTextsAreFFFFFFFF) {
    const Bytes image = devodi2::EncodeTagDataImage(Table({List(L"", 1, L"x.csv", L"", 0)}));
    EXPECT_EQ(U32At(image, 20), 0xFFFFFFFFu);  // name
    EXPECT_EQ(U32At(image, 28), 0u);           // sourcePath: entry 0
    EXPECT_EQ(U32At(image, 32), 0xFFFFFFFFu);  // segment
    // The one 5-unit entry starts the strings at 48, so the image ends after 2 + 10 bytes of entry
    // and the 4-byte end marker.
    EXPECT_EQ(U32At(image, 16), 48u);
    EXPECT_EQ(image.size(), 48u + 2 + 10 + 4);
}

TEST(Writer, EveryTextEmptyLeavesTheEndMarkerAlone) {
    const Bytes image = devodi2::EncodeTagDataImage(Table({List(L"", 1, L"", L"", 0)}));
    // No entry is written, so the end marker follows the list record directly.
    ASSERT_EQ(image.size(), 20u + 28 + 4);
    EXPECT_EQ(U32At(image, 48), 0u);
}

// Values wider than their fields are cut as the format says; dimensions are kept as written.
struct CutCase {
    const char* label;
    devodi2::TagListInfo list;
    devodi2::TagListInfo readBack;
};

void PrintTo(const CutCase& c, std::ostream* os) {
    *os << c.label;
}

class FieldCutTest : public testing::TestWithParam<CutCase> {};

// Encodes the given list, reads it back and expects the stored value, not the original.
TEST_P(FieldCutTest, ReadsBackTheStoredValue) {
    EXPECT_EQ(Read(devodi2::EncodeTagDataImage(Table({GetParam().list}))), Table({GetParam().readBack}));
}

// Channel 257 (0x101) keeps its low 8 bits, 1; data type 0x10022 keeps its low 16 bits, 0x22;
// dimensions {5, 0, 7} stop at the zero and come back as {5}.
INSTANTIATE_TEST_SUITE_P(
    Values, FieldCutTest,
    testing::Values(CutCase{"four_dimensions_stored_as_three",
                            List(L"L", 1, L"", L"", 0, {Tag(L"a", 151, {2, 3, 4, 5})}),
                            List(L"L", 1, L"", L"", 0, {Tag(L"a", 151, {2, 3, 4})})},
                    CutCase{"zero_dimension_ends_them",
                            List(L"L", 1, L"", L"", 0, {Tag(L"a", 151, {5, 0, 7})}),
                            List(L"L", 1, L"", L"", 0, {Tag(L"a", 151, {5})})},
                    CutCase{"channel_to_8_bits", List(L"L", 257, L"", L"", 0), List(L"L", 1, L"", L"", 0)},
                    CutCase{"data_type_to_16_bits", List(L"L", 1, L"", L"", 0, {Tag(L"a", 0x10022)}),
                            List(L"L", 1, L"", L"", 0, {Tag(L"a", 0x22)})},
                    CutCase{"text_cut_at_its_first_zero", List(std::wstring(L"ab\0c", 4), 1, L"", L"", 0),
                            List(L"ab", 1, L"", L"", 0)}),
    tagfiletest::CaseLabel());

TEST(Writer, TextLongerThanAnEntryIsCutAndTheFileStaysConsistent) {
    // 65536 units exceed the 65535 a 16-bit length can hold; cutting at 65535 would split the
    // surrogate pair at the end, so the writer keeps 65534.
    const std::wstring longName = std::wstring(65534, L'n') + L"\U0001F600";  // 65536 code units
    const Bytes image = devodi2::EncodeTagDataImage(
        Table({List(longName, 1, L"after.csv", L"", 0, {Tag(std::wstring(70000, L'c'), 34)})}));
    const std::size_t strings = U32At(image, 16);
    EXPECT_EQ(image.at(strings) | image.at(strings + 1) << 8, 65534) << "the pair is not split";
    const TagListInfoTable table = Read(image);
    ASSERT_EQ(table.Count(), 1u);
    EXPECT_EQ(table.Lists()[0].name, std::wstring(65534, L'n'));
    // A stored length that disagreed with the bytes written would make the following entry read
    // from the wrong place.
    EXPECT_EQ(table.Lists()[0].sourcePath, L"after.csv") << "the next entry is where its length says";
    // With no pair at the cut point, a 70000-unit name keeps the full 65535 units.
    EXPECT_EQ(table.Lists()[0].tags.at(0).name, std::wstring(65535, L'c'));
}

// Images built by hand: what the reader makes of records the writer would not produce.
struct ReadCase {
    const char* label;
    Bytes image;
    TagListInfoTable expected;
    // Most cases read cleanly, so read_ok is the default.
    devodi2::TagDataReadStatus status = devodi2::read_ok;
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

class ReadImageTest : public testing::TestWithParam<ReadCase> {};

// Header offsets are absolute positions, so sections can come in any order or overlap; in
// "sections_in_another_order" the strings sit at 20 (one 8-byte entry and the 4-byte marker), the
// tag at 32 and the list at 56.
TEST_P(ReadImageTest, BuildsTheExpectedTable) {
    EXPECT_EQ(Read(GetParam().image, GetParam().status), GetParam().expected);
}

// One list with one tag whose dimensions are d1, d2, d3; strings "L" and "t".
Bytes OneTagImage(std::uint32_t d1, std::uint32_t d2, std::uint32_t d3, std::uint32_t nameIndex = 1,
                  std::uint32_t commentIndex = 0xFFFFFFFF) {
    // One list, lists at 20, tags at 48 (20 + 28), strings at 72 (48 + 24); entry 0 is "L" and
    // entry 1 is "t", so the default nameIndex 1 names the tag "t".
    return ImageBuilder()
        .Header(1, 20, 48, 72)
        .ListRecord(0, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 1)
        .TagRecord(nameIndex, 151, d1, d2, d3, commentIndex)
        .Entry(u"L")
        .Entry(u"t")
        .U32(0)
        .Get();
}

// The table OneTagImage decodes to: list "L" on channel 1 with no path, segment or time.
TagListInfoTable OneTag(std::vector<std::int32_t> dims, std::wstring name = L"t", std::wstring comment = {}) {
    return Table(
        {List(L"L", 1, L"", L"", 0, {Tag(std::move(name), 151, std::move(dims), std::move(comment))})});
}

// Dimensions are read until the first one that is zero or negative as a signed 32-bit number:
// 0xFFFFFFF6 (-10) first gives none, 0x80000000 second keeps only {3}.
INSTANTIATE_TEST_SUITE_P(
    Dimensions, ReadImageTest,
    testing::Values(ReadCase{"d_10_0_0", OneTagImage(10, 0, 0), OneTag({10})},
                    ReadCase{"d_0_5_7", OneTagImage(0, 5, 7), OneTag({})},
                    ReadCase{"d_5_0_7", OneTagImage(5, 0, 7), OneTag({5})},
                    ReadCase{"d_2_3_4", OneTagImage(2, 3, 4), OneTag({2, 3, 4})},
                    ReadCase{"negative_first", OneTagImage(0xFFFFFFF6, 3, 4), OneTag({})},
                    ReadCase{"negative_second", OneTagImage(3, 0x80000000, 4), OneTag({3})}),
    tagfiletest::CaseLabel());

// Any index at or beyond the number of entries (2 here) reads as an empty text, and one entry may
// serve several fields.
INSTANTIATE_TEST_SUITE_P(
    StringIndices, ReadImageTest,
    testing::Values(ReadCase{"ffffffff_is_empty", OneTagImage(0, 0, 0, 0xFFFFFFFF), OneTag({}, L"")},
                    ReadCase{"equal_to_entry_count", OneTagImage(0, 0, 0, 2), OneTag({}, L"")},
                    ReadCase{"far_out_of_range", OneTagImage(0, 0, 0, 0x7FFFFFFF), OneTag({}, L"")},
                    ReadCase{"shared_index", OneTagImage(0, 0, 0, 0, 0), OneTag({}, L"L", L"L")}),
    tagfiletest::CaseLabel());

// A zero list offset, a zero list count and a count negative as signed (0x80000000) each give an
// empty table with read_ok; a list claiming tags while the tag offset is 0 gives read_damaged and
// an empty table; a zero string offset only empties the texts, keeping channel 3 and the time
// built from high word 1 and low word 2; a list with count 0xFFFFFFFF reads no tag and leaves the
// tag cursor in place, so the next list's tag comes from the section's start at 76 = 20 + 2 × 28.
INSTANTIATE_TEST_SUITE_P(
    Layout, ReadImageTest,
    testing::Values(
        ReadCase{"version_2", ImageBuilder().Header(0, 0, 0, 0, 2).Get(), {}, devodi2::read_unsupported_version},
        ReadCase{"version_4", [] {
                     Bytes b = ExampleBytes();
                     // Byte 2 holds the version, so changing it alone makes the otherwise valid
                     // example unsupported.
                     b[2] = 4;
                     return b;
                 }(),
                 {}, devodi2::read_unsupported_version},
        ReadCase{"wrong_magic", Hex("4D 54 03 00"), {}, devodi2::read_not_tag_data},
        ReadCase{"empty_image", {}, {}, devodi2::read_not_tag_data},
        ReadCase{"list_section_absent",
                 ImageBuilder().Header(1, 0, 48, 72).ListRecord(0, 1, 0, 0, 0, 0, 0).TagRecord(0, 0, 0, 0, 0, 0).U32(0).Get(),
                 {}},
        ReadCase{"list_count_zero", ImageBuilder().Header(0, 20, 0, 48).ListRecord(0, 1, 0, 0, 0, 0, 0).U32(0).Get(),
                 {}},
        ReadCase{"list_count_negative",
                 ImageBuilder().Header(0x80000000, 20, 0, 48).ListRecord(0, 1, 0, 0, 0, 0, 0).U32(0).Get(), {}},
        ReadCase{"tag_section_absent_but_a_list_claims_tags",
                 ImageBuilder().Header(1, 20, 0, 48).ListRecord(0, 1, 0, 0, 0, 0, 1).Entry(u"x").U32(0).Get(), {},
                 devodi2::read_damaged},
        ReadCase{"string_section_absent", ImageBuilder().Header(1, 20, 0, 0).ListRecord(0, 3, 0, 0xFFFFFFFF, 1, 2, 0).Get(),
                 Table({List(L"", 3, L"", L"", 0x0000000100000002ull)})},
        ReadCase{"zero_length_ends_the_strings",
                 ImageBuilder().Header(1, 20, 0, 48).ListRecord(0, 1, 1, 0, 0, 0, 0).Entry(u"a").U16(0).Entry(u"b").U32(0).Get(),
                 Table({List(L"a", 1, L"", L"a", 0)})},
        ReadCase{"negative_tag_count_reads_no_tag_and_keeps_the_cursor",
                 ImageBuilder()
                     .Header(2, 20, 76, 100)
                     .ListRecord(0xFFFFFFFF, 1, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 0xFFFFFFFF)
                     .ListRecord(0xFFFFFFFF, 2, 0xFFFFFFFF, 0xFFFFFFFF, 0, 0, 1)
                     .TagRecord(0, 34, 0, 0, 0, 0xFFFFFFFF)
                     .Entry(u"x")
                     .U32(0)
                     .Get(),
                 Table({List(L"", 1, L"", L"", 0), List(L"", 2, L"", L"", 0, {Tag(L"x", 34)})})},
        ReadCase{"bytes_after_the_end_marker_ignored",
                 [] {
                     Bytes b = ExampleBytes();
                     // These bytes follow the zero-length marker, so the reader never reaches them
                     // and the table matches the unaltered example.
                     b.insert(b.end(), {0x05, 0x00, 0x41, 0x00});
                     return b;
                 }(),
                 ExampleTable()},
        // Sections in the order strings, tags, lists.
        ReadCase{"sections_in_another_order",
                 ImageBuilder()
                     .Header(1, 56, 32, 20)
                     .Entry(u"abc")
                     .U32(0)  // strings: 12 bytes at 20
                     .TagRecord(0, 34, 4, 0, 0, 0)
                     .ListRecord(0, 4, 0, 0xFFFFFFFF, 0, 9, 1)
                     .Get(),
                 Table({List(L"abc", 4, L"abc", L"", 9, {Tag(L"abc", 34, {4}, L"abc")})})},
        // The tag section starts inside the list record: the tag cursor reads the list's own bytes.
        ReadCase{"overlapping_sections",
                 ImageBuilder()
                     .Header(1, 20, 20, 48)
                     .ListRecord(0xFFFFFFFF, 1, 0, 0, 0, 0, 1)
                     .Entry(u"q")
                     .U32(0)
                     .Get(),
                 Table({List(L"", 1, L"q", L"q", 0, {Tag(L"", 0x0100, {}, L"q")})})}),
    tagfiletest::CaseLabel());

}  // namespace
