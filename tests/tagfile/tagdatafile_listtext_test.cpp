// One limit on a list's texts for the import and the tag data reader: what the import takes is written
// and read back unchanged, and what it refuses it refuses with the reason.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/labelservice/labelservice.h"
#include "platform/labelservice/tagexport.h"
#include "registry/labelcontainer.h"
#include "support/testsupport.h"
#include "tagfile/tagdatafile.h"
#include "tagfile/tagdatatestdata.h"

namespace {

using namespace tagfiletest;
using devodi2::TagListInfoTable;
using testing::HasSubstr;

// An L5X whose structure type has one member with a description of `description` characters, and
// `tags` tags of that type: each tag is delivered with its member, which carries the description.
std::string MemberDescriptionL5x(std::size_t tags, std::size_t description) {
    std::string l5x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RSLogix5000Content TargetType=\"Controller\">"
        "<Controller Name=\"C\"><DataTypes><DataType Name=\"U\"><Members><Member Name=\"V\" "
        "DataType=\"DINT\" Dimension=\"0\"><Description><![CDATA[" +
        std::string(description, 'd') + "]]></Description></Member></Members></DataType></DataTypes><Tags>";
    for (std::size_t i = 0; i < tags; ++i) l5x += "<Tag Name=\"T" + std::to_string(i) + "\" DataType=\"U\"/>";
    return l5x + "</Tags></Controller></RSLogix5000Content>\n";
}

// The characters of the names MemberDescriptionL5x delivers: "Ti" and "Ti.V".
std::uint64_t NameChars(std::size_t tags) {
    std::uint64_t chars = 0;
    for (std::size_t i = 0; i < tags; ++i) chars += 2 * (1 + std::to_string(i).size()) + 2;
    return chars;
}

// The longest member description with which the file's list stays within the limit.
std::size_t LongestAccepted(std::size_t tags) {
    return static_cast<std::size_t>((labelservice::ListTextLimit(2 * tags) - NameChars(tags)) / tags);
}

struct ImportCase {
    const char* label;
    std::size_t tags;
    std::size_t description;
    const char* refusal;  // the error after the path; null when accepted
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.label;
}

class ImportListTextTest : public testing::TestWithParam<ImportCase> {
protected:
    void TearDown() override { service.ClearSourceRecord(); }
    CVIROdozovAzaza& service = *CVIROdozovAzaza::GetInstance();
};

TEST_P(ImportListTextTest, IsRefusedWithTheReasonOrReadsBackUnchanged) {
    const ImportCase& c = GetParam();
    testsupport::TempDir dir;
    const auto source = dir.Write("big.L5X", MemberDescriptionL5x(c.tags, c.description));
    devodi2::CVIROdozovAzazaContainerImpl container;
    const int loaded = service.LoadLabels(&container, 1, L"", source.wstring().c_str(), -1);
    if (c.refusal != nullptr) {
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(service.LastError(), source.string() + ": " + c.refusal);
        EXPECT_TRUE(container.Tags().empty());
        return;
    }
    ASSERT_EQ(loaded, 1) << service.LastError();
    ASSERT_EQ(container.Tags().size(), 2 * c.tags);
    const TagListInfoTable table =
        Table({List(L"Big", 1, source.wstring(), L"", 7, std::move(container.Tags()))});
    TagListInfoTable read;
    const auto result = devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(table), read);
    EXPECT_EQ(result.status, devodi2::read_ok) << result.Description();
    EXPECT_EQ(read, table);
}

INSTANTIATE_TEST_SUITE_P(
    Imports, ImportListTextTest,
    testing::Values(
        // 2,000 tags (1,000 and their members) that share a 20,000-character member description.
        ImportCase{"DescriptionCopiedIntoManyTags", 1000, 20000,
                   "the tags' names and comments add up to 20,009,780 characters, more than a tag list holds "
                   "(512 a tag on average, at least 131,070: here 1,024,000)"},
        ImportCase{"OneCharacterOver", 1000, LongestAccepted(1000) + 1,
                   "the tags' names and comments add up to 1,024,780 characters, more than a tag list holds "
                   "(512 a tag on average, at least 131,070: here 1,024,000)"},
        ImportCase{"JustUnder", 1000, LongestAccepted(1000), nullptr},
        ImportCase{"FewTagsWithinTheMinimum", 2, LongestAccepted(2), nullptr},
        ImportCase{"FewTagsOverTheMinimum", 2, LongestAccepted(2) + 1,
                   "the tags' names and comments add up to 131,072 characters, more than a tag list holds "
                   "(512 a tag on average, at least 131,070: here 131,070)"}),
    CaseLabel());

// A name or comment longer than a tag data file's entry (65,535 UTF-16 code units) would be cut by the
// writer: the import refuses it, and takes one that fits whole.
struct LongCommentCase {
    const char* label;
    std::string comment;  // UTF-8
    const char* refusal;  // the error after the path; null when accepted
};

void PrintTo(const LongCommentCase& c, std::ostream* os) {
    *os << c.label;
}

class ImportLongCommentTest : public testing::TestWithParam<LongCommentCase> {
protected:
    void TearDown() override { service.ClearSourceRecord(); }
    CVIROdozovAzaza& service = *CVIROdozovAzaza::GetInstance();
};

TEST_P(ImportLongCommentTest, IsRefusedOrReadsBackWhole) {
    const LongCommentCase& c = GetParam();
    // 150 more tags leave the list's texts within their limit.
    std::string l5x =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<RSLogix5000Content TargetType=\"Controller\">"
        "<Controller Name=\"C\"><Tags><Tag Name=\"Long\" DataType=\"DINT\"><Description><![CDATA[" +
        c.comment + "]]></Description></Tag>";
    for (int i = 0; i < 150; ++i) l5x += "<Tag Name=\"P" + std::to_string(i) + "\" DataType=\"DINT\"/>";
    testsupport::TempDir dir;
    const auto source = dir.Write("long.L5X", l5x + "</Tags></Controller></RSLogix5000Content>\n");
    devodi2::CVIROdozovAzazaContainerImpl container;
    const int loaded = service.LoadLabels(&container, 1, L"", source.wstring().c_str(), -1);
    if (c.refusal != nullptr) {
        EXPECT_EQ(loaded, 0);
        EXPECT_EQ(service.LastError(), source.string() + ": " + c.refusal);
        return;
    }
    ASSERT_EQ(loaded, 1) << service.LastError();
    const TagListInfoTable table =
        Table({List(L"Long", 1, source.wstring(), L"", 7, std::move(container.Tags()))});
    TagListInfoTable read;
    EXPECT_EQ(devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(table), read).status, devodi2::read_ok);
    EXPECT_EQ(read, table);
}

std::string Repeated(const std::string& text, std::size_t times) {
    std::string out;
    for (std::size_t i = 0; i < times; ++i) out += text;
    return out;
}

INSTANTIATE_TEST_SUITE_P(
    Imports, ImportLongCommentTest,
    testing::Values(
        LongCommentCase{"FitsAnEntry", std::string(65535, 'c'), nullptr},
        LongCommentCase{"OneUnitTooLong", std::string(65536, 'c'),
                        "the comment of tag Long is 65,536 UTF-16 code units long, more than a tag data "
                        "file holds (65,535)"},
        // 32,768 characters above U+FFFF take two units each.
        LongCommentCase{"PairsTooLong", Repeated("\xF0\x9F\x98\x80", 32768),
                        "the comment of tag Long is 65,536 UTF-16 code units long, more than a tag data "
                        "file holds (65,535)"}),
    CaseLabel());

// The reader holds each list to the import's limit: the list over it, and every later one, is not read.
struct ReadCase {
    const char* label;
    std::size_t tags;
    std::size_t comment;  // characters of the comment every tag but the first shares
    std::size_t over;     // characters beyond the limit: 0 or 1
};

void PrintTo(const ReadCase& c, std::ostream* os) {
    *os << c.label;
}

class ReaderListTextTest : public testing::TestWithParam<ReadCase> {};

TEST_P(ReaderListTextTest, ReadsAListWithinTheLimitAndStopsAtOneOver) {
    const ReadCase& c = GetParam();
    std::vector<devodi2::TagInfo> tags;
    const std::uint64_t limit = labelservice::ListTextLimit(c.tags);
    for (std::size_t i = 0; i < c.tags; ++i) tags.push_back(Tag(L"N" + std::to_wstring(i % 10), 151));
    // Names of 2 characters; the first tag's comment takes what the others leave, and `over` more.
    tags[0].comment.assign(limit - 2 * c.tags - (c.tags - 1) * c.comment + c.over, L'x');
    for (std::size_t i = 1; i < c.tags; ++i) tags[i].comment.assign(c.comment, L'c');
    const TagListInfoTable table = Table({List(L"Before", 1, L"a.csv", L"", 1, {Tag(L"A", 34)}),
                                          List(L"Shared", 1, L"b.L5X", L"2-5", 2, std::move(tags)),
                                          List(L"After", 2, L"c.csv", L"", 3, {Tag(L"B", 34)})});
    TagListInfoTable read;
    const auto result = devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(table), read);
    if (c.over == 0) {
        EXPECT_EQ(result.status, devodi2::read_ok) << result.Description();
        EXPECT_EQ(read, table);
        return;
    }
    EXPECT_EQ(result.damage, devodi2::damage_text_volume);
    EXPECT_EQ(result.listIndex, 1u);
    EXPECT_EQ(
        result.Description(),
        "damaged: the texts of list 1 are too large: its tags' names and comments add up to more than " +
            std::to_string(limit) +
            " characters (512 a tag on average); only the 1 lists before it were read");
    ASSERT_EQ(read.Count(), 1u);
    EXPECT_EQ(read.Lists()[0], table.Lists()[0]);
}

INSTANTIATE_TEST_SUITE_P(Lists, ReaderListTextTest,
                         testing::Values(ReadCase{"FewTagsAtTheMinimum", 3, 40000, 0},
                                         ReadCase{"FewTagsOverTheMinimum", 3, 40000, 1},
                                         ReadCase{"ManyTagsAtTheLimit", 1000, 500, 0},
                                         ReadCase{"ManyTagsOverTheLimit", 1000, 500, 1}),
                         CaseLabel());

// All texts together have a budget by the file's size. Many lists that share one long source path are
// within it; the longest texts shared by many lists are not.
TEST(FileTextVolume, RealisticListsAreReadAndSharedLongTextsAreStopped) {
    const std::wstring path = L"/plant/" + std::wstring(1000, L'p') + L"/line.L5X";
    std::vector<devodi2::TagListInfo> lists;
    for (int i = 0; i < 3000; ++i) {
        lists.push_back(List(std::wstring(28, L'n') + std::to_wstring(i), 1 + i % 4, path,
                             std::to_wstring(i % 256) + L"-" + std::to_wstring(i % 255), 1,
                             {Tag(L"T", 151)}));
    }
    const TagListInfoTable realistic = Table(std::move(lists));
    TagListInfoTable read;
    EXPECT_EQ(devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(realistic), read).status,
              devodi2::read_ok);
    EXPECT_EQ(read, realistic);

    // 300 list records whose name, source path and segment are one 65,535-character text.
    const std::uint32_t stringsAt = 20 + 300 * 28;
    ImageBuilder builder;
    builder.Header(300, 20, 0, stringsAt);
    for (int i = 0; i < 300; ++i) builder.ListRecord(0, 1, 0, 0, 0, 0, 0);
    builder.Entry(std::u16string(0xFFFF, u'x')).U32(0);
    const auto result = devodi2::ReadTagDataImage(builder.Get(), read);
    EXPECT_EQ(result.damage, devodi2::damage_file_texts);
    EXPECT_THAT(result.Description(), HasSubstr("are too large for the file's size"));
    EXPECT_LT(read.Count(), 300u);
}

// Every export of the real-world corpus, imported as a list, is written and read back unchanged.
TEST(ListTextRealworld, EveryImportedExportReadsBackUnchanged) {
    const auto corpus = testsupport::RealworldDir();
    if (corpus.empty() || !std::filesystem::exists(corpus))
        GTEST_SKIP() << "the real-world corpus (DEVODI2_REALWORLD_DIR) is absent";
    CVIROdozovAzaza& service = *CVIROdozovAzaza::GetInstance();
    std::vector<devodi2::TagListInfo> lists;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(corpus)) {
        const auto extension = entry.path().extension().string();
        if (!entry.is_regular_file() || extension == ".md") continue;
        devodi2::CVIROdozovAzazaContainerImpl container;
        if (service.LoadLabels(&container, 1, L"", entry.path().wstring().c_str(), -1) == 0) {
            EXPECT_THAT(service.LastError(), testing::Not(HasSubstr("more than a tag list holds")));
            continue;
        }
        lists.push_back(List(entry.path().filename().wstring(), 1, entry.path().wstring(), L"", 1,
                             std::move(container.Tags())));
    }
    service.ClearSourceRecord();
    ASSERT_GT(lists.size(), 10u);
    const TagListInfoTable table = Table(std::move(lists));
    TagListInfoTable read;
    const auto result = devodi2::ReadTagDataImage(devodi2::EncodeTagDataImage(table), read);
    EXPECT_EQ(result.status, devodi2::read_ok) << result.Description();
    EXPECT_EQ(read, table);
}

}  // namespace
