// What a project folder cannot do to the user: a journal planted in it, or one that a crash left and
// the disk damaged, touches nothing (outside the folder, or in it) until the user decides; a tag data
// file that is not the one last saved is found; a folder copied with its exports keeps each list's
// own source.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include "apps/hostsession/hostsession.h"
#include "apps/hostsession/movedfolder.h"
#include "devodi2/devodi2.h"
#include "platform/fileapi/temporaryfiles.h"
#include "platform/labelservice/labelservice.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

namespace fs = std::filesystem;
using devodi2::TagListInfo;

// The global table the sessions load into. Reset clears it and the source record, so each open
// starts from the files alone.
devodi2::TagListInfoTable& Table() {
    return devodi2::GetTagListInfoTable();
}

void Reset() {
    Table().Clear();
    CVIROdozovAzaza::GetInstance()->ClearSourceRecord();
}

// Every tag gets a non-empty name (Tag0, Tag1 and so on), so none of these lists shows the
// nameless-tag damage RestoreTagData looks for.
TagListInfo MakeList(std::wstring name, std::wstring path, std::size_t tags) {
    TagListInfo list;
    list.name = std::move(name);
    list.channel = 1;
    list.sourcePath = std::move(path);
    list.sourceTime = 7;
    for (std::size_t i = 0; i < tags; ++i) list.tags.push_back({L"Tag" + std::to_wstring(i), 151, {}, L"c"});
    return list;
}

// Everything under a folder, links not followed: a name with "L:<where it points>", "D" or the file's
// bytes (long ones by size and hash). The lock file, which says who holds the project, is left out.
std::map<std::string, std::string> Snapshot(const fs::path& root) {
    std::map<std::string, std::string> seen;
    // The default iterator options do not follow directory links. A linked subfolder is recorded
    // as a link, and nothing outside is walked through it.
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), root).string();
        if (name.ends_with(".lock")) continue;
        // is_symlink is tested first; otherwise a link to a folder or file would be recorded as
        // its target.
        if (it->is_symlink()) {
            seen[name] = "L:" + fs::read_symlink(it->path()).string();
        } else if (it->is_directory()) {
            seen[name] = "D";
        } else {
            const std::string bytes = testsupport::ReadFile(it->path());
            // Files under 160 bytes are kept verbatim, so a planted "planted" or the victim's text
            // shows as it is. Larger ones, such as the tag data file, are kept by size and
            // std::hash, which shows any change within one run.
            seen[name] = bytes.size() < 160 ? "F:" + bytes
                                            : "F:" + std::to_string(bytes.size()) + " bytes, hash " +
                                                  std::to_string(std::hash<std::string>()(bytes));
        }
    }
    return seen;
}

// A length-prefixed journal field: Field("ab") gives " 2:ab", and Field("") gives " 0:".
std::string Field(const std::string& text) {
    return " " + std::to_string(text.size()) + ":" + text;
}

// Wraps the entries between the header line with a direction line, "forward" or "back", and "end".
// For example, "remove 1" + Field("") + Field("/x/victim") + Field("") gives the entry "remove 1
// 0: 9:/x/victim 0:".
std::string Journal(const std::string& direction, const std::string& entries) {
    return "DevOdi2 commit journal 1\n" + direction + "\n" + entries + "end\n";
}

// A temporary name of a target, as a save makes it.
std::string TemporaryName(const fs::path& target) {
    // Only the file name is kept; AbsoluteReplacement creates a file of that name in the project
    // folder, not beside its target.
    return fs::path(fileapi::FreshTemporaryPath(target.string())).filename().string();
}

class ProjectFolderTest : public testing::Test {
protected:
    // Builds and saves a real project with two lists of 80 and 70 tags, then clears the table so
    // each test starts from what is on disk.
    void SetUp() override {
        Reset();
        fs::create_directory(Folder());
        hostsession::HostSession session;
        session.New(Project());
        session.Project().SetPlcType(0, vxcore::plctype_logix_ethernet);
        Table().Append(MakeList(L"Main", (Folder() / "main.csv").wstring(), 80));
        Table().Append(MakeList(L"Filler", (Folder() / "filler.csv").wstring(), 70));
        ASSERT_TRUE(session.Save());
        Reset();
        // A file outside the project folder that most planted journals aim at; any change to it
        // shows in the outside snapshot.
        victim = outside.Write("victim", "someone's file");
    }
    void TearDown() override { Reset(); }

    fs::path Folder() const { return dir.Path() / "p"; }
    fs::path Project() const { return Folder() / "line3.vxproj"; }
    fs::path TagData() const { return Folder() / "line3.vxproj.tagdata"; }

    testsupport::TempDir dir;
    testsupport::TempDir outside;
    fs::path victim;
};

struct PlantedJournal {
    const char* label;
    // Plants the journal (and whatever it needs) in the project folder.
    void (*plant)(const fs::path& folder, const fs::path& victim);
};

class PlantedJournalTest : public ProjectFolderTest, public testing::WithParamInterface<PlantedJournal> {
protected:
    // The project as the test opens it: read-only first (a listing), then to change it.
    void Check() {
        const fs::path journal = Folder() / "line3.vxproj.journal";
        // The snapshots are taken after planting, so the planted files themselves are part of what
        // must stay.
        GetParam().plant(Folder(), victim);
        const auto outsideBefore = Snapshot(outside.Path());
        const auto folderBefore = Snapshot(Folder());
        // Both modes must leave everything as it is; only the session opened to change is asked to
        // save.
        for (const bool readOnly : {true, false}) {
            Reset();
            hostsession::HostSession session;
            hostsession::OpenOptions options;
            options.readOnly = readOnly;
            const hostsession::Result opened = session.Open(Project(), options);
            ASSERT_TRUE(opened) << opened.error;
            // The open succeeds with the files read as saved; the journal only brings a warning,
            // and it comes first.
            ASSERT_FALSE(opened.warnings.empty());
            EXPECT_NE(
                opened.warnings[0].find(journal.string() + ": the journal of an interrupted save cannot "
                                                           "be trusted ("),
                std::string::npos)
                << opened.warnings[0];
            EXPECT_EQ(Table().Lists().at(0).tags.size(), 80u) << "the files are read as they are";
            if (!readOnly) {
                // Opened to change, the journal is listed as the one unreadable file, and that
                // blocks a plain save.
                ASSERT_EQ(session.Unreadable().size(), 1u);
                EXPECT_EQ(session.Unreadable()[0].file, journal);
                const hostsession::Result refused = session.Save();
                EXPECT_FALSE(refused);
                EXPECT_NE(refused.error.find("drop the journal"), std::string::npos) << refused.error;
            }
            EXPECT_EQ(Snapshot(outside.Path()), outsideBefore) << (readOnly ? "read-only" : "to change");
            EXPECT_EQ(Snapshot(Folder()), folderBefore) << (readOnly ? "read-only" : "to change");
        }
        // The user decides: the files as they are, the journal dropped.
        {
            Reset();
            hostsession::HostSession session;
            ASSERT_TRUE(session.Open(Project()));
            hostsession::SaveOptions keep;
            // Only with overwriteUnreadable may the save go past the journal that is listed as
            // unreadable.
            keep.overwriteUnreadable = true;
            const hostsession::Result saved = session.Save(keep);
            EXPECT_TRUE(saved) << saved.error;
        }
        // The folder is not compared here, since the save rewrites the project's files, but the
        // outside must still be untouched.
        EXPECT_EQ(Snapshot(outside.Path()), outsideBefore);
        // symlink_status checks the journal entry itself. In TheJournalIsALink, exists on the path
        // would follow the link to the victim, which still exists.
        EXPECT_FALSE(fs::exists(fs::symlink_status(journal)));
        Reset();
        hostsession::HostSession again;
        const hostsession::Result reopened = again.Open(Project());
        // A clean reopen shows that the dropped journal left nothing behind that warns, and list 1
        // still has its 70 tags.
        EXPECT_TRUE(reopened.warnings.empty()) << reopened.warnings.front();
        EXPECT_EQ(Table().Lists().at(1).tags.size(), 70u);
    }
};

TEST_P(PlantedJournalTest, TouchesNothingUntilTheUserDecides) {
    Check();
}

// Binary mode keeps the bytes exactly as built, with no newline translation.
void WriteJournal(const fs::path& folder, const std::string& text) {
    std::ofstream(folder / "line3.vxproj.journal", std::ios::binary) << text;
}

INSTANTIATE_TEST_SUITE_P(
    Journals, PlantedJournalTest,
    testing::Values(
        PlantedJournal{"AbsoluteRemoval",
                       [](const fs::path& folder, const fs::path& victim) {
                           // An entry aimed straight at the victim's absolute path, outside the
                           // folder.
                           WriteJournal(folder,
                                        Journal("forward", "remove 1" + Field("") + Field(victim.string()) +
                                                               Field("") + "\n"));
                       }},
        PlantedJournal{"AbsoluteReplacement",
                       [](const fs::path& folder, const fs::path& victim) {
                           // A file staged in the project folder under the victim's temporary
                           // name, with an entry to put it in the victim's place.
                           const std::string temp = TemporaryName(victim);
                           std::ofstream(folder / temp) << "planted";
                           WriteJournal(folder,
                                        Journal("forward", "put 1" + Field(temp) + Field(victim.string()) +
                                                               Field("") + "\n"));
                       }},
        PlantedJournal{"ThroughDotDot",
                       [](const fs::path& folder, const fs::path& victim) {
                           // A relative path that climbs out of the folder with .. steps and then
                           // names the victim's directory and file.
                           const std::string up =
                               "../../" + victim.parent_path().filename().string() + "/victim";
                           WriteJournal(folder, Journal("forward", "remove 1" + Field("") + Field(up) +
                                                                       Field("") + "\n"));
                       }},
        PlantedJournal{"ThroughALinkedSubfolder",
                       [](const fs::path& folder, const fs::path& victim) {
                           // The text sub/victim names a place inside the folder, but sub is a
                           // link to the victim's directory.
                           fs::create_directory_symlink(victim.parent_path(), folder / "sub");
                           WriteJournal(folder,
                                        Journal("forward", "remove 1" + Field("") + Field("sub/victim") +
                                                               Field("") + "\n"));
                       }},
        PlantedJournal{"UndoOfAFileOutside",
                       [](const fs::path& folder, const fs::path& victim) {
                           // A "back" journal that asks to restore a file outside the folder from
                           // a temporary name of it.
                           WriteJournal(folder,
                                        Journal("back", "put 0" + Field(TemporaryName(victim)) +
                                                            Field(victim.string()) + Field("") + "\n"));
                       }},
        PlantedJournal{"UndoMovingAFileOutsideIn",
                       [](const fs::path& folder, const fs::path& victim) {
                           const fs::path data = folder / "line3.vxproj.tagdata";
                           // The target lies inside the folder; only the third field, the victim's
                           // absolute path, points out of it.
                           WriteJournal(folder, Journal("back", "put 1" + Field(TemporaryName(data)) +
                                                                    Field("line3.vxproj.tagdata") +
                                                                    Field(victim.string()) + "\n"));
                       }},
        PlantedJournal{"TheJournalIsALink",
                       [](const fs::path& folder, const fs::path& victim) {
                           // The journal itself is a link to the victim, whose text is no journal
                           // at all.
                           fs::create_symlink(victim, folder / "line3.vxproj.journal");
                       }},
        PlantedJournal{"AStagedFileThatIsALink",
                       [](const fs::path& folder, const fs::path& victim) {
                           const fs::path data = folder / "line3.vxproj.tagdata";
                           const std::string temp = TemporaryName(data);
                           // Both paths in the entry lie in the folder; only the staged file,
                           // which is a link, leads to the victim.
                           fs::create_symlink(victim, folder / temp);
                           WriteJournal(folder, Journal("forward", "put 1" + Field(temp) +
                                                                       Field("line3.vxproj.tagdata") +
                                                                       Field("") + "\n"));
                       }},
        // A crash after the tag data file was put in place, then one byte of the journal lost: the
        // previous tag data file's second name, its only copy, stays.
        PlantedJournal{"DamagedAfterACrash",
                       [](const fs::path& folder, const fs::path&) {
                           const fs::path data = folder / "line3.vxproj.tagdata";
                           const std::string backup = TemporaryName(data);
                           // The copy under a temporary name is the backup that the entry's third
                           // field names.
                           fs::copy_file(data, folder / backup);
                           std::string text =
                               Journal("forward", "put 1" + Field(TemporaryName(data)) +
                                                      Field("line3.vxproj.tagdata") + Field(backup) + "\n");
                           // 'p' ^ 0x20 is 'P': one bit of the first entry's keyword is flipped,
                           // so the entry no longer reads "put".
                           text[text.find("put")] = 'p' ^ 0x20;
                           WriteJournal(folder, text);
                       }},
        PlantedJournal{"LargerThanAJournalCanBe",
                       [](const fs::path& folder, const fs::path&) {
                           // Each entry is 16 characters, so the loop stops at exactly 200,000
                           // characters, which is 12,500 entries.
                           std::string entries;
                           while (entries.size() < 200'000) entries += "put 0 0: 1:x 0:\n";
                           WriteJournal(folder, Journal("forward", entries));
                       }}),
    testsupport::CaseLabel());

// The record beside the tag data file finds what the reader cannot: a block read back as zeros.
TEST_F(ProjectFolderTest, ATagDataFileThatIsNotTheOneLastSavedIsReportedAndProtected) {
    std::string bytes = testsupport::ReadFile(TagData());
    // Over 600 bytes, so zeroing the last 300 leaves at least the first 300 as they were saved.
    ASSERT_GT(bytes.size(), 600u);
    for (std::size_t i = bytes.size() - 300; i < bytes.size(); ++i) bytes[i] = '\0';
    { std::ofstream(TagData(), std::ios::binary | std::ios::trunc) << bytes; }

    hostsession::HostSession session;
    const hostsession::Result opened = session.Open(Project());
    ASSERT_TRUE(opened) << opened.error;
    ASSERT_FALSE(opened.warnings.empty());
    // The tag data file is listed as unreadable even though the open succeeds.
    ASSERT_EQ(session.Unreadable().size(), 1u);
    EXPECT_EQ(session.Unreadable()[0].file, TagData());
    EXPECT_FALSE(session.Save()) << "a save would make the loss permanent";
    // The refused save leaves the damaged file byte for byte as it was.
    EXPECT_EQ(testsupport::ReadFile(TagData()), bytes);
    // Whatever is kept from the damaged file, no tag with an empty name reaches the table, the
    // damage RestoreTagData looks for.
    for (const TagListInfo& list : Table().Lists()) {
        for (std::size_t i = 0; i < list.tags.size(); ++i)
            EXPECT_FALSE(list.tags.NameText(i).empty()) << "a tag without a name is never shown";
    }
}

TEST_F(ProjectFolderTest, ATagDataFileSwappedForAnotherIsReported) {
    // Another project's (whole and readable) tag data file in its place.
    Reset();
    // A table of one three-tag list whose source lies in no folder of this test.
    Table().Append(MakeList(L"Other", L"/elsewhere/other.csv", 3));
    const fs::path other = outside.Path() / "other.tagdata";
    // TagDataFileWriteW returns 1 when the file is written.
    ASSERT_EQ(devodi2::TagDataFileWriteW(other.wstring().c_str()), 1);
    // The swapped-in file is whole, so only the record of the last save can tell it apart.
    fs::copy_file(other, TagData(), fs::copy_options::overwrite_existing);
    Reset();
    hostsession::HostSession session;
    const hostsession::Result opened = session.Open(Project());
    ASSERT_TRUE(opened);
    // Exactly one warning: the file reads cleanly, so no damage is reported beside the mismatch.
    ASSERT_EQ(opened.warnings.size(), 1u);
    EXPECT_NE(opened.warnings[0].find("not the tag data file this project last saved"), std::string::npos)
        << opened.warnings[0];
    EXPECT_EQ(session.Unreadable().size(), 1u);
}

// A copy made with cp -a whose project names one export in the original folder by its absolute path:
// that list keeps its tags from the original, the others are not given the original's tags.
TEST_F(ProjectFolderTest, ACopiedFolderRepointsOnlySourcesThatNoLongerResolve) {
    // Both sources exist in the original folder, so main.csv's absolute path still resolves after
    // the copy.
    std::ofstream(Folder() / "main.csv") << "x";
    std::ofstream(Folder() / "filler.csv") << "x";
    std::string text = testsupport::ReadFile(Project());
    // The save wrote main.csv relative to the project; this line is rewritten with the original
    // folder's absolute path.
    const std::string relative = "CSVFilePath = main.csv\n";
    ASSERT_NE(text.find(relative), std::string::npos) << text;
    text.replace(text.find(relative), relative.size(),
                 "CSVFilePath = " + (Folder() / "main.csv").string() + "\n");
    { std::ofstream(Project(), std::ios::binary | std::ios::trunc) << text; }
    Reset();
    const fs::path copy = dir.Path() / "copy";
    // A plain recursive copy that brings the project, its tag data file and both exports.
    fs::copy(Folder(), copy, fs::copy_options::recursive);
    hostsession::HostSession session;
    ASSERT_TRUE(session.Open(copy / "line3.vxproj"));
    ASSERT_EQ(Table().Count(), 2u);
    EXPECT_EQ(Table().Lists()[0].sourcePath, (Folder() / "main.csv").wstring());
    EXPECT_EQ(Table().Lists()[0].tags.size(), 80u) << "its path resolves and is never changed";
    EXPECT_EQ(Table().Lists()[1].sourcePath, (copy / "filler.csv").wstring());
    EXPECT_EQ(Table().Lists()[1].tags.size(), 0u) << "the original's export is not this copy's";
}

TEST(MovedSources, OnlyPathsThatNoLongerResolveFollowTheFolder) {
    const std::vector<std::wstring> project{L"/new/p/a.csv", L"/old/p/b.csv", L"/new/p/c.csv",
                                            L"/new/p/d.csv"};
    const std::vector<std::wstring> saved{L"/old/p/a.csv", L"/old/p/b.csv", L"/old/p/c.csv", L"/old/p/x.csv"};
    // Only b.csv and c.csv resolve under the old folder, as if those files were still there.
    const auto resolves = [](const std::wstring& path) {
        return path == L"/old/p/b.csv" || path == L"/old/p/c.csv";
    };
    const std::vector<hostsession::MovedSource> moved =
        hostsession::MovedSources(project, L"/new/p", saved, resolves);
    // a.csv moved; b.csv is named by the project as it is; c.csv still resolves in the old folder (not
    // this project's); x.csv is no source of the project.
    EXPECT_EQ(moved, (std::vector<hostsession::MovedSource>{{0, L"/new/p/a.csv"}}));
}

}  // namespace
