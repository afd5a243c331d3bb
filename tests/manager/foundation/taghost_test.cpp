// The reference host: started as a program, and its window driven in-process.

#include <QAbstractItemModelTester>
#include <QDockWidget>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include "apps/taghost/hostmessagelog.h"
#include "apps/taghost/taghostwindow.h"
#include "devodi2/devodi2.h"
#include "manager/hostmessage.h"
#include "support/dialogharness.h"
#include "support/testsupport.h"

namespace {

using taghost::TagHostWindow;

// A copy of the demo project (three lists: an L5X and a CSV export, and a source that is missing).
class DemoProject {
public:
    // Copies the three fixture files into the temporary folder, so each test may write the project
    // without touching the sources. copy_file without options fails if a target name already
    // exists.
    DemoProject() {
        const auto demo = testsupport::SourceDir() / "tests/manager/foundation/demo";
        for (const char* name : {"demo.vxproj", "line3.L5X", "packer.csv"}) {
            std::filesystem::copy_file(demo / name, dir_.Path() / name);
        }
    }
    std::filesystem::path File() const { return dir_.Path() / "demo.vxproj"; }
    std::filesystem::path Dir() const { return dir_.Path(); }

private:
    testsupport::TempDir dir_;
};

// args may contain the word DEMO, which the test replaces with the copied project's path.
// stderrHas is searched for in the program's error output, and an empty string is found in any
// output.
struct RunCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* stderrHas;
};

class TaghostProgram : public ::testing::TestWithParam<RunCase> {};

TEST_P(TaghostProgram, StartsAndQuits) {
    DemoProject demo;
    std::vector<std::string> args;
    // Only an argument equal to DEMO is swapped; every other argument passes through unchanged.
    for (const auto& arg : GetParam().args) args.push_back(arg == "DEMO" ? demo.File().string() : arg);
    const auto run = testsupport::RunProgram("taghost", args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_NE(run.err.find(GetParam().stderrHas), std::string::npos) << run.err;
}

// Exit code 0 when the program starts and quits, with or without a project. Exit code 1, with the
// path on stderr, when the project cannot be opened. Exit code 2 for an unknown option or a second
// project.
INSTANTIATE_TEST_SUITE_P(
    Cases, TaghostProgram,
    ::testing::Values(RunCase{"untitled", {"--quit-after-start"}, 0, ""},
                      RunCase{"demo_project", {"--quit-after-start", "--update-all", "DEMO"}, 0, ""},
                      RunCase{"missing_project",
                              {"--quit-after-start", "/nonexistent/p.vxproj"},
                              1,
                              "taghost: /nonexistent/p.vxproj"},
                      RunCase{"unknown_option", {"--frobnicate"}, 2, "unknown option --frobnicate"},
                      RunCase{"two_projects", {"--quit-after-start", "a", "b"}, 2, "more than one project"}),
    [](const auto& p) { return std::string(p.param.name); });

class TaghostWindow : public dialogharness::DialogTest {
protected:
    // Each window test starts with a shown TagHostWindow. That makes it the main window that
    // dialogs and ForwardHelpToHost find.
    void SetUp() override {
        DialogTest::SetUp();
        window_ = std::make_unique<TagHostWindow>();
        window_->show();
    }
    // Destroying the window here releases it, and the project it holds, before the fixture's demo
    // folder is destroyed.
    void TearDown() override { window_.reset(); }

    // Collects each row's source state in row order, so a whole expected vector can be compared at
    // once.
    std::vector<taghost::SourceState> States() const {
        std::vector<taghost::SourceState> states;
        for (const auto& row : window_->Model().Rows()) states.push_back(row.source);
        return states;
    }

    DemoProject demo_;
    std::unique_ptr<TagHostWindow> window_;
};

TEST_F(TaghostWindow, ShowsTheListsWithCountsAndSourceStates) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    // QAbstractItemModelTester checks the model's consistency while the test runs, and in Warning
    // mode it reports violations as warnings. The const_cast is needed because Model() returns a
    // const reference.
    QAbstractItemModelTester tester(const_cast<taghost::TagListTableModel*>(&window_->Model()),
                                    QAbstractItemModelTester::FailureReportingMode::Warning);
    ASSERT_EQ(window_->Model().Rows().size(), 3u);
    EXPECT_EQ(window_->Model().Rows()[0].name, L"Line 3 conveyor");
    EXPECT_EQ(window_->Model().Rows()[1].segment, L"2-5");
    EXPECT_EQ(window_->Model().Rows()[0].tagCount, 0u);
    // Before any update, the two sources that exist count as changed and the absent one as
    // missing. The first list holds no tags yet.
    EXPECT_EQ(States(),
              (std::vector{taghost::source_changed, taghost::source_changed, taghost::source_missing}));
    EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("demo.vxproj")));
}

TEST_F(TaghostWindow, UpdateAllLoadsChangedListsAndSavedTagsComeBack) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    // UpdateAllTags loads the two changed lists and counts the missing source apart, with no
    // failures. Afterwards both loaded sources are current.
    const auto summary = window_->UpdateAllTags();
    EXPECT_EQ(summary.updated, 2);
    EXPECT_EQ(summary.missing, 1);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(States(),
              (std::vector{taghost::source_current, taghost::source_current, taghost::source_missing}));
    const auto tagsOfLine3 = window_->Model().Rows()[0].tagCount;
    EXPECT_GT(tagsOfLine3, 5u);
    ASSERT_TRUE(window_->SaveProject());

    // Replacing the window destroys the first one and its hold on the project. The new window can
    // then open the project and show the saved tag count and source states.
    window_ = std::make_unique<TagHostWindow>();
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    EXPECT_EQ(window_->Model().Rows()[0].tagCount, tagsOfLine3);
    EXPECT_EQ(States(),
              (std::vector{taghost::source_current, taghost::source_current, taghost::source_missing}))
        << "the source record survives the restart";
}

// The window holds the project while it is open: another opener is told so and may look read-only.
TEST_F(TaghostWindow, AnOpenProjectIsHeldAgainstASecondWriter) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    TagHostWindow second;
    // The refusal carries inUse and an error that names the holder. Opening again with readOnly
    // succeeds but cannot save, while the first window still can.
    const auto refused = second.OpenProject(demo_.File());
    EXPECT_TRUE(refused.inUse);
    EXPECT_NE(refused.error.find("is in use by"), std::string::npos) << refused.error;
    hostsession::OpenOptions readOnly;
    readOnly.readOnly = true;
    ASSERT_TRUE(second.OpenProject(demo_.File(), readOnly));
    EXPECT_EQ(second.Model().Rows().size(), 3u);
    EXPECT_FALSE(second.SaveProject());
    EXPECT_TRUE(window_->SaveProject());
}

TEST_F(TaghostWindow, AnUntitledProjectCannotBeSavedWithoutAName) {
    // The result converts to false, and its error text points to Save Project As. Giving a name
    // through SaveProjectAs writes the file into the demo folder.
    const auto result = window_->SaveProject();
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("Save Project As"), std::string::npos);
    ASSERT_TRUE(window_->SaveProjectAs(demo_.Dir() / "new.vxproj"));
    EXPECT_TRUE(std::filesystem::exists(demo_.Dir() / "new.vxproj"));
}

TEST_F(TaghostWindow, IsTheHostMainWindowAndAnswersHelpForKnownContexts) {
    // The fixture's window is the main window, so this request for the tag manager context reaches
    // it and is answered true. The request also shows the help dock and becomes the first of the
    // three logged messages.
    EXPECT_TRUE(devodi2::ForwardHelpToHost(nullptr, devodi2::kHelpContextTagManager));
    auto* helpDock = window_->findChild<QDockWidget*>(QStringLiteral("helpDock"));
    ASSERT_NE(helpDock, nullptr);
    EXPECT_TRUE(helpDock->isVisible());

    // Context 99 has no topic, so the answer is 0. The tag-lists message is logged too, and it is
    // also answered 0.
    EXPECT_EQ(devodi2::SendHostMessage(window_.get(), devodi2::kHostMessageHelp, devodi2::kHelpCommand, 99),
              0);
    EXPECT_EQ(devodi2::SendHostMessage(window_.get(), devodi2::kHostMessageTagListsChanged, 0, 0), 0);

    const auto& messages = window_->MessageLog().Messages();
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(taghost::DescribeMessage(messages[0]),
              "1430 help request, context 13 (Tag manager): answered 1");
    EXPECT_EQ(taghost::DescribeMessage(messages[1]), "1430 help request, context 99: answered 0");
    EXPECT_EQ(taghost::DescribeMessage(messages[2]), "1118 tag lists changed (0, 0): answered 0");
    auto* log = window_->findChild<QPlainTextEdit*>();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->toPlainText().contains(QStringLiteral("1118 tag lists changed")));
}

// The library's tag manager, opened from the host: OK with a red row (the missing source) tells the
// host that the tag lists changed; F1 inside it reaches the host's help.
TEST_F(TaghostWindow, TagManagerReportsToTheHost) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    window_->UpdateAllTags();
    // WhenModal runs the lambda once the tag manager is modal. The lambda checks the template id,
    // presses F1, then clicks the button with id 1. Afterwards *seen tells whether the lambda ran.
    auto seen = dialogharness::WhenModal([](QWidget* dialog) {
        EXPECT_EQ(devodi2::ControlIdOf(dialog), 28471);
        dialogharness::PressKey(dialog, Qt::Key_F1);
        dialogharness::Click(dialogharness::ById<QAbstractButton>(dialog, 1));
    });
    // OpenTagManager returns the dialog's result. The log then holds exactly one help request and
    // one tag-lists-changed message, and the window still lists three rows.
    EXPECT_EQ(window_->OpenTagManager(), 1);
    ASSERT_TRUE(*seen);
    EXPECT_EQ(window_->MessageLog().Count(devodi2::kHostMessageHelp), 1);
    EXPECT_EQ(window_->MessageLog().Count(devodi2::kHostMessageTagListsChanged), 1);
    EXPECT_EQ(window_->Model().Rows().size(), 3u);
}

struct HelpCase {
    int context;
    bool known;
};

class HelpTopics : public ::testing::TestWithParam<HelpCase> {};

// Receive answers 1 exactly when FindHelpTopic knows the context. Contexts 10, 13, 14 and 15 have
// topics; 0 and 11 do not.
TEST_P(HelpTopics, EveryDialogContextHasATopic) {
    taghost::HostMessageLog log;
    const auto answer = log.Receive(devodi2::kHostMessageHelp, devodi2::kHelpCommand, GetParam().context);
    EXPECT_EQ(answer, GetParam().known ? 1 : 0);
    EXPECT_EQ(taghost::FindHelpTopic(GetParam().context) != nullptr, GetParam().known);
}

INSTANTIATE_TEST_SUITE_P(Contexts, HelpTopics,
                         ::testing::Values(HelpCase{10, true}, HelpCase{13, true}, HelpCase{14, true},
                                           HelpCase{15, true}, HelpCase{0, false}, HelpCase{11, false}));

TEST(HostMessageLog, OnlyTheHelpCommandIsAnswered) {
    taghost::HostMessageLog log;
    // A help message whose first parameter is not kHelpCommand gets 0, yet both messages are still
    // counted.
    EXPECT_EQ(log.Receive(devodi2::kHostMessageHelp, 84, 13), 0);
    EXPECT_EQ(log.Receive(devodi2::kHostMessageTagListsChanged, 0, 0), 0);
    EXPECT_EQ(log.Count(devodi2::kHostMessageHelp), 1);
    EXPECT_EQ(log.Count(devodi2::kHostMessageTagListsChanged), 1);
}

}  // namespace
