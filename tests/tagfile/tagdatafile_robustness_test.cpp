// Damaged files: every truncation of a small file and forged record counts. The reader must give the
// table the format defines, or the guarded result, and never crash, run away or allocate wildly.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatatestdata.h"

namespace {

using namespace tagfiletest;
using devodi2::TagListInfoTable;

// Two lists (two tags, then one) and seven texts; its layout:
//   0  header, 20  two list records, 76  three tag records, 148  strings, 216 end marker, 220 end.
TagListInfoTable SmallTable() {
    return Table({List(L"Line", 1, L"a.csv", L"2-5", 0x01D2345678ABCDEFull,
                       {Tag(L"Motor", 151, {10}), Tag(L"Run", 34, {}, L"Line")}),
                  List(L"Pumps", 2, L"a.csv", L"", 0, {Tag(L"P1", 152, {2, 3})})});
}

constexpr std::size_t kTagsStart = 76;
constexpr std::size_t kStringsStart = 148;
constexpr std::size_t kEndMarker = 216;

// A text that lost its tail to a cut: empty, or a prefix of the original padded with zero units.
bool IsDegradedFrom(const std::wstring& got, const std::wstring& original) {
    if (got.empty() || got == original) return true;
    std::size_t same = 0;
    while (same < got.size() && same < original.size() && got[same] == original[same]) ++same;
    for (std::size_t i = same; i < got.size(); ++i) {
        if (got[i] != L'\0') return false;
    }
    return got.size() <= original.size();
}

TEST(Truncation, EveryPrefixOfASmallFileGivesTheDefinedOrTheGuardedTable) {
    const TagListInfoTable original = SmallTable();
    const Bytes full = devodi2::EncodeTagDataImage(original);
    ASSERT_EQ(full.size(), kEndMarker + 4);
    for (std::size_t size = 0; size <= full.size(); ++size) {
        SCOPED_TRACE("first " + std::to_string(size) + " bytes");
        TagListInfoTable table = SmallTable();  // the reader must empty it
        const auto result = devodi2::ReadTagDataImage(Bytes(full.begin(), full.begin() + size), table);

        // Lists are whole or absent: list 0 needs its two tag records, list 1 one more.
        std::size_t expectedLists = 0;
        if (size >= kTagsStart + 2 * 24) expectedLists = 1;
        if (size >= kStringsStart) expectedLists = 2;
        ASSERT_EQ(table.Count(), expectedLists);

        if (size < 3) {  // the version's high byte reads as 0 when only it is missing
            EXPECT_FALSE(result.IsTagDataFile());
        } else if (size == full.size()) {
            EXPECT_EQ(result.status, devodi2::read_ok);
        } else if (size >= kEndMarker) {
            EXPECT_EQ(table, original) << "a cut end marker reads as zeros, which end the strings";
            EXPECT_EQ(result.damage, devodi2::damage_string_section) << "but the file was cut all the same";
        } else if (size >= kStringsStart) {
            EXPECT_EQ(result.damage, devodi2::damage_string_section)
                << "only texts are cut: the table is what the format defines, and the cut is reported";
        } else if (size >= 20) {
            EXPECT_EQ(result.status, devodi2::read_damaged) << result.Description();
        }

        for (std::size_t i = 0; i < table.Count(); ++i) {
            const auto& got = table.Lists()[i];
            const auto& want = original.Lists()[i];
            EXPECT_EQ(got.channel, want.channel);
            EXPECT_EQ(got.sourceTime, want.sourceTime);
            EXPECT_TRUE(IsDegradedFrom(got.name, want.name));
            EXPECT_TRUE(IsDegradedFrom(got.sourcePath, want.sourcePath));
            EXPECT_TRUE(IsDegradedFrom(got.segment, want.segment));
            ASSERT_EQ(got.tags.size(), want.tags.size());
            for (std::size_t j = 0; j < got.tags.size(); ++j) {
                EXPECT_EQ(got.tags[j].dataType, want.tags[j].dataType);
                EXPECT_EQ(got.tags[j].dimensions, want.tags[j].dimensions);
                EXPECT_TRUE(IsDegradedFrom(got.tags[j].name, want.tags[j].name));
                EXPECT_TRUE(IsDegradedFrom(got.tags[j].comment, want.tags[j].comment));
            }
        }
    }
}

TEST(Truncation, AnEntryCutInsideItsUnitsIsPaddedWithZeroUnits) {
    const Bytes full = devodi2::EncodeTagDataImage(SmallTable());
    // Entry 0 is "Line" at 148: cut after "Li".
    TagListInfoTable table;
    const auto result =
        devodi2::ReadTagDataImage(Bytes(full.begin(), full.begin() + kStringsStart + 2 + 4), table);
    EXPECT_EQ(result.status, devodi2::read_damaged) << "a cut file never reads as whole";
    ASSERT_EQ(table.Count(), 2u);
    EXPECT_EQ(table.Lists()[0].name, std::wstring(L"Li\0\0", 4));
    EXPECT_EQ(table.Lists()[0].sourcePath, L"") << "entries after the cut are not there";
}

TEST(Truncation, AStringSectionWithoutItsEndMarkerIsDamaged) {
    Bytes full = devodi2::EncodeTagDataImage(SmallTable());
    full.resize(kEndMarker);
    TagListInfoTable table;
    const auto result = devodi2::ReadTagDataImage(full, table);
    EXPECT_EQ(table, SmallTable());
    EXPECT_EQ(result.status, devodi2::read_damaged);
    EXPECT_EQ(result.Description(),
              "damaged: the string section is cut short or has no end marker; texts may be missing or "
              "incomplete");
}

// Every tag record points at one long comment: a file of a few hundred kilobytes would make the
// table hold gigabytes, one copy per tag.
TEST(TextVolume, TextsFarBeyondTheFileSizeStopTheReadingAtThatList) {
    constexpr std::uint32_t kTags = 4000;
    const std::uint32_t tagsAt = 20 + 2 * 28;
    const std::uint32_t stringsAt = tagsAt + (1 + kTags) * 24;
    ImageBuilder builder;
    builder.Header(2, 20, tagsAt, stringsAt)
        .ListRecord(0, 1, 1, 0xFFFFFFFF, 0, 0, 1)
        .ListRecord(3, 1, 1, 0xFFFFFFFF, 0, 0, kTags)
        .TagRecord(2, 34, 0, 0, 0, 0xFFFFFFFF);
    for (std::uint32_t i = 0; i < kTags; ++i) builder.TagRecord(2, 151, 0, 0, 0, 4);
    builder.Entry(u"Small").Entry(u"a.csv").Entry(u"A").Entry(u"Big");
    builder.Entry(std::u16string(0xFFFF, u'c')).U32(0);
    const Bytes& image = builder.Get();
    ASSERT_LT(image.size(), 300000u);

    TagListInfoTable table;
    const auto result = devodi2::ReadTagDataImage(image, table);
    EXPECT_EQ(result.status, devodi2::read_damaged);
    EXPECT_EQ(result.damage, devodi2::damage_text_volume);
    EXPECT_EQ(result.listIndex, 1u);
    ASSERT_EQ(table.Count(), 1u) << "the list before it is kept";
    EXPECT_EQ(table.Lists()[0].name, L"Small");
    EXPECT_NE(result.Description().find("too large"), std::string::npos) << result.Description();
}

TEST(TextVolume, SharedTextsOfARealisticTableAreWellWithinTheLimit) {
    // 200,000 tags sharing one 300-character comment.
    std::vector<devodi2::TagInfo> tags;
    tags.reserve(200000);
    const std::wstring comment(300, L'c');
    for (int i = 0; i < 200000; ++i) tags.push_back(Tag(L"Tag_" + std::to_wstring(i), 151, {}, comment));
    const TagListInfoTable big = Table({List(L"Plant", 1, L"plant.L5X", L"", 1, std::move(tags))});
    TagListInfoTable table;
    EXPECT_EQ(devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(big), table).status, devodi2::read_ok);
    EXPECT_EQ(table, big);
}

struct ForgedCase {
    const char* label;
    std::size_t offset;  // of the count in the small file
    std::uint32_t count;
    std::size_t lists;  // lists in the table afterwards
    devodi2::TagDataReadStatus status;
    std::size_t tagsOfFirstList = 2;
};

void PrintTo(const ForgedCase& c, std::ostream* os) {
    *os << c.label;
}

class ForgedCountTest : public testing::TestWithParam<ForgedCase> {};

TEST_P(ForgedCountTest, IsRefusedBeforeAnyRecordIsBuilt) {
    Bytes image = devodi2::EncodeTagDataImage(SmallTable());
    ImageBuilder patched;
    for (const auto b : image) patched.U8(b);
    patched.PatchU32(GetParam().offset, GetParam().count);
    TagListInfoTable table;
    const auto result = devodi2::ReadTagDataImage(patched.Get(), table);
    EXPECT_EQ(result.status, GetParam().status) << result.Description();
    ASSERT_EQ(table.Count(), GetParam().lists);
    if (table.Count() > 0) {
        EXPECT_EQ(table.Lists()[0].tags.size(), GetParam().tagsOfFirstList);
    }
}

constexpr std::size_t kListCount = 4;
constexpr std::size_t kFirstTagCount = 20 + 24;
constexpr std::size_t kSecondTagCount = 20 + 28 + 24;

INSTANTIATE_TEST_SUITE_P(
    Counts, ForgedCountTest,
    testing::Values(
        ForgedCase{"list_count_near_2_to_31", kListCount, 0x7FFFFFFF, 0, devodi2::read_damaged},
        ForgedCase{"list_count_one_too_many_for_the_file", kListCount, (220 - 20) / 28 + 1, 0,
                   devodi2::read_damaged},
        // Fits in the bytes left, so the third list record is read from the tag records; its tag count
        // (the name index 4 of the tag Run) is more than the 3 tag records left after the real ones.
        ForgedCase{"list_count_three", kListCount, 3, 2, devodi2::read_damaged},
        ForgedCase{"list_count_2_to_31_is_negative", kListCount, 0x80000000, 0, devodi2::read_ok},
        ForgedCase{"list_count_all_ones_is_negative", kListCount, 0xFFFFFFFF, 0, devodi2::read_ok},
        ForgedCase{"first_tag_count_near_2_to_31", kFirstTagCount, 0x7FFFFFFF, 0, devodi2::read_damaged},
        ForgedCase{"second_tag_count_near_2_to_31_keeps_the_first_list", kSecondTagCount, 0x7FFFFFFF, 1,
                   devodi2::read_damaged},
        // 144 bytes are left from the first tag record: six records fit, seven do not.
        ForgedCase{"first_tag_count_five_fits", kFirstTagCount, 5, 2, devodi2::read_ok, 5},
        ForgedCase{"first_tag_count_six_leaves_none_for_the_second", kFirstTagCount, 6, 1,
                   devodi2::read_damaged, 6},
        ForgedCase{"first_tag_count_seven_does_not_fit", kFirstTagCount, 7, 0, devodi2::read_damaged},
        ForgedCase{"first_tag_count_negative", kFirstTagCount, 0x80000000, 2, devodi2::read_ok, 0}),
    tagfiletest::CaseLabel());

TEST(ForgedCount, TheDescriptionNamesTheDamagedCount) {
    Bytes image = devodi2::EncodeTagDataImage(SmallTable());
    ImageBuilder patched;
    for (const auto b : image) patched.U8(b);
    patched.PatchU32(kSecondTagCount, 0x7FFFFFFF);
    TagListInfoTable table;
    EXPECT_EQ(
        devodi2::ReadTagDataImage(patched.Get(), table).Description(),
        "damaged: the tag count 2147483647 of list 1 is larger than the file can hold; only the 1 lists "
        "before it were read");
}

}  // namespace

namespace {

// A file's string section is decoded from the file in steps, not held: whatever the file holds,
// cut anywhere or not, reading it gives what decoding its whole image gives.
void ExpectFileReadsAsItsImage(const std::vector<std::uint8_t>& bytes, const std::filesystem::path& path,
                               const std::string& label) {
    {
        std::ofstream(path, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    devodi2::TagListInfoTable fromFile;
    devodi2::TagListInfoTable fromImage;
    const devodi2::TagDataReadResult file = devodi2::ReadTagDataFile(path.wstring(), fromFile);
    const devodi2::TagDataReadResult image = devodi2::ReadTagDataImage(bytes, fromImage);
    EXPECT_EQ(file.status, image.status) << label;
    EXPECT_EQ(file.damage, image.damage) << label;
    EXPECT_EQ(file.listIndex, image.listIndex) << label;
    EXPECT_TRUE(fromFile == fromImage) << label;
}

TEST(TagDataFileStreaming, ReadsAsTheWholeImageAtEveryCut) {
    devodi2::TagListInfoTable table;
    for (int l = 0; l < 2; ++l) {
        devodi2::TagListInfo list;
        list.name = L"List " + std::to_wstring(l);
        list.channel = 1;
        list.sourcePath = L"/p/l" + std::to_wstring(l) + L".csv";
        for (int t = 0; t < 4; ++t)
            list.tags.push_back({L"Tag\u00e9" + std::to_wstring(t), 151, {2}, t % 2 ? L"c\U0001F600" : L""});
        table.Append(std::move(list));
    }
    const std::vector<std::uint8_t> bytes = devodi2::EncodeTagDataImage(table);
    testsupport::TempDir dir;
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
        ExpectFileReadsAsItsImage(
            std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)),
            dir.Path() / "t.tagdata", "cut at " + std::to_string(cut));
    }
}

// Entries that straddle the steps the section is read in, and one that cannot fit in a step's rest.
TEST(TagDataFileStreaming, EntriesAcrossReadingStepsReadWhole) {
    devodi2::TagListInfoTable table;
    devodi2::TagListInfo list;
    list.name = L"Big";
    list.channel = 1;
    for (int t = 0; t < 12'000; ++t) {
        const std::wstring name = L"Program:Cell." +
                                  std::wstring(40 + t % 37, L'a' + static_cast<wchar_t>(t % 26)) +
                                  std::to_wstring(t);
        list.tags.push_back({name, 151, {}, t % 1000 == 0 ? std::wstring(60'000, L'x') : L""});
    }
    table.Append(std::move(list));
    std::vector<std::uint8_t> bytes = devodi2::EncodeTagDataImage(table);
    ASSERT_GT(bytes.size(), 2u << 20);
    testsupport::TempDir dir;
    ExpectFileReadsAsItsImage(bytes, dir.Path() / "big.tagdata", "whole");
    bytes.resize(bytes.size() - 70'000);
    ExpectFileReadsAsItsImage(bytes, dir.Path() / "big.tagdata", "cut in a long entry");
}

}  // namespace
