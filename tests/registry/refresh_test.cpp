// Reloading tags from source files, and telling changed and missing sources.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "devodi2/devodi2.h"
#include "platform/fileapi/fileapi.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

using devodi2::GetTagListInfoTable;
using devodi2::TagListInfo;

// A label service that delivers a fixed set of tags, or fails, and remembers what it was asked.
class FakeService : public CVIROdozovAzaza {
public:
    // Tests UpdateTags, UpdateAllTags, CheckCsvTime and CheckCsvExists, which reload a list's tags
    // through a label service and compare its source file's modification time with the time stored
    // at the last load. FakeService is installed in place of the service in SetUp and removed in
    // TearDown. It records every LoadLabels call and either returns 0 or feeds its deliver tags
    // through AddLabel and returns 1. AddList writes a real file in a temporary folder with a
    // chosen modification time, so the time checks read the file system. FileTime turns seconds
    // into the form sourceTime holds through fileapi::ToFileTime.
    int LoadLabels(CVIROdozovAzazaContainer* container, int channel, const wchar_t* segment,
                   const wchar_t* sourcePath, int reserved) override {
        calls.push_back({channel, segment, sourcePath, reserved});
        if (!succeed) return 0;
        for (auto& tag : deliver) {
            // The dimensions are copied because AddLabel takes a non-const reference, so deliver
            // stays intact for the later comparison.
            std::vector<int> dims = tag.dimensions;
            container->AddLabel(tag.name.c_str(), tag.dataType, dims, tag.comment.c_str());
        }
        return 1;
    }

    struct Call {
        int channel;
        std::wstring segment;
        std::wstring sourcePath;
        int reserved;
    };
    std::vector<Call> calls;
    std::vector<devodi2::TagInfo> deliver;
    // When false, LoadLabels returns 0 and adds nothing.
    bool succeed = true;
};

class RefreshTest : public ::testing::Test {
protected:
    void SetUp() override {
        devodi2::ClearTagListInfoTable();
        devodi2::ReplaceLabelServiceForTesting(&service);
    }
    void TearDown() override {
        devodi2::ReplaceLabelServiceForTesting(nullptr);
        devodi2::ClearTagListInfoTable();
    }

    // Adds a list whose source is a file in the temporary folder with the given modification time.
    std::uint32_t AddList(const std::string& file, long long mtime, std::vector<devodi2::TagInfo> tags = {},
                          std::uint64_t sourceTime = 0) {
        // The file content is never read by FakeService. The modification time set next gives
        // CheckCsvTime a known value.
        const auto path = dir.Write(file, "TAG,,x,,DINT,,\n");
        testsupport::SetModificationTime(path, mtime);
        TagListInfo list;
        list.name = L"list";
        list.channel = 2;
        list.segment = L"2-5";
        list.sourcePath = std::filesystem::path(path).wstring();
        list.tags = std::move(tags);
        list.sourceTime = sourceTime;
        GetTagListInfoTable().Append(list);
        // Returns the index of the list just appended.
        return static_cast<std::uint32_t>(GetTagListInfoTable().Count() - 1);
    }

    static std::uint64_t FileTime(long long seconds) { return fileapi::ToFileTime(seconds, 0); }

    testsupport::TempDir dir;
    FakeService service;
};

TEST_F(RefreshTest, UpdateTagsReplacesTagsAndTimeUnchanged) {
    // Unsorted names, a duplicate "a", an unusual type and four dimensions show that tags are
    // stored exactly as delivered.
    service.deliver = {{L"b", 34, {}, L""}, {L"a", 9999, {2, 3, 4, 5}, L"\u00b0C"}, {L"a", 151, {}, L""}};
    const auto i = AddList("a.csv", 1'600'000'000, {{L"old", 151, {}, L""}}, 77);
    ASSERT_EQ(devodi2::UpdateTags(i), 1);
    const TagListInfo& list = *GetTagListInfoTable().TagListAt(i);
    EXPECT_EQ(list.tags, service.deliver);  // no conversion, filtering, merging or sorting
    // After the load, sourceTime becomes the file's modification time, replacing the 77 given
    // earlier.
    EXPECT_EQ(list.sourceTime, FileTime(1'600'000'000));
    ASSERT_EQ(service.calls.size(), 1u);
    EXPECT_EQ(service.calls[0].channel, 2);
    EXPECT_EQ(service.calls[0].segment, L"2-5");
    EXPECT_EQ(service.calls[0].sourcePath, list.sourcePath);
    // The reserved argument arrives as -1.
    EXPECT_EQ(service.calls[0].reserved, -1);
    // The stored time now equals the file's, so the source reads as unchanged.
    EXPECT_EQ(devodi2::CheckCsvTime(i), 0);
}

TEST_F(RefreshTest, AnEmptyLoadLeavesTheListEmpty) {
    const auto i = AddList("a.csv", 1'600'000'000, {{L"old", 151, {}, L""}});
    // A successful load that delivers nothing replaces the old tag with an empty list.
    ASSERT_EQ(devodi2::UpdateTags(i), 1);
    EXPECT_TRUE(GetTagListInfoTable().TagListAt(i)->tags.empty());
}

TEST_F(RefreshTest, AFailedLoadKeepsTagsAndTime) {
    service.succeed = false;
    const auto i = AddList("a.csv", 1'600'000'000, {{L"old", 151, {}, L""}}, 77);
    // A failed load returns 0 and keeps both the old tag and the time 77.
    EXPECT_EQ(devodi2::UpdateTags(i), 0);
    const TagListInfo& list = *GetTagListInfoTable().TagListAt(i);
    ASSERT_EQ(list.tags.size(), 1u);
    EXPECT_EQ(list.tags[0].name, L"old");
    EXPECT_EQ(list.sourceTime, 77u);
}

TEST_F(RefreshTest, ALoadWhoseFileCannotBeOpenedAfterwardsKeepsTheOldTime) {
    service.deliver = {{L"new", 151, {}, L""}};
    TagListInfo list;
    list.channel = 1;
    // No file is ever written here, so the load succeeds but no modification time can be read, and
    // 77 stays.
    list.sourcePath = (dir.Path() / "gone.csv").wstring();
    list.sourceTime = 77;
    GetTagListInfoTable().Append(list);
    ASSERT_EQ(devodi2::UpdateTags(0), 1);
    EXPECT_EQ(GetTagListInfoTable().TagListAt(0)->tags.size(), 1u);
    EXPECT_EQ(GetTagListInfoTable().TagListAt(0)->sourceTime, 77u);
}

TEST_F(RefreshTest, OutOfRangeIndicesChangeNothing) {
    // On an empty table index 0 is out of range, so every call returns 0 and the service is never
    // called.
    EXPECT_EQ(devodi2::UpdateTags(0), 0);
    EXPECT_EQ(devodi2::CheckCsvTime(0), 0);
    EXPECT_EQ(devodi2::CheckCsvExists(0), 0);
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(RefreshTest, CheckCsvTimeComparesBothWays) {
    // Any difference counts as changed, whether the file is newer or older, and a list never
    // loaded (time 0) counts as changed too.
    struct Case {
        const char* what;
        long long fileTime;
        std::uint64_t loaded;
        int expected;
    } cases[] = {
        {"equal", 1'600'000'000, FileTime(1'600'000'000), 0},
        {"newer file", 1'600'000'100, FileTime(1'600'000'000), 1},
        {"older file", 1'500'000'000, FileTime(1'600'000'000), 1},
        {"never loaded", 1'600'000'000, 0, 1},
    };
    for (const auto& c : cases) {
        const auto i = AddList(std::string(c.what) + ".csv", c.fileTime, {}, c.loaded);
        EXPECT_EQ(devodi2::CheckCsvTime(i), c.expected) << c.what;
    }
}

TEST_F(RefreshTest, MissingFilesAndFoldersAreTellable) {
    TagListInfo missing;
    missing.sourcePath = (dir.Path() / "missing.csv").wstring();
    GetTagListInfoTable().Append(missing);
    TagListInfo folder;
    folder.sourcePath = dir.Path().wstring();
    GetTagListInfoTable().Append(folder);

    EXPECT_EQ(devodi2::CheckCsvExists(0), 0);
    // A missing file reports 0 from both checks.
    EXPECT_EQ(devodi2::CheckCsvTime(0), 0);    // missing reads as unchanged
    EXPECT_EQ(devodi2::CheckCsvExists(1), 1);  // a folder counts as existing
    // A folder passes the existence check but cannot be opened for its time, so the time check
    // gives 0.
    EXPECT_EQ(devodi2::CheckCsvTime(1), 0);    // but does not open as a file
}

TEST_F(RefreshTest, UpdateAllTagsLoadsOnlyExistingChangedSources) {
    service.deliver = {{L"fresh", 151, {}, L""}};
    const auto unchanged =
        AddList("unchanged.csv", 1'600'000'000, {{L"kept", 151, {}, L""}}, FileTime(1'600'000'000));
    const auto changed = AddList("changed.csv", 1'600'000'100, {}, FileTime(1'600'000'000));
    TagListInfo missing;
    missing.sourcePath = (dir.Path() / "missing.csv").wstring();
    GetTagListInfoTable().Append(missing);
    // This list is never loaded, so its sourceTime stays 0.
    const auto neverLoaded = AddList("new.csv", 1'600'000'000);

    devodi2::UpdateAllTags();

    // Only the changed and never-loaded lists are loaded, in table order. The unchanged list is
    // skipped by its time and the missing one by its absence.
    ASSERT_EQ(service.calls.size(), 2u);
    EXPECT_EQ(service.calls[0].sourcePath, GetTagListInfoTable().TagListAt(changed)->sourcePath);
    EXPECT_EQ(service.calls[1].sourcePath, GetTagListInfoTable().TagListAt(neverLoaded)->sourcePath);
    EXPECT_EQ(GetTagListInfoTable().TagListAt(unchanged)->tags[0].name, L"kept");
    EXPECT_EQ(GetTagListInfoTable().TagListAt(changed)->tags[0].name, L"fresh");
}

TEST_F(RefreshTest, UpdateAllTagsOnAnEmptyTableOrMissingSourcesCallsNothing) {
    // The first call runs on an empty table, and the second on a table whose only source is
    // missing.
    devodi2::UpdateAllTags();
    TagListInfo missing;
    missing.sourcePath = (dir.Path() / "missing.csv").wstring();
    GetTagListInfoTable().Append(missing);
    devodi2::UpdateAllTags();
    EXPECT_TRUE(service.calls.empty());
}

TEST_F(RefreshTest, AFailedListIsTriedAgainNextTime) {
    service.succeed = false;
    AddList("a.csv", 1'600'000'000);
    devodi2::UpdateAllTags();
    devodi2::UpdateAllTags();
    // A failed load keeps sourceTime at 0, so each pass sees the list as changed and calls the
    // service again.
    EXPECT_EQ(service.calls.size(), 2u);
}

}  // namespace
