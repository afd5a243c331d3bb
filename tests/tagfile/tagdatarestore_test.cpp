// Restoring the table from a tag data file that may be damaged: a whole file replaces the table; a
// damaged one changes nothing unless taken, and then only the lists it held whole are taken.

#include "tagfile/tagdatarestore.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/testsupport.h"
#include "tagfile/tagdatafile.h"

namespace {

using devodi2::TagListInfo;
using devodi2::TagListInfoTable;

TagListInfo MakeList(std::wstring path, std::size_t tags, const std::wstring& prefix) {
    TagListInfo list;
    list.name = path;
    list.channel = 1;
    list.sourcePath = std::move(path);
    list.sourceTime = 5;
    for (std::size_t i = 0; i < tags; ++i)
        list.tags.push_back({prefix.empty() ? L"" : prefix + std::to_wstring(i), 151, {}, L""});
    return list;
}

std::vector<std::wstring> FirstNames(const TagListInfoTable& table) {
    std::vector<std::wstring> names;
    for (const TagListInfo& list : table.Lists())
        names.push_back(list.tags.empty() ? L"-" : list.tags.Name(0));
    return names;
}

class TagDataRestoreTest : public testing::Test {
protected:
    // The file holds a.csv and b.csv with tags "File..."; the table holds b.csv and c.csv with "Held...".
    void SetUp() override {
        TagListInfoTable saved;
        saved.Append(MakeList(L"a.csv", 3, L"File"));
        saved.Append(MakeList(L"b.csv", 2, L"File"));
        bytes = devodi2::EncodeTagDataImage(saved);
        held.Append(MakeList(L"b.csv", 4, L"Held"));
        held.Append(MakeList(L"c.csv", 1, L"Held"));
    }
    std::wstring Write() const {
        const auto path = dir.Path() / "t.tagdata";
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path.wstring();
    }

    testsupport::TempDir dir;
    std::vector<std::uint8_t> bytes;
    TagListInfoTable held;
};

TEST_F(TagDataRestoreTest, AWholeFileReplacesTheTable) {
    TagListInfoTable table = held;
    const devodi2::TagDataRestoreResult result = devodi2::RestoreTagData(Write(), table, false);
    EXPECT_EQ(result.status, devodi2::restore_whole);
    EXPECT_TRUE(result.problem.empty());
    EXPECT_EQ(FirstNames(table), (std::vector<std::wstring>{L"File0", L"File0"}));
}

// A tag without a name (which only lost bytes give) makes its list damaged.
TEST_F(TagDataRestoreTest, NamelessTagsAreDamageAndTheirListKeepsWhatTheTableHeld) {
    bytes = devodi2::EncodeTagDataImage([] {
        TagListInfoTable saved;
        TagListInfo lost = MakeList(L"b.csv", 2, L"Lost");
        lost.tags = {{L"Lost0", 151, {}, L""}, {L"", 151, {}, L""}};
        saved.Append(lost);
        saved.Append(MakeList(L"a.csv", 1, L"File"));
        saved.Append(MakeList(L"d.csv", 2, L""));
        return saved;
    }());
    const std::wstring file = Write();

    TagListInfoTable table = held;
    devodi2::TagDataRestoreResult result = devodi2::RestoreTagData(file, table, false);
    EXPECT_EQ(result.status, devodi2::restore_refused);
    EXPECT_NE(result.problem.find("have no name"), std::string::npos) << result.problem;
    EXPECT_EQ(table, held) << "nothing changes unless the damage is taken";

    result = devodi2::RestoreTagData(file, table, true);
    EXPECT_EQ(result.status, devodi2::restore_damaged);
    // b.csv keeps the table's tags, a.csv is taken whole, d.csv (damaged, not in the table) comes
    // without tags, and c.csv, which the file holds nowhere, stays.
    ASSERT_EQ(table.Count(), 4u);
    EXPECT_EQ(FirstNames(table), (std::vector<std::wstring>{L"Held0", L"File0", L"-", L"Held0"}));
    EXPECT_EQ(table.Lists()[2].sourceTime, 0u);
    EXPECT_EQ(table.Lists()[3].sourcePath, L"c.csv");
}

TEST_F(TagDataRestoreTest, AFileThatIsNoTagDataChangesNothing) {
    bytes = {'n', 'o'};
    TagListInfoTable table = held;
    const devodi2::TagDataRestoreResult result = devodi2::RestoreTagData(Write(), table, true);
    EXPECT_EQ(result.status, devodi2::restore_not_read);
    EXPECT_FALSE(result.problem.empty());
    EXPECT_EQ(table, held);
}

}  // namespace
