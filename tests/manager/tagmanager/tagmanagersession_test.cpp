// The tag manager's working copy, rows, command states, deletes and commit, without widgets.

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "fakes.h"
#include "manager/csvimportrules.h"
#include "manager/tagmanagersession.h"
#include "registry/labelcontainer.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

using devodi2::GetTagListInfoTable;
using devodi2::TagListInfo;
using devodi2::TagManagerSession;
using Focus = TagManagerSession::Focus;

// Text the session is given for a source file that no longer exists;
// MissingSourceShowsTheMessageAndIsChanged expects it in the path column in place of the path.
constexpr const wchar_t* kMissing = L"(missing)";

// Every test starts and ends with an empty process-wide table, and runs with the recording service
// installed, so no test sees another's lists or recorded calls.
class TagManagerSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        GetTagListInfoTable().Clear();
        devodi2::ReplaceLabelServiceForTesting(&service);
    }
    void TearDown() override {
        // Removes the pointer to the member service before the fixture, and the service with it,
        // is destroyed.
        devodi2::ReplaceLabelServiceForTesting(nullptr);
        GetTagListInfoTable().Clear();
    }

    // A source file, and a list of it in the process-wide table whose source the service has
    // registered at the file's current time (the state after a load).
    std::wstring AddLoadedList(const std::string& file, int channel = 1, const std::wstring& segment = L"") {
        // Writing the file gives the list a real path with a modification time, which the service
        // records below.
        const auto path = dir.Write(file, "x").wstring();
        TagListInfo list;
        list.name = std::filesystem::path(file).stem().wstring();
        list.sourcePath = path;
        list.channel = channel;
        list.segment = segment;
        // One tag, so tests can check that tags are carried into the working copy and through a
        // commit.
        list.tags.push_back({L"Motor", 151, {}, L""});
        GetTagListInfoTable().Append(list);
        // The qualified call skips virtual dispatch, so this set-up registration does not appear
        // in service.registrations, which the commit tests expect to be empty before Commit.
        service.CVIROdozovAzaza::RegisterSource(channel, segment.c_str(), path.c_str(), -1);
        return path;
    }

    // The session is returned with its rows already built, because every test reads Rows() or
    // command states right away.
    TagManagerSession Open() {
        TagManagerSession session(GetTagListInfoTable(), kMissing);
        session.RebuildRows();
        return session;
    }

    testsupport::TempDir dir;
    tagmanagertest::RecordingService service;
};

// With no rows, edit, remove and remove-all are off, only add is on, and nothing differs from the
// table.
TEST_F(TagManagerSessionTest, EmptyTableAllowsOnlyAdd) {
    auto session = Open();
    EXPECT_TRUE(session.Rows().empty());
    const auto states = session.CommandStatesFor(std::nullopt);
    EXPECT_FALSE(states.edit);
    EXPECT_FALSE(states.remove);
    EXPECT_FALSE(states.removeAll);
    EXPECT_TRUE(states.add);
    EXPECT_FALSE(session.TableChanged());
}

TEST_F(TagManagerSessionTest, EditAndDeleteNeedASelectedRow) {
    AddLoadedList("a.csv");
    auto session = Open();
    EXPECT_FALSE(session.CommandStatesFor(std::nullopt).edit);
    // With one list, index 1 is past the end, so it gets no remove; remove-all needs only some row
    // to exist.
    EXPECT_FALSE(session.CommandStatesFor(1).remove);  // past the last row
    EXPECT_TRUE(session.CommandStatesFor(0).edit);
    EXPECT_TRUE(session.CommandStatesFor(0).remove);
    EXPECT_TRUE(session.CommandStatesFor(std::nullopt).removeAll);
}

// 128 lists turn add off; deleting one brings the count to 127 and turns it back on.
TEST_F(TagManagerSessionTest, AddIsDisabledAt128ListsUntilOneIsDeleted) {
    for (int i = 0; i < 128; ++i) GetTagListInfoTable().AddTagList(1, L"", L"/nowhere/" + std::to_wstring(i));
    auto session = Open();
    EXPECT_FALSE(session.CommandStatesFor(std::nullopt).add);
    session.DeleteSelected(5);
    EXPECT_EQ(session.Rows().size(), 127u);
    EXPECT_TRUE(session.CommandStatesFor(5).add);
}

// Columns are channel, segment, name (the file's stem) and source path; the saved fields hold the
// record's values from opening, so later edits can be compared against them.
TEST_F(TagManagerSessionTest, RowsShowTheRecordAndOpenWithASnapshot) {
    const auto path = AddLoadedList("Line_3.L5X", 3, L"2-5");
    AddLoadedList("b.csv", 2);
    auto session = Open();
    ASSERT_EQ(session.Rows().size(), 2u);
    const auto& row = session.Rows()[0];
    EXPECT_EQ(row.listIndex, 0);
    EXPECT_EQ(row.columnText[0], L"3");
    EXPECT_EQ(row.columnText[1], L"2-5");
    EXPECT_EQ(row.columnText[2], L"Line_3");
    EXPECT_EQ(row.columnText[3], path);
    // An empty segment is shown as the full range text rather than blank.
    EXPECT_EQ(session.Rows()[1].columnText[1], L"0-FF");  // an empty segment
    EXPECT_EQ(session.Rows()[1].listIndex, 1);
    // Table order, not sorted, on opening.
    EXPECT_EQ(session.WorkingCopy().Lists()[0].channel, 3);
    const auto& copy = session.WorkingCopy().Lists()[0];
    EXPECT_EQ(copy.savedChannel, 3);
    EXPECT_EQ(copy.savedSegment, L"2-5");
    EXPECT_EQ(copy.savedSourcePath, path);
    EXPECT_EQ(copy.tags.size(), 1u);
}

TEST_F(TagManagerSessionTest, UnchangedSourcesGiveNoChangedRowAndNoNotification) {
    const auto path = AddLoadedList("a.csv", 2, L"1-4");
    auto session = Open();
    EXPECT_FALSE(session.Rows()[0].changed);
    // Opening asks the service for the source time once per list, with the same arguments the list
    // was registered with.
    ASSERT_EQ(service.timeQueries.size(), 1u);
    // Asked with the record's own segment text, as the source was registered.
    EXPECT_EQ(service.timeQueries[0], (tagmanagertest::RecordingService::Call{2, L"1-4", path, -1}));
    // Commit returns false because nothing differs from the table.
    EXPECT_FALSE(session.Commit());
}

TEST_F(TagManagerSessionTest, SourceChangedOnDiskGivesRedRowAndNotificationWithoutEdits) {
    const auto path = AddLoadedList("a.csv");
    // Moving the file's time away from the time the service recorded marks the row changed with no
    // edit, and Commit then reports a change.
    testsupport::SetModificationTime(path, 1'000'000'000);
    auto session = Open();
    EXPECT_TRUE(session.Rows()[0].changed);
    EXPECT_TRUE(session.TableChanged());
    EXPECT_TRUE(session.Commit());
}

// Appended straight to the table with no registration, so the service has no time for it and the
// row counts as changed.
TEST_F(TagManagerSessionTest, SourceNeverRegisteredIsChanged) {
    TagListInfo list;
    list.sourcePath = dir.Write("new.csv", "x").wstring();
    list.channel = 1;
    GetTagListInfoTable().Append(list);
    auto session = Open();
    EXPECT_TRUE(session.Rows()[0].changed);
}

// Deleting the file after registration makes the path column show kMissing and marks the row
// changed.
TEST_F(TagManagerSessionTest, MissingSourceShowsTheMessageAndIsChanged) {
    const auto path = AddLoadedList("gone.csv");
    std::filesystem::remove(path);
    auto session = Open();
    EXPECT_EQ(session.Rows()[0].columnText[3], kMissing);
    EXPECT_TRUE(session.Rows()[0].changed);
}

// A folder path is shown as it is, not as the missing text, yet it still counts as changed.
TEST_F(TagManagerSessionTest, FolderAsSourceIsShownButChanged) {
    TagListInfo list;
    list.sourcePath = dir.Path().wstring();
    list.channel = 1;
    GetTagListInfoTable().Append(list);
    auto session = Open();
    EXPECT_EQ(session.Rows()[0].columnText[3], dir.Path().wstring());
    EXPECT_TRUE(session.Rows()[0].changed);
}

// One deletion: how many lists to load, which row is selected, and the selection and focus the
// outcome must report.
struct DeleteCase {
    const char* title;
    int lists;
    int selected;
    std::optional<int> expectedSelection;
    Focus expectedFocus;
};

class DeleteTest : public TagManagerSessionTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(DeleteTest, SelectsTheRowAtTheDeletedPosition) {
    const auto& c = GetParam();
    // Files are named s0, s1, …, so each list's name is its original index, which the check below
    // relies on.
    for (int i = 0; i < c.lists; ++i) AddLoadedList("s" + std::to_string(i) + ".csv");
    auto session = Open();
    EXPECT_FALSE(session.TableChanged());
    const auto outcome = session.DeleteSelected(c.selected);
    EXPECT_EQ(outcome.selectRow, c.expectedSelection);
    EXPECT_EQ(outcome.focus, c.expectedFocus);
    EXPECT_TRUE(session.TableChanged());
    ASSERT_EQ(session.Rows().size(), static_cast<std::size_t>(c.lists - 1));
    // The deleted record is gone, the others keep their order.
    for (const auto& list : session.WorkingCopy().Lists()) {
        EXPECT_NE(list.name, L"s" + std::to_wstring(c.selected));
    }
}

// Deleting row 1 of 3 selects row 1, the row that moved up; deleting row 0 selects row 0; deleting
// row 2 of 3 selects row 1, the new last row; deleting the only row leaves nothing to select and
// sends focus to the add button.
INSTANTIATE_TEST_SUITE_P(Cases, DeleteTest,
                         ::testing::Values(DeleteCase{"middle", 3, 1, 1, Focus::focus_delete_button},
                                           DeleteCase{"first", 3, 0, 0, Focus::focus_delete_button},
                                           DeleteCase{"last", 3, 2, 1, Focus::focus_delete_button},
                                           DeleteCase{"only", 1, 0, std::nullopt, Focus::focus_add_button}),
                         [](const auto& param) { return std::string(param.param.title); });

TEST_F(TagManagerSessionTest, DeleteWithoutSelectionRemovesNothing) {
    AddLoadedList("a.csv");
    auto session = Open();
    // With no selection, no row is removed and focus stays where it is.
    const auto outcome = session.DeleteSelected(std::nullopt);
    EXPECT_EQ(session.Rows().size(), 1u);
    EXPECT_EQ(outcome.focus, Focus::focus_unchanged);
}

TEST_F(TagManagerSessionTest, DeleteAllEmptiesTheCopyOnly) {
    AddLoadedList("a.csv");
    AddLoadedList("b.csv");
    auto session = Open();
    session.DeleteAll();
    EXPECT_TRUE(session.Rows().empty());
    EXPECT_TRUE(session.TableChanged());
    const auto states = session.CommandStatesFor(std::nullopt);
    EXPECT_FALSE(states.removeAll);
    EXPECT_TRUE(states.add);
    // DeleteAll only empties the working copy; the table keeps both lists until Commit.
    EXPECT_EQ(GetTagListInfoTable().Count(), 2u);  // until the commit
    EXPECT_TRUE(session.Commit());
    EXPECT_EQ(GetTagListInfoTable().Count(), 0u);
}

TEST_F(TagManagerSessionTest, CommitRegistersPendingSourcesThenReplacesTheTable) {
    const auto kept = AddLoadedList("kept.csv", 2);
    auto session = Open();
    const auto first = dir.Write("first.csv", "x").wstring();
    const auto second = dir.Write("second.csv", "x").wstring();
    auto& copy = session.WorkingCopy();
    // AddTagList returns the new record's index, which is cast to a size for TagListAt to fetch it
    // and set its name.
    copy.TagListAt(static_cast<std::size_t>(copy.AddTagList(3, L"2-5", first)))->name = L"first";
    copy.TagListAt(static_cast<std::size_t>(copy.AddTagList(1, L"", second)))->name = L"second";
    session.ImportAccepted();

    // Nothing reaches the table or the service's record before the commit.
    EXPECT_EQ(GetTagListInfoTable().Count(), 1u);
    EXPECT_TRUE(service.registrations.empty());
    // The service has no time for a source that has not been registered yet.
    EXPECT_EQ(service.CVIROdozovAzaza::GetSourceFileTime(3, L"2-5", first.c_str(), -1), 0u);

    EXPECT_TRUE(session.Commit());
    using Call = tagmanagertest::RecordingService::Call;
    // In working-copy order, which the sort made channel order.
    EXPECT_EQ(service.registrations, (std::vector<Call>{{1, L"", second, -1}, {3, L"2-5", first, -1}}));
    const auto& lists = GetTagListInfoTable().Lists();
    ASSERT_EQ(lists.size(), 3u);
    EXPECT_EQ(lists[0].name, L"second");
    EXPECT_EQ(lists[1].sourcePath, kept);
    EXPECT_EQ(lists[1].tags.size(), 1u);
    EXPECT_EQ(lists[2].name, L"first");
    for (const auto& list : lists) EXPECT_EQ(list.pendingLoad, 0);
    // Registered at the file's current time: the next opening shows the new rows unchanged.
    auto reopened = Open();
    for (const auto& row : reopened.Rows()) EXPECT_FALSE(row.changed);
}

TEST_F(TagManagerSessionTest, EditsStayInTheCopyUntilCommit) {
    const auto path = AddLoadedList("a.csv");
    // Copy of the table for comparison; the block below lets the session be destroyed without a
    // commit.
    const auto before = GetTagListInfoTable();
    {
        auto session = Open();
        session.WorkingCopy().AddTagList(2, L"", path);
        session.ImportAccepted();
        session.DeleteSelected(0);
    }  // Cancel: the session goes away without a commit.
    // Adding, importing and deleting changed only the working copy: the table is unchanged and
    // nothing was registered.
    EXPECT_EQ(GetTagListInfoTable(), before);
    EXPECT_TRUE(service.registrations.empty());
}

TEST_F(TagManagerSessionTest, ChangingOnlyTheSourceMakesANewRecordAtTheEnd) {
    AddLoadedList("a.csv", 1, L"");
    AddLoadedList("b.csv", 1, L"");
    auto session = Open();
    tagmanagertest::TestPlc plc;
    const auto other = dir.Write("other.csv", "x").wstring();
    // Same channel, name and segment ("0-FF" is how the empty segment is shown) as record 0, but a
    // different source path.
    const devodi2::ImportEntries entries{
        .channel = 1, .plc = &plc, .name = L"a", .segmentText = L"0-FF", .sourcePath = other};
    ASSERT_EQ(devodi2::CommitImport(session.WorkingCopy(), 0, entries),
              devodi2::ImportOutcome::import_committed);

    const auto& lists = session.WorkingCopy().Lists();
    // Changing only the source removes a from position 0 and appends it as a new record with no
    // tags, zero source time and a pending load, so b moves up to row 0.
    ASSERT_EQ(lists.size(), 2u);
    EXPECT_EQ(lists[0].name, L"b");
    EXPECT_EQ(lists[1].name, L"a");
    EXPECT_EQ(lists[1].sourcePath, other);
    EXPECT_TRUE(lists[1].tags.empty());
    EXPECT_EQ(lists[1].sourceTime, 0u);
    EXPECT_EQ(lists[1].pendingLoad, 1);

    session.ImportAccepted();
    EXPECT_FALSE(session.Rows()[0].changed);
    // The moved record is marked changed, and b, which kept its data, is not.
    EXPECT_TRUE(session.Rows()[1].changed);  // not the record it was when the dialog opened
    EXPECT_TRUE(session.TableChanged());
}

TEST_F(TagManagerSessionTest, ImportAcceptedTellsTheRowTheListWentTo) {
    AddLoadedList("b.csv", 2);
    AddLoadedList("c.csv", 3);
    auto session = Open();
    const auto path = dir.Write("a.csv", "x").wstring();
    const int index = session.WorkingCopy().AddTagList(1, L"", path);
    // The new record is appended after the two loaded lists, at index 2.
    ASSERT_EQ(index, 2);
    // ImportAccepted sorts and reports the row where the given record ended up: channel 1 sorts
    // ahead of channels 2 and 3, so index 2 becomes row 0.
    EXPECT_EQ(session.ImportAccepted(index), 0) << "channel 1 sorts first";
    EXPECT_EQ(session.Rows()[0].columnText[3], path);
    EXPECT_EQ(session.ImportAccepted(std::nullopt), std::nullopt);
    // No index, or an index with no record such as 7, gives no row.
    EXPECT_EQ(session.ImportAccepted(7), std::nullopt);
}

}  // namespace
