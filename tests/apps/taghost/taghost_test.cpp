// The reference host: started as a program, and its window driven in-process.

#include <QAbstractItemModelTester>
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "apps/hostsession/liststate.h"
#include "apps/taghost/backgroundwork.h"
#include "apps/taghost/catalogtext.h"
#include "apps/taghost/hostmessagelog.h"
#include "apps/taghost/qttranslations.h"
#include "apps/taghost/readprogress.h"
#include "apps/taghost/saveprogress.h"
#include "apps/taghost/statusadvice.h"
#include "apps/taghost/tagchangesview.h"
#include "apps/taghost/taghostwindow.h"
#include "apps/taghost/tagpicker.h"
#include "devodi2/devodi2.h"
#include "dialogbase/hostmessage.h"
#include "platform/langmgr/langstring.h"
#include "support/dialogharness.h"
#include "support/testsupport.h"

namespace {

using hostsession::SourceState;
using taghost::TagHostWindow;

// A copy of the demo project (three lists: an L5X and a CSV export, and a source that is missing).
class DemoProject {
public:
    // Copies three demo files into a fresh temporary folder, so each test changes only its own
    // copy. The project's third list points at a source that is not copied, so it reads as
    // missing; the folder test below creates palletiser.L5K there.
    DemoProject() {
        const auto demo = testsupport::SourceDir() / "tests/apps/taghost/demo";
        for (const char* name : {"demo.vxproj", "line3.L5X", "packer.csv"}) {
            std::filesystem::copy_file(demo / name, dir_.Path() / name);
        }
    }
    // The copied project file; it is opened, saved and reopened by path.
    std::filesystem::path File() const { return dir_.Path() / "demo.vxproj"; }
    std::filesystem::path Dir() const { return dir_.Path(); }

private:
    // The folder goes when the object goes, taking every file that a test wrote into it.
    testsupport::TempDir dir_;
};

// One command-line run: its arguments ("DEMO" stands for the copied project file), the expected
// exit code, and a text stderr must contain. "" matches any stderr, because find of an empty
// string returns 0.
struct RunCase {
    const char* name;
    std::vector<std::string> args;
    int exitCode;
    const char* stderrHas;
};

class TaghostProgram : public ::testing::TestWithParam<RunCase> {};

// Each run gets an empty XDG_CONFIG_HOME of its own, so settings left by another run, or by the
// user, cannot change what taghost does.
TEST_P(TaghostProgram, StartsAndQuits) {
    DemoProject demo;
    testsupport::TempDir config;
    dialogharness::ScopedEnv settings("XDG_CONFIG_HOME", config.Path().string());
    std::vector<std::string> args;
    for (const auto& arg : GetParam().args) args.push_back(arg == "DEMO" ? demo.File().string() : arg);
    const auto run = testsupport::RunProgram("taghost", args);
    EXPECT_EQ(run.exitCode, GetParam().exitCode) << run.err;
    EXPECT_NE(run.err.find(GetParam().stderrHas), std::string::npos) << run.err;
}

// Exit 1 means a project that cannot be opened; exit 2 means bad arguments, such as an unknown
// option or two project files.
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
    // The settings path is set before the window is built, because a new window reads its
    // remembered size and recent projects as it is made; the size test below depends on this.
    void SetUp() override {
        DialogTest::SetUp();
        // What taghost remembers between runs goes to a folder of this test.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope,
                           QString::fromStdString(config_.Path()));
        window_ = std::make_unique<TagHostWindow>();
        window_->show();
    }
    // The window goes first, so it never outlives the demo copy and settings folder it works in.
    void TearDown() override { window_.reset(); }

    // Source states in row order, for direct comparison with a vector.
    std::vector<SourceState> States() const {
        std::vector<SourceState> states;
        for (const auto& row : window_->Model().Rows()) states.push_back(row.state.state);
        return states;
    }
    // The window's log is its one QPlainTextEdit.
    QString LogText() const { return window_->findChild<QPlainTextEdit*>()->toPlainText(); }
    // Finds an action by its exact text, including the & mnemonic. If none matches, it records a
    // test failure and returns null.
    QAction* MenuAction(const QString& text) const {
        for (QAction* action : window_->findChildren<QAction*>()) {
            if (action->text() == text) return action;
        }
        ADD_FAILURE() << "no action " << text.toStdString();
        return nullptr;
    }
    // Opens the demo project and loads its tags: the project now has unsaved changes.
    void OpenAndUpdate() {
        // An ASSERT in this void helper returns from the helper only; the test that called it goes
        // on.
        ASSERT_TRUE(window_->OpenProject(demo_.File()));
        EXPECT_FALSE(window_->IsModified());
        // Two updated: the two sources that are present. The third list's source is missing.
        ASSERT_EQ(window_->UpdateAllTags().updated, 2);
        ASSERT_TRUE(window_->IsModified());
    }

    // Declared before window_, so both are destroyed after it.
    testsupport::TempDir config_;
    DemoProject demo_;
    std::unique_ptr<TagHostWindow> window_;
};

TEST_F(TaghostWindow, ShowsTheListsWithCountsAndSourceStates) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    // The tester checks the model's rules on each signal for as long as it lives, and Fatal stops
    // at the first breach. Model() gives a const reference, so the const is cast away for the
    // tester.
    QAbstractItemModelTester tester(const_cast<taghost::HostListModel*>(&window_->Model()),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(window_->Model().Rows().size(), 3u);
    EXPECT_EQ(window_->Model().Rows()[0].name, L"Line 3 conveyor");
    EXPECT_EQ(window_->Model().Rows()[1].segment, L"2-5");
    EXPECT_EQ(window_->Model().Rows()[0].tagCount, 0u);
    // Opening reads no source file. The two present sources stay not_loaded, and the absent one is
    // missing at once.
    EXPECT_EQ(States(),
              (std::vector{SourceState::not_loaded, SourceState::not_loaded, SourceState::missing}));
    EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("demo.vxproj")));
}

TEST_F(TaghostWindow, UpdateAllLoadsChangedListsAndSavedTagsComeBack) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    // The summary counts lists updated, sources missing and reads that failed.
    const auto summary = window_->UpdateAllTags();
    EXPECT_EQ(summary.updated, 2);
    EXPECT_EQ(summary.missing, 1);
    EXPECT_EQ(summary.failed, 0);
    EXPECT_EQ(States(), (std::vector{SourceState::current, SourceState::current, SourceState::missing}));
    const auto tagsOfLine3 = window_->Model().Rows()[0].tagCount;
    EXPECT_GT(tagsOfLine3, 5u);
    // The save writes the loaded tags; the new window below reads them back from disk.
    ASSERT_TRUE(window_->SaveProject());

    // The new window is built before the assignment destroys the old one. OpenProject runs only
    // after that, once the old window has let the project go; otherwise the open would be refused
    // as in use.
    window_ = std::make_unique<TagHostWindow>();
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    EXPECT_EQ(window_->Model().Rows()[0].tagCount, tagsOfLine3);
    EXPECT_EQ(States(), (std::vector{SourceState::current, SourceState::current, SourceState::missing}))
        << "the source record survives the restart";
}

// The window holds the project while it is open: another opener is told so and may look read-only.
TEST_F(TaghostWindow, AnOpenProjectIsHeldAgainstASecondWriter) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    TagHostWindow second;
    // The second window is refused: the result says the project is in use, and its error text says
    // by whom.
    const auto refused = second.OpenProject(demo_.File());
    EXPECT_TRUE(refused.inUse);
    EXPECT_NE(refused.error.find("is in use by"), std::string::npos) << refused.error;
    hostsession::OpenOptions readOnly;
    readOnly.readOnly = true;
    // Read-only opening succeeds despite the hold and shows all three lists.
    ASSERT_TRUE(second.OpenProject(demo_.File(), readOnly));
    EXPECT_EQ(second.Model().Rows().size(), 3u);
    // A read-only window cannot save, while the window holding the project still can.
    EXPECT_FALSE(second.SaveProject());
    EXPECT_TRUE(window_->SaveProject());
}

TEST_F(TaghostWindow, AProjectOpenedReadOnlyIsMarkedAndLoggedOnce) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    TagHostWindow second;
    // The second window has started nothing yet, so its log must not say "New project".
    const QString before = second.findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_FALSE(before.contains(QStringLiteral("New project"))) << "nothing was started yet";
    auto answered = dialogharness::AnswerNextMessageBox(QMessageBox::Yes);
    // OpenProjectAsking asks through a message box when the project is in use; answering Yes opens
    // it read-only.
    ASSERT_TRUE(second.OpenProjectAsking(demo_.File()));
    EXPECT_TRUE(answered->seen);
    EXPECT_TRUE(second.windowTitle().contains(QStringLiteral("[read-only]")))
        << second.windowTitle().toStdString();
    EXPECT_FALSE(window_->windowTitle().contains(QStringLiteral("[read-only]")));
    const QString log = second.findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_FALSE(log.contains(QStringLiteral("Failed"))) << log.toStdString();
    // Exactly one "Opened" and no "Failed": the refusal that led to the question is not logged as
    // a failure of its own.
    EXPECT_EQ(log.count(QStringLiteral("Opened")), 1) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("read-only"))) << log.toStdString();
}

TEST_F(TaghostWindow, ARefusedReadOnlyOpeningIsLoggedOnceAsAFailure) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    TagHostWindow second;
    // Answering No gives up the opening: the call returns false and the log holds a single
    // failure.
    auto answered = dialogharness::AnswerNextMessageBox(QMessageBox::No);
    EXPECT_FALSE(second.OpenProjectAsking(demo_.File()));
    EXPECT_TRUE(answered->seen);
    const QString log = second.findChild<QPlainTextEdit*>()->toPlainText();
    EXPECT_EQ(log.count(QStringLiteral("Failed")), 1) << log.toStdString();
}

// A long read shows the list it reads past half a second; a short one shows no dialog at all.
TEST(ReadProgress, ALongReadShowsTheListBeingReadAndAShortOneDoesNot) {
    // Makes sure a QApplication exists, since this test has no fixture.
    dialogharness::App();
    QWidget parent;
    parent.show();
    {
        // The wait cursor is set as soon as the object exists, before any Run. The 2 matches the
        // two Run calls below.
        taghost::ReadProgress progress(&parent, 2);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor) << "the wait cursor at once";
        // A read that returns at once never shows the dialog.
        progress.Run(0, QStringLiteral("Fast"), QStringLiteral("/exports/fast.csv"), [] {});
        EXPECT_FALSE(progress.Dialog().isVisible());
        bool shownWhileReading = false;
        QString label;
        // The read lasts 700 ms beyond the show delay, so the dialog must have appeared by the
        // time it ends.
        progress.Run(1, QStringLiteral("Packer"), QStringLiteral("/exports/packer.L5K"), [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(taghost::ReadProgress::kShowAfterMs + 700));
        });
        // Checked after Run returns: the dialog keeps its last label and stays visible until the
        // object is destroyed.
        shownWhileReading = progress.Dialog().isVisible();
        label = progress.Dialog().labelText();
        EXPECT_TRUE(shownWhileReading) << "shown while the list was read";
        EXPECT_TRUE(label.contains(QStringLiteral("Packer"))) << label.toStdString();
        EXPECT_TRUE(label.contains(QStringLiteral("/exports/packer.L5K"))) << label.toStdString();
    }
    // Destroying the progress object gives the cursor back.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the cursor comes back";
}

TEST(ReadProgress, AFailureOfTheReadIsPassedOn) {
    dialogharness::App();
    taghost::ReadProgress progress(nullptr, 1);
    // The exception thrown inside the read comes out of Run with its own type.
    EXPECT_THROW(progress.Run(0, QStringLiteral("A"), QString(), [] { throw std::runtime_error("read"); }),
                 std::runtime_error);
}

// A save runs while the window goes on handling its events: a timer of the window fires before the
// save ends (the save waits for it), a long save names the file past half a second with nothing to
// stop it, and the window does not close half way.
TEST_F(TaghostWindow, KeepsRunningAndStaysOpenWhileSaving) {
    TagHostWindow& window = *window_;
    // Atomic because the save function polls it while the timer's handler sets it.
    std::atomic<bool> timerFired = false;
    // Starts true, so a timer that never fires also fails the "does not close" check.
    bool closed = true;
    bool shownWhileSaving = false;
    {
        taghost::SaveProgress progress(&window, QStringLiteral("/plant/cell.vxproj"));
        // A zero-delay timer fires only if the window's event loop turns while Run is busy.
        QTimer::singleShot(0, &window, [&] {
            timerFired = true;
            // Closing during the save must be refused, so closed becomes false.
            closed = window.close();
        });
        progress.Run([&] {
            // The 20 s deadline ends the wait if events are never handled, so the test fails
            // instead of hanging.
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
            while (!timerFired && std::chrono::steady_clock::now() < deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // After the timer fired, the save goes on past the show delay, so the dialog must be
            // visible when it ends.
            std::this_thread::sleep_for(std::chrono::milliseconds(taghost::SaveProgress::kShowAfterMs + 700));
        });
        shownWhileSaving = progress.Dialog().isVisible();
        EXPECT_TRUE(progress.Dialog().labelText().contains(QStringLiteral("/plant/cell.vxproj")))
            << progress.Dialog().labelText().toStdString();
        // A progress dialog without a push button offers no way to stop the save.
        EXPECT_EQ(progress.Dialog().findChild<QPushButton*>(), nullptr) << "a save cannot be stopped";
    }
    EXPECT_TRUE(timerFired) << "the window's events were handled during the save";
    EXPECT_TRUE(shownWhileSaving);
    EXPECT_FALSE(closed) << "the window does not close while the project is written";
    // Once the progress object is gone, no background work is left running.
    EXPECT_FALSE(taghost::WorkRunning());
    // The same close succeeds now that the save is over.
    EXPECT_TRUE(window.close()) << "and closes once it is written";
}

TEST(SaveProgress, AFailureOfTheSaveIsPassedOn) {
    dialogharness::App();
    taghost::SaveProgress progress(nullptr, QStringLiteral("a.vxproj"));
    // The save's exception comes out of Run, and the work is still not left marked as running.
    EXPECT_THROW(progress.Run([] { throw std::runtime_error("save"); }), std::runtime_error);
    EXPECT_FALSE(taghost::WorkRunning());
}

TEST_F(TaghostWindow, AnUntitledProjectCannotBeSavedWithoutAName) {
    // An untitled project cannot be saved by plain Save; the error points to Save Project As,
    // which then writes the file.
    const auto result = window_->SaveProject();
    EXPECT_FALSE(result);
    EXPECT_NE(result.error.find("Save Project As"), std::string::npos);
    ASSERT_TRUE(window_->SaveProjectAs(demo_.Dir() / "new.vxproj"));
    EXPECT_TRUE(std::filesystem::exists(demo_.Dir() / "new.vxproj"));
}

struct SaveAsCase {
    const char* title;
    const char* typed;  // the name typed into the file dialog
    const char* saved;  // the file written
};

// The window fixture combined with a parameter, so each name case gets a fresh window and demo
// copy.
class TaghostSaveAs : public TaghostWindow, public ::testing::WithParamInterface<SaveAsCase> {};

TEST_P(TaghostSaveAs, AddsTheProjectExtensionWhenNoneIsTyped) {
    const SaveAsCase& c = GetParam();
    testsupport::TempDir target;
    // The callback runs on the next modal widget, which must be Qt's own file dialog. Its
    // "fileNameEdit" line edit exists only in that widget dialog.
    auto answered = dialogharness::WhenModal([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(files, nullptr);
        files->setDirectory(QString::fromStdString(target.Path().string()));
        auto* name = files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        dialogharness::ReplaceText(name, QString::fromUtf8(c.typed));
        // Return accepts the typed name, as a user would.
        QTest::keyClick(name, Qt::Key_Return);  // as the user confirms the typed name
    });
    MenuAction(QStringLiteral("Save Project &As..."))->trigger();
    // True only if the callback ran.
    EXPECT_TRUE(*answered);
    EXPECT_TRUE(std::filesystem::exists(target.Path() / c.saved)) << c.saved;
    // The session now names the written file as its project.
    EXPECT_EQ(window_->Session().ProjectFile().filename(), c.saved);
}

// A bare name gets the project extension; a name with any suffix, even "plant.v2" or "line.3", is
// written as typed.
INSTANTIATE_TEST_SUITE_P(Names, TaghostSaveAs,
                         ::testing::Values(SaveAsCase{"no_extension", "plant", "plant.vxproj"},
                                           SaveAsCase{"with_extension", "plant.vxproj", "plant.vxproj"},
                                           SaveAsCase{"another_extension", "plant.v2", "plant.v2"},
                                           SaveAsCase{"dotted_name", "line.3", "line.3"}),
                         [](const auto& p) { return std::string(p.param.title); });

TEST_F(TaghostWindow, IsTheHostMainWindowAndAnswersHelpForKnownContexts) {
    // Help forwarded without a window still reaches this window as the host and is answered: the
    // help dock shows.
    EXPECT_TRUE(devodi2::ForwardHelpToHost(nullptr, devodi2::kHelpContextTagManager));
    auto* helpDock = window_->findChild<QDockWidget*>(QStringLiteral("helpDock"));
    ASSERT_NE(helpDock, nullptr);
    EXPECT_TRUE(helpDock->isVisible());

    // Context 99 has no topic, so it is answered with 0. The tag-lists message is also answered
    // with 0.
    EXPECT_EQ(devodi2::SendHostMessage(window_.get(), devodi2::kHostMessageHelp, devodi2::kHelpCommand, 99),
              0);
    EXPECT_EQ(devodi2::SendHostMessage(window_.get(), devodi2::kHostMessageTagListsChanged, 0, 0), 0);

    // Three messages in order: the forwarded help, then the two sent directly. DescribeMessage
    // gives the message number, its kind, the arguments and the answer.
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
    // Updated first, so the two present lists have tags before the tag manager opens.
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    window_->UpdateAllTags();
    // Runs inside the modal tag manager: it checks the dialog's control id, presses F1, then
    // clicks the button with id 1 to close the dialog.
    auto seen = dialogharness::WhenModal([](QWidget* dialog) {
        EXPECT_EQ(devodi2::ControlIdOf(dialog), 28471);
        dialogharness::PressKey(dialog, Qt::Key_F1);
        dialogharness::Click(dialogharness::ById<QAbstractButton>(dialog, 1));
    });
    // OpenTagManager returns the dialog's result, 1 for that button.
    EXPECT_EQ(window_->OpenTagManager(), 1);
    ASSERT_TRUE(*seen);
    // F1 produced one help message, and closing produced one tag-lists-changed message.
    EXPECT_EQ(window_->MessageLog().Count(devodi2::kHostMessageHelp), 1);
    EXPECT_EQ(window_->MessageLog().Count(devodi2::kHostMessageTagListsChanged), 1);
    EXPECT_EQ(window_->Model().Rows().size(), 3u);
}

// Lists the tag manager leaves without tags (added or changed in it) load theirs when it closes with
// OK after telling the host of the change, without waiting for F5.
TEST_F(TaghostWindow, ListsWithoutTagsLoadWhenTheTagManagerClosesWithChanges) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    ASSERT_EQ(States(),
              (std::vector{SourceState::not_loaded, SourceState::not_loaded, SourceState::missing}));
    // The dialog is closed at once with button id 1, with nothing edited in it.
    auto seen = dialogharness::WhenModal(
        [](QWidget* dialog) { dialogharness::Click(dialogharness::ById<QAbstractButton>(dialog, 1)); });
    EXPECT_EQ(window_->OpenTagManager(), 1);
    ASSERT_TRUE(*seen);
    // Even unchanged, the dialog reports a change because of the missing source.
    EXPECT_EQ(window_->MessageLog().Count(devodi2::kHostMessageTagListsChanged), 1)
        << "the missing source is red";
    // The two lists with present sources are now current with tags, without any UpdateAllTags
    // call, and the project counts as modified.
    EXPECT_EQ(States(), (std::vector{SourceState::current, SourceState::current, SourceState::missing}));
    EXPECT_GT(window_->Model().Rows()[0].tagCount, 0u);
    EXPECT_TRUE(window_->IsModified());
}

struct HelpCase {
    int context;
    bool known;
};

class HelpTopics : public ::testing::TestWithParam<HelpCase> {};

TEST_P(HelpTopics, EveryDialogContextHasATopic) {
    taghost::HostMessageLog log;
    // Receive answers 1 only for a context that FindHelpTopic knows, and the two must agree for
    // every context listed.
    const auto answer = log.Receive(devodi2::kHostMessageHelp, devodi2::kHelpCommand, GetParam().context);
    EXPECT_EQ(answer, GetParam().known ? 1 : 0);
    EXPECT_EQ(taghost::FindHelpTopic(GetParam().context) != nullptr, GetParam().known);
}

// Contexts 10, 13, 14 and 15 have topics; 0 and 11 have none.
INSTANTIATE_TEST_SUITE_P(Contexts, HelpTopics,
                         ::testing::Values(HelpCase{10, true}, HelpCase{13, true}, HelpCase{14, true},
                                           HelpCase{15, true}, HelpCase{0, false}, HelpCase{11, false}));

TEST(HostMessageLog, OnlyTheHelpCommandIsAnswered) {
    taghost::HostMessageLog log;
    // Command 84 is not the help command, so it is answered with 0. Every message is still
    // counted, whatever its answer.
    EXPECT_EQ(log.Receive(devodi2::kHostMessageHelp, 84, 13), 0);
    EXPECT_EQ(log.Receive(devodi2::kHostMessageTagListsChanged, 0, 0), 0);
    EXPECT_EQ(log.Count(devodi2::kHostMessageHelp), 1);
    EXPECT_EQ(log.Count(devodi2::kHostMessageTagListsChanged), 1);
}

// --- keeping the user's work ---------------------------------------------------------------------

// Answers the next message box while the object lives, recording what it showed; unlike a poll
// that outlives its test, it cannot answer a box of the next test.
class BoxAnswer {
public:
    // Polls every 20 ms for the active modal widget. Only a visible QMessageBox counts, so other
    // dialogs and boxes still being built are skipped.
    explicit BoxAnswer(QMessageBox::StandardButton answer) {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this, answer] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr || !box->isVisible()) return;
            // The timer stops before the click, so one object answers exactly one box.
            timer_.stop();
            seen = true;
            // What the box offered, its default button and its button texts are kept for the test
            // to check after the box is gone.
            buttons = box->standardButtons();
            defaultButton = box->standardButton(box->defaultButton());
            for (QAbstractButton* button : box->buttons()) texts << button->text();
            box->button(answer)->click();
        });
        timer_.start(20);
    }

    bool seen = false;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QStringList texts;

private:
    // Owned by the object, so polling ends when the object is destroyed.
    QTimer timer_;
};

struct QuitCase {
    const char* name;
    bool changed;
    // Whether the window must close, and whether the tags must be on disk afterwards.
    QMessageBox::StandardButton answer;  // NoButton: no question expected
    bool closes;
    bool saved;
};

class TaghostQuit : public TaghostWindow, public ::testing::WithParamInterface<QuitCase> {};

TEST_P(TaghostQuit, AsksBeforeLosingChanges) {
    const QuitCase& c = GetParam();
    if (c.changed) {
        // OpenAndUpdate leaves unsaved tags, and the title carries the [*] placeholder that Qt
        // shows as the modified mark.
        OpenAndUpdate();
        EXPECT_TRUE(window_->windowTitle().contains(QStringLiteral("[*]"))) << "the title shows the mark";
    } else {
        ASSERT_TRUE(window_->OpenProject(demo_.File()));
    }
    {
        // Without an expected question the box answers Cancel. A box shown anyway is then closed
        // rather than left blocking, and seen records it.
        BoxAnswer box(c.answer == QMessageBox::NoButton ? QMessageBox::Cancel : c.answer);
        // close() returns whether the window really closed.
        EXPECT_EQ(window_->close(), c.closes);
        EXPECT_EQ(box.seen, c.answer != QMessageBox::NoButton);
        if (box.seen) {
            // The question offers Save, Discard and Cancel, with Save as the default.
            EXPECT_EQ(box.buttons, QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
            EXPECT_EQ(box.defaultButton, QMessageBox::Save);
        }
    }
    EXPECT_EQ(window_->isVisible(), !c.closes);
    // Only Save clears the modified mark; Discard closes with the mark still set.
    EXPECT_EQ(window_->IsModified(), c.changed && !c.saved) << "only saving clears the mark";

    // What the project file holds now: the tags come back only when they were saved.
    window_ = std::make_unique<TagHostWindow>();
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    EXPECT_EQ(window_->Model().Rows()[0].tagCount > 0, c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TaghostQuit,
    ::testing::Values(QuitCase{"unchanged_quits_without_asking", false, QMessageBox::NoButton, true, false},
                      QuitCase{"save_saves_and_quits", true, QMessageBox::Save, true, true},
                      QuitCase{"discard_quits_without_saving", true, QMessageBox::Discard, true, false},
                      QuitCase{"cancel_keeps_the_window", true, QMessageBox::Cancel, false, false}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TaghostWindow, NewAndOpenAskFirstAndCancelKeepsTheProject) {
    OpenAndUpdate();
    {
        BoxAnswer box(QMessageBox::Cancel);
        // New Project asks first; Cancel leaves the three lists and the mark as they were.
        MenuAction(QStringLiteral("&New Project"))->trigger();
        EXPECT_TRUE(box.seen);
        EXPECT_EQ(window_->Model().Rows().size(), 3u) << "Cancel keeps the project";
        EXPECT_TRUE(window_->IsModified());
    }
    {
        BoxAnswer box(QMessageBox::Discard);
        // Discard drops the changes and starts an empty untitled project that is not modified.
        MenuAction(QStringLiteral("&New Project"))->trigger();
        EXPECT_TRUE(box.seen);
        EXPECT_TRUE(window_->Model().Rows().empty());
        EXPECT_FALSE(window_->IsModified());
    }
    {
        // The recent-projects menu opens the demo again, without asking: nothing is unsaved.
        BoxAnswer box(QMessageBox::Cancel);
        // The recent-projects entry is titled with the project's absolute path in native
        // separators.
        MenuAction(
            QDir::toNativeSeparators(QFileInfo(QString::fromStdString(demo_.File())).absoluteFilePath()))
            ->trigger();
        EXPECT_FALSE(box.seen);
        EXPECT_EQ(window_->Model().Rows().size(), 3u);
    }
}

TEST_F(TaghostWindow, RemembersRecentProjectsAndTheWindowSize) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    window_->resize(700, 500);
    // Closing stores the size and the recent-projects list under the settings path set in SetUp,
    // and a new window reads them back.
    ASSERT_TRUE(window_->close());
    window_ = std::make_unique<TagHostWindow>();
    EXPECT_EQ(window_->size(), QSize(700, 500));
    EXPECT_NE(MenuAction(QDir::toNativeSeparators(
                  QFileInfo(QString::fromStdString(demo_.File())).absoluteFilePath())),
              nullptr);
}

// --- readable rows and states ---------------------------------------------------------------------

TEST_F(TaghostWindow, RowsAreCompactButFitTheirFont) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    auto* table = window_->findChild<QTableView*>();
    ASSERT_NE(table, nullptr);
    const QFontMetrics metrics(table->font());
    // Worked height: font ascent plus descent, one pixel above and one below, and one for the grid
    // line, making +3.
    EXPECT_EQ(table->rowHeight(0), metrics.ascent() + metrics.descent() + 3)
        << "the full line, a pixel above and below, and the grid line";
    // A source path cut off in its cell can still be read whole in its tooltip.
    const QModelIndex source = window_->Model().index(0, taghost::HostListModel::column_source);
    EXPECT_EQ(source.data(Qt::ToolTipRole).toString(), source.data(Qt::DisplayRole).toString())
        << "a cut path can be read whole";
}

// A project with one list of each state, added as dropped files are.
class TaghostStates : public TaghostWindow {
protected:
    // Writes the file into the demo folder in binary mode, so the bytes land exactly as given.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const auto file = demo_.Dir() / name;
        std::ofstream(file, std::ios::binary) << bytes;
        return file;
    }
    // Finds a row by list name. On a miss it records a failure and returns a static empty row, so
    // the reference stays valid.
    const taghost::TagListRow& Row(const std::wstring& name) const {
        for (const auto& row : window_->Model().Rows()) {
            if (row.name == name) return row;
        }
        ADD_FAILURE() << "no list " << QString::fromStdWString(name).toStdString();
        static const taghost::TagListRow none;
        return none;
    }
};

TEST_F(TaghostStates, EveryStateSaysWhy) {
    const auto current = demo_.Dir() / "line3.L5X";
    const auto changed = demo_.Dir() / "packer.csv";
    // An XML file cut off inside its root element.
    const auto broken =
        Write("broken.L5X", "<?xml version=\"1.0\"?>\n<RSLogix5000Content SchemaRevision=\"1.0\"");
    // A well-formed export whose target is a Routine rather than a controller's tags.
    const auto routine = Write("routine.L5X", R"(<?xml version="1.0" encoding="UTF-8"?>
<RSLogix5000Content SchemaRevision="1.0" TargetName="Fill" TargetType="Routine" ContainsContext="true">
<Controller Use="Context" Name="Line3">
<Programs Use="Context"><Program Use="Context" Name="MainProgram">
<Routines Use="Target"><Routine Name="Fill" Type="RLL"/></Routines>
</Program></Programs>
</Controller>
</RSLogix5000Content>
)");
    // Empty for now; removed after it is added, so its list turns missing.
    const auto gone = Write("gone.csv", "");
    // Added into the untitled project; each list is named after its file's stem.
    for (const auto& file : {current, changed, broken, routine, gone}) window_->AddSourceFile(file);
    const auto neverLoaded = Write("later.csv", "");
    window_->AddSourceFile(neverLoaded);
    std::filesystem::remove(gone);
    // A new modification time for packer.csv marks its list as changed.
    testsupport::SetModificationTime(changed, 1'000'000'000);
    // A list that was never loaded: as the tag manager leaves a list it added (no tags yet).
    std::filesystem::remove(neverLoaded);
    // The file for "later" gets a tag and a later time after its list was added, yet the list must
    // still say not_loaded.
    std::ofstream(neverLoaded) << "Name,Data Type\nLevel,DINT\n";
    testsupport::SetModificationTime(neverLoaded, 1'100'000'000);
    // Recomputes every row's state from the files as they are now.
    window_->RefreshView();

    EXPECT_EQ(Row(L"line3").state.state, SourceState::current);
    EXPECT_EQ(Row(L"line3").state.reason, "");
    EXPECT_EQ(Row(L"packer").state.state, SourceState::changed);
    EXPECT_NE(Row(L"packer").state.reason.find("changed since its tags were loaded"), std::string::npos);
    EXPECT_EQ(Row(L"broken").state.state, SourceState::unreadable);
    EXPECT_NE(Row(L"broken").state.reason.find("broken.L5X: "), std::string::npos)
        << "the label service's reason: " << Row(L"broken").state.reason;
    // A Routine export is read without error: the list is current, holds 0 tags, and its reason
    // says what the export was.
    EXPECT_EQ(Row(L"routine").state.state, SourceState::current);
    EXPECT_EQ(Row(L"routine").tagCount, 0u);
    EXPECT_NE(Row(L"routine").state.reason.find("a Routine export (Fill)"), std::string::npos)
        << Row(L"routine").state.reason;
    EXPECT_EQ(Row(L"gone").state.state, SourceState::missing);
    EXPECT_EQ(Row(L"gone").state.reason, "no file at the source path");
    EXPECT_EQ(Row(L"later").state.state, SourceState::not_loaded) << Row(L"later").state.reason;

    // The reasons are in the log with the list's name, and in the state cell's tooltip.
    const std::string serviceReason =
        Row(L"broken").state.reason.substr(std::string("could not be read: ").size());
    // The log line carries the list name, the channel and the service's reason. That reason is the
    // row's reason with the "could not be read: " prefix cut off.
    EXPECT_TRUE(LogText().contains(QStringLiteral("broken: added on channel 1; tags not loaded: ") +
                                   QString::fromStdString(serviceReason)))
        << LogText().toStdString();
    const auto& rows = window_->Model().Rows();
    // Row index of "broken", needed to build the model index of its state cell.
    const int brokenRow = static_cast<int>(
        std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.name == L"broken"; }) -
        rows.begin());
    // The state cell's tooltip is the row's whole reason.
    EXPECT_EQ(window_->Model()
                  .index(brokenRow, taghost::HostListModel::column_state)
                  .data(Qt::ToolTipRole)
                  .toString()
                  .toStdString(),
              Row(L"broken").state.reason);
}

TEST_F(TaghostStates, TheWhyCellPutsTheReasonFirst) {
    const auto broken =
        Write("broken.L5X", "<?xml version=\"1.0\"?>\n<RSLogix5000Content SchemaRevision=\"1.0\"");
    window_->AddSourceFile(broken);
    const auto& rows = window_->Model().Rows();
    const auto it = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r.name == L"broken"; });
    ASSERT_NE(it, rows.end());
    const QModelIndex why =
        window_->Model().index(static_cast<int>(it - rows.begin()), taghost::HostListModel::column_reason);
    const QString path = QString::fromStdString(broken.string());
    const QString cell = why.data().toString();
    // The reason cell keeps the prefix and the service's words but leaves out the path, which has
    // its own column. Its tooltip keeps the whole text, path included.
    EXPECT_TRUE(cell.startsWith(QStringLiteral("could not be read: "))) << cell.toStdString();
    EXPECT_FALSE(cell.contains(path)) << "the file has its own column: " << cell.toStdString();
    EXPECT_GT(cell.size(), QStringLiteral("could not be read: ").size()) << "the reason itself stays";
    EXPECT_EQ(why.data(Qt::ToolTipRole).toString().toStdString(), it->state.reason) << "the whole text";
    EXPECT_TRUE(why.data(Qt::ToolTipRole).toString().contains(path));
}

TEST_F(TaghostStates, AFileThatIsNotAddedIsAWarning) {
    const auto file = Write("twice.csv", "Name,Data Type\nLevel,DINT\n");
    ASSERT_TRUE(window_->AddSourceFile(file));
    auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
    // Adding the same file a second time is refused with a warning box that names the list.
    EXPECT_FALSE(window_->AddSourceFile(file));
    EXPECT_TRUE(box->seen);
    EXPECT_EQ(box->icon, QMessageBox::Warning);
    EXPECT_TRUE(box->text.contains(QStringLiteral("twice"))) << box->text.toStdString();
}

TEST(SourceStateWords, AreTheOnesTagctlPrints) {
    // The same words tagctl prints, for all five states.
    EXPECT_STREQ(hostsession::SourceStateWord(SourceState::current), "current");
    EXPECT_STREQ(hostsession::SourceStateWord(SourceState::changed), "changed");
    EXPECT_STREQ(hostsession::SourceStateWord(SourceState::not_loaded), "not loaded");
    EXPECT_STREQ(hostsession::SourceStateWord(SourceState::missing), "missing");
    EXPECT_STREQ(hostsession::SourceStateWord(SourceState::unreadable), "unreadable");
}

// The window shows the state in the session's language; in English it is tagctl's word.
TEST(SourceStateWords, FollowTheSessionLanguage) {
    const SourceState states[] = {SourceState::current, SourceState::changed, SourceState::not_loaded,
                                  SourceState::missing, SourceState::unreadable};
    for (const SourceState state : states) {
        // Each state's catalog message is read twice: with DEZODUZUDU_LANG set to "en" it equals
        // tagctl's word, and with "ko" it is a different, non-empty text.
        const int message = taghost::SourceStateWordMessage(state);
        {
            // The English scope closes before the Korean one is set.
            dialogharness::ScopedEnv english("DEZODUZUDU_LANG", "en");
            EXPECT_EQ(taghost::CatalogText(message).toStdString(), hostsession::SourceStateWord(state));
        }
        dialogharness::ScopedEnv korean("DEZODUZUDU_LANG", "ko");
        const QString word = taghost::CatalogText(message);
        EXPECT_FALSE(word.isEmpty());
        EXPECT_NE(word.toStdString(), hostsession::SourceStateWord(state)) << word.toStdString();
    }
}

// --- beyond the dialogs -------------------------------------------------------------------------

TEST_F(TaghostWindow, ADroppedExportBecomesALoadedList) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    const auto dropped = demo_.Dir() / "more_tags.csv";
    std::filesystem::copy_file(demo_.Dir() / "packer.csv", dropped);
    QMimeData data;
    // Two URLs are dropped: a copy of the demo CSV, and a picture path.
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(dropped.string())),
                  QUrl::fromLocalFile(QStringLiteral("/tmp/picture.png"))});
    const QPoint centre = window_->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    // The window accepts the drag as it enters.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);

    // Four rows: only the CSV became a list.
    ASSERT_EQ(window_->Model().Rows().size(), 4u) << "the picture is not a tag export";
    // Where the tag manager's order puts a channel 1 list without a route: after the one there is.
    const auto& added = window_->Model().Rows()[1];
    // The new list is named after the file's stem, holds tags and is current, and the project is
    // now modified.
    EXPECT_EQ(added.name, L"more_tags");
    EXPECT_EQ(added.channel, 1);
    EXPECT_GT(added.tagCount, 0u);
    EXPECT_EQ(added.state.state, SourceState::current);
    EXPECT_TRUE(window_->IsModified());
    EXPECT_EQ(window_->Model().Rows()[0].name, L"Line 3 conveyor") << "the other lists stay";
    EXPECT_EQ(window_->Model().Rows()[2].name, L"Packer");
}

TEST_F(TaghostWindow, AWatchedSourceTurnsChangedWhenItsFileChanges) {
    OpenAndUpdate();
    ASSERT_EQ(States()[1], SourceState::current);
    testsupport::SetModificationTime(demo_.Dir() / "packer.csv", 1'000'000'000);
    // The file watcher needs time, so the test polls for up to 100 × 50 ms. The state must change
    // without RefreshView.
    for (int i = 0; i < 100 && States()[1] != SourceState::changed; ++i) {
        QTest::qWait(50);
    }
    EXPECT_EQ(States()[1], SourceState::changed) << "without updating the view by hand";
    // The log names the list whose source file changed.
    EXPECT_TRUE(LogText().contains(QStringLiteral("Packer: the source file")));
}

// Rewrites the demo's CSV export as a new revision: a tag retyped, one removed, one added.
void NewPackerRevision(const std::filesystem::path& folder) {
    const auto csv = folder / "packer.csv";
    std::string text = testsupport::ReadFile(csv);
    // Replaces the first match of each text. The ASSERT inside the lambda ends only the lambda, so
    // a missing text is reported while the remaining edits still run.
    const auto replace = [&text](const std::string& from, const std::string& to) {
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        text.replace(at, from.size(), to);
    };
    // FillerLevel changes type from REAL to DINT.
    replace("FillerLevel,\"Tank level in %\",REAL", "FillerLevel,\"Tank level in %\",DINT");
    // FillerValve is renamed to FillerInletValve.
    replace("TAG,,FillerValve,", "TAG,,FillerInletValve,");
    // BottleCount grows from four to six elements.
    replace("BottleCount,\"Bottles per lane\",DINT[4]", "BottleCount,\"Bottles per lane\",DINT[6]");
    // A new tag, Reject, is appended.
    text += "TAG,,Reject,\"Rejected bottles\",DINT,,\"(RADIX := Decimal)\"\n";
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
    // A fixed new modification time, so the next update sees the file as changed.
    testsupport::SetModificationTime(csv, 2000000000);
}

// The next revision of the demo's CSV export after NewPackerRevision: BottleCount loses its comment.
void EmptyBottleCountComment(const std::filesystem::path& folder) {
    const auto csv = folder / "packer.csv";
    std::string text = testsupport::ReadFile(csv);
    const std::string comment = "\"Bottles per lane\"";
    const auto at = text.find(comment);
    ASSERT_NE(at, std::string::npos);
    // The first quoted "Bottles per lane" becomes an empty quoted field.
    text.replace(at, comment.size(), "\"\"");
    std::ofstream(csv, std::ios::binary | std::ios::trunc) << text;
    // 100 seconds later than the previous revision's time, so the second update sees another
    // change.
    testsupport::SetModificationTime(csv, 2000000100);
}

QTableView* ChangesTable(QWidget& window) {
    // The table inside the widget named "tagChanges"; the dock holds the pane.
    return window.findChild<QWidget*>(QStringLiteral("tagChanges"))->findChild<QTableView*>();
}

// An update after the export changed shows each change in the Tag Changes pane and counts them in
// the log; the pane filters by kind, copies and saves what it shows.
TEST_F(TaghostWindow, AnUpdateShowsWhatChangedInTheTagChangesPane) {
    OpenAndUpdate();
    auto* dock = window_->findChild<QDockWidget*>(QStringLiteral("changesDock"));
    ASSERT_NE(dock, nullptr);
    // The first loads have nothing to compare against, so the pane stays hidden.
    EXPECT_FALSE(dock->isVisible()) << "first loads have nothing to compare with";

    NewPackerRevision(demo_.Dir());
    ASSERT_EQ(window_->UpdateAllTags().updated, 1);
    EXPECT_TRUE(dock->isVisible());
    // The log counts the changes of each kind for the list.
    EXPECT_TRUE(LogText().contains(
        QStringLiteral("Packer: 1 added, 1 data type changed, 1 dimensions changed, 1 renamed")))
        << LogText().toStdString();
    QTableView* table = ChangesTable(*window_);
    ASSERT_NE(table, nullptr);
    // One row per change: four rows for the four edits.
    ASSERT_EQ(table->model()->rowCount(), 4);
    // Column 2 holds the tag, column 3 the value before and column 4 the value after.
    EXPECT_EQ(table->model()->index(0, 2).data().toString(), QStringLiteral("FillerLevel"));
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("REAL"));
    EXPECT_EQ(table->model()->index(0, 4).data().toString(), QStringLiteral("DINT"));

    auto* kinds = window_->findChild<QComboBox*>(QStringLiteral("changeKind"));
    ASSERT_NE(kinds, nullptr);
    // Picks the combo entry whose item data is 6. The one row left is the rename, with the old
    // name in column 3.
    kinds->setCurrentIndex(kinds->findData(6));
    ASSERT_EQ(table->model()->rowCount(), 1);
    EXPECT_EQ(table->model()->index(0, 3).data().toString(), QStringLiteral("FillerValve"));
    // The window is made active and the table focused, so the Copy key sequence reaches the table.
    window_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window_.get()));
    table->setFocus();
    QTest::keySequence(table, QKeySequence::Copy);
    // Copy puts each shown row on the clipboard as one tab-separated line ending in a newline:
    // list, kind, tag, before, after.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("Packer\tRenamed\tFillerInletValve\tFillerValve\tFillerInletValve\n"));

    // Entry 0 shows every kind again before saving.
    kinds->setCurrentIndex(0);
    const auto csv = demo_.Dir() / "changes.csv";
    ASSERT_TRUE(
        window_->findChild<taghost::TagChangesView*>()->SaveCsv(QString::fromStdString(csv.string())));
    const std::string saved = testsupport::ReadFile(csv);
    // The CSV is comma-separated with CRLF line ends; an added tag has an empty "before" field.
    EXPECT_NE(saved.find("Packer,Added,Reject,,DINT\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("Packer,Dimensions changed,BottleCount,[4],[6]\r\n"), std::string::npos) << saved;
}

// The pane keeps earlier updates below the latest until Clear; an emptied comment reads "(empty)";
// Save as CSV proposes the project's folder and name and the window says where it wrote.
TEST_F(TaghostWindow, TheTagChangesPaneKeepsEarlierUpdatesAndSaysWhereItSaved) {
    OpenAndUpdate();
    NewPackerRevision(demo_.Dir());
    ASSERT_EQ(window_->UpdateAllTags().updated, 1);
    QTableView* table = ChangesTable(*window_);
    // The tester watches the pane's model through the second update, while rows are added on top.
    QAbstractItemModelTester tester(table->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    ASSERT_EQ(table->model()->rowCount(), 4);

    EmptyBottleCountComment(demo_.Dir());
    ASSERT_EQ(window_->UpdateAllTags().updated, 1);

    // Newest first: the second update's single row sits above the first update's four.
    ASSERT_EQ(table->model()->rowCount(), 5) << "the earlier update stays below the latest";
    const QAbstractItemModel& rows = *table->model();
    EXPECT_EQ(rows.index(0, 1).data().toString(), QStringLiteral("Comment changed"));
    EXPECT_EQ(rows.index(0, 2).data().toString(), QStringLiteral("BottleCount"));
    EXPECT_EQ(rows.index(0, 3).data().toString(), QStringLiteral("Bottles per lane"));
    // An emptied comment reads "(empty)", not a blank cell.
    EXPECT_EQ(rows.index(0, 4).data().toString(), QStringLiteral("(empty)"));
    EXPECT_EQ(rows.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Updated"));
    // Column 5, "Updated", gives each row the time its update found it.
    EXPECT_FALSE(rows.index(0, 5).data().toString().isEmpty()) << "each row says when it was found";
    EXPECT_EQ(rows.index(1, 2).data().toString(), QStringLiteral("FillerLevel"));

    auto* view = window_->findChild<taghost::TagChangesView*>();
    int recommented = 0;
    // Counts the "Comment changed" rows; ShowKind with the recommented kind must show exactly that
    // many.
    for (int row = 0; row < rows.rowCount(); ++row)
        recommented += rows.index(row, 1).data().toString() == QStringLiteral("Comment changed") ? 1 : 0;
    view->ShowKind(static_cast<int>(devodi2::TagChangeKind::recommented));
    EXPECT_EQ(rows.rowCount(), recommented) << "the filter shows one kind";
    view->ShowKind(0);
    EXPECT_EQ(rows.rowCount(), 5);
    // The proposed name is the project's folder, the project's base name, " tag changes ", then
    // the given time as year-month-day and hour-minute, ending in ".csv".
    const QString proposed = view->ProposedCsvFile(QDateTime(QDate(2026, 12, 14), QTime(9, 5)));
    const QString folder = QFileInfo(QString::fromStdString(demo_.File().string())).absolutePath();
    const QString project = QFileInfo(QString::fromStdString(demo_.File().string())).completeBaseName();
    EXPECT_EQ(proposed, QDir(folder).filePath(project + QStringLiteral(" tag changes 2026-12-14 0905.csv")));

    ASSERT_TRUE(view->SaveCsv(proposed));
    // After saving, the status bar says so and the log names the file with native separators.
    EXPECT_TRUE(window_->statusBar()->currentMessage().contains(QStringLiteral("Tag changes saved to")))
        << window_->statusBar()->currentMessage().toStdString();
    EXPECT_TRUE(LogText().contains(QDir::toNativeSeparators(proposed))) << LogText().toStdString();

    // Clear empties the pane.
    QTest::mouseClick(window_->findChild<QPushButton*>(QStringLiteral("clearChanges")), Qt::LeftButton);
    EXPECT_EQ(table->model()->rowCount(), 0);
}

// A source that is a folder cannot be read: F5 tries it and says it failed, as tagctl does.
TEST_F(TaghostWindow, UpdateAllCountsASourceThatIsAFolderAsFailed) {
    // A folder named palletiser.L5K now stands at the third list's source. F5 tries it: two lists
    // updated, one failed, none unchanged.
    std::filesystem::create_directory(demo_.Dir() / "palletiser.L5K");
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    const hostsession::RefreshSummary summary = window_->UpdateAllTags();
    EXPECT_EQ(summary.updated, 2);
    EXPECT_EQ(summary.failed, 1);
    EXPECT_EQ(summary.unchanged, 0);
    EXPECT_TRUE(LogText().contains(QStringLiteral("Palletiser: tags not updated")))
        << LogText().toStdString();
}

// Saves the demo project with its tags, then forges the second list's tag count in the tag data
// file: a damage the reader finds.
std::filesystem::path SaveWithDamagedTagData(TagHostWindow& window, const std::filesystem::path& project) {
    // The project's tag data file sits next to it, named after the project file with ".tagdata"
    // added.
    EXPECT_TRUE(window.SaveProject());
    std::filesystem::path data = project;
    data += ".tagdata";
    std::string bytes = testsupport::ReadFile(data);
    const std::size_t secondListTagCount = 20 + 28 + 24;
    // Both bytes at the offset named secondListTagCount are set to 0xFF.
    bytes[secondListTagCount] = '\xFF';
    bytes[secondListTagCount + 1] = '\xFF';
    // Rewritten in place, so the damaged file replaces the saved one.
    std::ofstream(data, std::ios::binary | std::ios::trunc) << bytes;
    return data;
}

// A damaged tag data file is said when the project opens, in a warning, and stays in the status bar
// until a save (which asks first) replaces it.
TEST_F(TaghostWindow, ADamagedTagDataFileIsSaidAtOnceAndShownUntilReplaced) {
    OpenAndUpdate();
    const std::filesystem::path data = SaveWithDamagedTagData(*window_, demo_.File());
    // The old window goes first, releasing the project before the new window opens it.
    window_.reset();
    window_ = std::make_unique<TagHostWindow>();
    window_->show();
    // Shared pointers let the box handler write values that the test reads after the box is gone.
    auto shown = std::make_shared<QString>();
    auto icon = std::make_shared<QMessageBox::Icon>(QMessageBox::NoIcon);
    // Records the box's text and icon, then accepts the box.
    dialogharness::WhenMessageBox([shown, icon](QMessageBox* box) {
        *shown = box->text();
        *icon = box->icon();
        box->accept();
    });
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    // The open succeeds, with a warning that names the data file and the damage.
    EXPECT_EQ(*icon, QMessageBox::Warning);
    EXPECT_TRUE(shown->contains(QString::fromStdString(data.string()))) << shown->toStdString();
    EXPECT_TRUE(shown->contains(QStringLiteral("damaged"))) << shown->toStdString();
    // Looks through the status bar's label widgets, which keep their text, rather than its passing
    // message.
    const auto statusSays = [this](const QString& text) {
        for (const QLabel* label : window_->statusBar()->findChildren<QLabel*>()) {
            if (label->text().contains(text)) return true;
        }
        return false;
    };
    EXPECT_TRUE(statusSays(QStringLiteral("tag data file damaged")));

    const std::string damaged = testsupport::ReadFile(data);
    // A plain save refuses and leaves the damaged bytes in place.
    EXPECT_FALSE(window_->SaveProject()) << "only replaced when the user says so";
    EXPECT_EQ(testsupport::ReadFile(data), damaged);
    hostsession::SaveOptions replace;
    // overwriteUnreadable lets the save replace the damaged file, and the status label then goes.
    replace.overwriteUnreadable = true;
    ASSERT_TRUE(window_->SaveProject(replace));
    EXPECT_FALSE(statusSays(QStringLiteral("tag data file damaged")));
}

// Saves the demo project, then plants a journal that names a file outside its folder; returns that file.
std::filesystem::path SaveWithPlantedJournal(TagHostWindow& window, const std::filesystem::path& project,
                                             const std::filesystem::path& outside) {
    EXPECT_TRUE(window.SaveProject());
    // A file outside the project folder, with known contents to check later.
    const std::filesystem::path victim = outside / "thesis.odt";
    std::ofstream(victim) << "months of work";
    std::filesystem::path journal = project;
    journal += ".journal";
    // A journal beside the project, named after the project file with ".journal" added. Its one
    // remove entry names the outside file by its length and path.
    std::ofstream(journal) << "DevOdi2 commit journal 1\nforward\nremove 1 0: " << victim.string().size()
                           << ":" << victim.string() << " 0:\nend\n";
    return victim;
}

// A journal that cannot be trusted is said when the project opens, touches nothing, stays in the
// status bar, and a save asks before it drops it.
TEST_F(TaghostWindow, AJournalThatCannotBeTrustedIsSaidAtOnceAndSavingAsks) {
    OpenAndUpdate();
    const testsupport::TempDir outside;
    const std::filesystem::path victim = SaveWithPlantedJournal(*window_, demo_.File(), outside.Path());
    window_.reset();
    window_ = std::make_unique<TagHostWindow>();
    window_->show();
    auto shown = std::make_shared<QString>();
    dialogharness::WhenMessageBox([shown](QMessageBox* box) {
        *shown = box->text();
        box->accept();
    });
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    // The box says the journal cannot be trusted and names the outside file.
    EXPECT_TRUE(shown->contains(QStringLiteral("cannot be trusted"))) << shown->toStdString();
    EXPECT_TRUE(shown->contains(QString::fromStdString(victim.string()))) << shown->toStdString();
    bool said = false;
    for (const QLabel* label : window_->statusBar()->findChildren<QLabel*>())
        said = said || label->text().contains(QStringLiteral("save journal cannot be trusted"));
    EXPECT_TRUE(said);
    // Opening carried out nothing from the journal: the outside file is unchanged.
    EXPECT_EQ(testsupport::ReadFile(victim), "months of work");
    // A plain save refuses and keeps the journal file.
    EXPECT_FALSE(window_->SaveProject()) << "only dropped when the user says so";
    EXPECT_TRUE(std::filesystem::exists(demo_.File().string() + ".journal"));
    hostsession::SaveOptions keep;
    keep.overwriteUnreadable = true;
    // With overwriteUnreadable the journal is dropped, and the outside file is still unchanged.
    ASSERT_TRUE(window_->SaveProject(keep));
    EXPECT_FALSE(std::filesystem::exists(demo_.File().string() + ".journal"));
    EXPECT_EQ(testsupport::ReadFile(victim), "months of work");
}

// Pictures for the documentation (scripts/screenshots.sh): the save prompt in each language.
class TaghostScreenshot : public TaghostWindow, public ::testing::WithParamInterface<const char*> {};

TEST_P(TaghostScreenshot, OfTheSavePrompt) {
    // Pictures are made only when DEVODI2_SCREENSHOT_DIR is set; otherwise the test is skipped.
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    // Qt's own texts in the parameter's language, for as long as this object lives.
    const taghost::QtTranslations language(QString::fromUtf8(GetParam()));
    OpenAndUpdate();
    auto saved = std::make_shared<bool>(false);
    // Takes the picture of the save prompt, then presses Cancel, so close() returns false.
    dialogharness::WhenMessageBox(
        [saved, name = std::string("taghost-save-prompt-") + GetParam()](QMessageBox* box) {
            *saved = dialogharness::SaveScreenshot(*box, name).has_value();
            box->button(QMessageBox::Cancel)->click();
        });
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(*saved);
}

TEST_P(TaghostScreenshot, OfTheDamagedTagDataFileWarning) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    // The library's catalogs follow DEZODUZUDU_LANG, and Qt's own texts follow QtTranslations, so
    // both parts of the picture share one language.
    dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", GetParam());
    const taghost::QtTranslations language(QString::fromUtf8(GetParam()));
    OpenAndUpdate();
    SaveWithDamagedTagData(*window_, demo_.File());
    window_.reset();
    window_ = std::make_unique<TagHostWindow>();
    window_->show();
    auto saved = std::make_shared<bool>(false);
    dialogharness::WhenMessageBox(
        [saved, name = std::string("taghost-damaged-tagdata-") + GetParam()](QMessageBox* box) {
            *saved = dialogharness::SaveScreenshot(*box, name).has_value();
            box->accept();
        });
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    EXPECT_TRUE(*saved);
    // The warning is taken first, then the window with its status-bar label.
    EXPECT_TRUE(dialogharness::SaveScreenshot(*window_, std::string("taghost-damaged-status-") + GetParam()));
}

TEST_P(TaghostScreenshot, OfTheUntrustedJournalWarning) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", GetParam());
    const taghost::QtTranslations language(QString::fromUtf8(GetParam()));
    OpenAndUpdate();
    const testsupport::TempDir outside;
    SaveWithPlantedJournal(*window_, demo_.File(), outside.Path());
    window_.reset();
    window_ = std::make_unique<TagHostWindow>();
    window_->show();
    auto saved = std::make_shared<bool>(false);
    dialogharness::WhenMessageBox(
        [saved, name = std::string("taghost-untrusted-journal-") + GetParam()](QMessageBox* box) {
            *saved = dialogharness::SaveScreenshot(*box, name).has_value();
            box->accept();
        });
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    EXPECT_TRUE(*saved);
    EXPECT_TRUE(dialogharness::SaveScreenshot(*window_,
                                              std::string("taghost-untrusted-journal-status-") + GetParam()));
}

TEST_P(TaghostScreenshot, OfTheTagChangesPane) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", GetParam());
    const taghost::QtTranslations language(QString::fromUtf8(GetParam()));
    window_ = std::make_unique<TagHostWindow>();  // its texts in the session's language
    window_->resize(980, 620);
    window_->show();
    OpenAndUpdate();
    NewPackerRevision(demo_.Dir());
    ASSERT_EQ(window_->UpdateAllTags().updated, 1);
    // A later update empties a comment: it shows first, the earlier one below it.
    EmptyBottleCountComment(demo_.Dir());
    ASSERT_EQ(window_->UpdateAllTags().updated, 1);
    EXPECT_TRUE(dialogharness::SaveScreenshot(*window_, std::string("taghost-tag-changes-") + GetParam()));
}

TEST_P(TaghostScreenshot, OfTheSaveProgress) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", GetParam());
    const taghost::QtTranslations language(QString::fromUtf8(GetParam()));
    OpenAndUpdate();
    bool saved = false;
    {
        // Built with a third argument of 0, unlike the two-argument uses above; the 300 ms timer
        // expects the dialog to be visible by then.
        taghost::SaveProgress progress(window_.get(), QString::fromStdString(demo_.File().string()), 0);
        std::atomic<bool> shot = false;
        // Takes the picture from the window's event loop while the save is still running.
        QTimer::singleShot(300, window_.get(), [&] {
            auto* dialog = window_->findChild<QProgressDialog*>();
            saved = dialog != nullptr && dialog->isVisible() &&
                    dialogharness::SaveScreenshot(*dialog, std::string("taghost-save-progress-") + GetParam())
                        .has_value();
            shot = true;
        });
        // The save function spins until the picture is taken, so the dialog is still up when it is
        // shot.
        progress.Run([&] {
            while (!shot) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        });
    }
    EXPECT_TRUE(saved);
}

// Every picture is made in English and in Korean.
INSTANTIATE_TEST_SUITE_P(Languages, TaghostScreenshot, ::testing::Values("en", "ko"));

// One language per session: with Korean chosen, Qt's own buttons speak Korean too.
TEST_F(TaghostWindow, QtsOwnButtonsFollowTheSessionLanguage) {
    const taghost::QtTranslations korean(QStringLiteral("ko"));
    // Loaded() is false when the system's Korean Qt translations are absent, and the message names
    // the package to install.
    ASSERT_TRUE(korean.Loaded()) << "Qt's Korean translations are missing (qt6-translations-l10n)";
    OpenAndUpdate();
    // Cancel keeps the window open while the box's button texts are recorded.
    BoxAnswer box(QMessageBox::Cancel);
    EXPECT_FALSE(window_->close());
    const QString texts = box.texts.join(QStringLiteral(" | "));
    // The button texts are the Korean ones for save and cancel, and the English "Save" is absent.
    EXPECT_TRUE(texts.contains(QString::fromUtf8("저장"))) << texts.toStdString();
    EXPECT_TRUE(texts.contains(QString::fromUtf8("취소"))) << texts.toStdString();
    EXPECT_FALSE(texts.contains(QStringLiteral("Save"))) << texts.toStdString();
}

}  // namespace

namespace {

// --- what the window says about files and sources ---------------------------------------------------

// A file whose first bytes show it is no tag export is named at once, whether dropped or added, and
// no list is made of it.
TEST_F(TaghostStates, AFileThatIsNoTagExportIsNamedAtOnceAndNotAdded) {
    struct NotAnExport {
        const char* file;
        std::string bytes;
        const char* said;
    };
    // Three files that are not exports: picture bytes named .CSV, a letter named .csv, and XML
    // with another root named .L5X. Each expected text says what was found.
    const NotAnExport cases[] = {
        {"picture.CSV", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), "it is a PNG image"},
        {"letter.csv", "Dear all\nThe \"tags\" are attached, as promised.\n", "not a Logix tag export"},
        {"config.L5X", "<?xml version=\"1.0\"?>\n<configuration/>", "root element <configuration>"},
    };
    for (const NotAnExport& c : cases) {
        const auto file = Write(c.file, c.bytes);
        // The row count before adding; a refused file must leave it unchanged.
        const std::size_t rows = window_->Model().Rows().size();
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        EXPECT_FALSE(window_->AddSourceFile(file)) << c.file;
        EXPECT_TRUE(box->seen) << c.file;
        EXPECT_TRUE(box->text.contains(QString::fromUtf8(c.said)))
            << c.file << ": " << box->text.toStdString();
        EXPECT_EQ(window_->Model().Rows().size(), rows) << c.file;
        // The log says the file was not added.
        EXPECT_TRUE(LogText().contains(QStringLiteral("not added"))) << c.file;
    }
}

// A dropped picture was once ignored without a word: any dropped file is answered.
TEST_F(TaghostStates, ADroppedPictureIsAnsweredNotIgnored) {
    // A picture dropped on its own must still get a message box that names it as JPEG, and no list
    // is made.
    const auto picture = Write("photo.png", std::string("\xff\xd8\xff\xe0\0\x10JFIF", 10));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(picture.string()))});
    const QPoint centre = window_->rect().center();
    QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
    QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window_.get(), &drop);
    EXPECT_TRUE(box->seen);
    EXPECT_TRUE(box->text.contains(QStringLiteral("JPEG"))) << box->text.toStdString();
    EXPECT_TRUE(window_->Model().Rows().empty());
}

// A list whose file could not be read is still "unreadable", with the reason, after the project is
// saved and opened again: not "its tags were never loaded".
TEST_F(TaghostStates, AReadingFailureSurvivesReopening) {
    const auto broken =
        Write("broken.L5X", "<?xml version=\"1.0\"?>\n<RSLogix5000Content SchemaRevision=\"1.0\"");
    ASSERT_TRUE(window_->AddSourceFile(broken));
    const std::string reason = Row(L"broken").state.reason;
    ASSERT_EQ(Row(L"broken").state.state, SourceState::unreadable) << reason;
    // Save As into the demo folder, then a new window opens that copy.
    ASSERT_TRUE(window_->SaveProjectAs(demo_.Dir() / "again.vxproj"));
    window_ = std::make_unique<TagHostWindow>();
    ASSERT_TRUE(window_->OpenProject(demo_.Dir() / "again.vxproj"));
    EXPECT_EQ(Row(L"broken").state.state, SourceState::unreadable) << Row(L"broken").state.reason;
    // The state and its exact reason come back from the saved project.
    EXPECT_EQ(Row(L"broken").state.reason, reason);
}

std::string StatusOf(TagHostWindow& window) {
    // The status bar's passing message, where the window says what helps.
    return window.statusBar()->currentMessage().toStdString();
}

// A source that goes missing is not "changed" (F5 cannot mend it): the status bar says what helps,
// and says it is back when it is.
TEST_F(TaghostWindow, AMissingSourceSaysWhatHelpsAndWhenItIsBack) {
    OpenAndUpdate();
    const auto packer = demo_.Dir() / "packer.csv";
    const auto aside = demo_.Dir() / "packer.csv.aside";
    // Moving the export aside turns row 1 missing through the watcher, which is polled for up to 5
    // s.
    std::filesystem::rename(packer, aside);
    for (int i = 0; i < 100 && States()[1] != SourceState::missing; ++i) QTest::qWait(50);
    ASSERT_EQ(States()[1], SourceState::missing);
    // A missing source points to Locate Source File or to removing the list, not to F5.
    EXPECT_EQ(StatusOf(*window_),
              "The source file of Packer is missing: locate the file (Tags > Locate Source File...), or "
              "remove the list");
    std::filesystem::rename(aside, packer);
    for (int i = 0; i < 100 && States()[1] != SourceState::current; ++i) QTest::qWait(50);
    ASSERT_EQ(States()[1], SourceState::current);
    // Once the file is back, the list is current again and the message says so.
    EXPECT_EQ(StatusOf(*window_), "The source file of Packer is back, and its tags are up to date");
    testsupport::SetModificationTime(packer, 1'000'000'000);
    for (int i = 0; i < 100 && States()[1] != SourceState::changed; ++i) QTest::qWait(50);
    // A changed time turns the list changed, and the message then points to F5.
    EXPECT_EQ(StatusOf(*window_), "The source file of Packer changed: update its tags with F5");
}

// A moved export is found again from the window: the list keeps its name, channel and route, and
// reads its tags from the new place; what is no export, or another list's file, is refused.
TEST_F(TaghostWindow, ALocatedSourceIsReadFromItsNewPlace) {
    OpenAndUpdate();
    const auto moved = demo_.Dir() / "moved";
    std::filesystem::create_directory(moved);
    // The export moves into a subfolder under a new name, so row 1 goes missing.
    std::filesystem::rename(demo_.Dir() / "packer.csv", moved / "packer_v2.csv");
    for (int i = 0; i < 100 && States()[1] != SourceState::missing; ++i) QTest::qWait(50);
    // The tag count before the move, to compare after the new place is read.
    const std::size_t tags = window_->Model().Rows()[1].tagCount;

    const auto picture = moved / "logo.csv";
    std::ofstream(picture, std::ios::binary) << std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    {
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        // LocateSource takes the row index. A picture is refused with a box naming PNG, and the
        // list stays missing.
        EXPECT_FALSE(window_->LocateSource(1, picture));
        EXPECT_TRUE(box->seen);
        EXPECT_TRUE(box->text.contains(QStringLiteral("PNG"))) << box->text.toStdString();
        EXPECT_EQ(States()[1], SourceState::missing);
    }
    // The real file is accepted: the name stays, the path is the new one, the list is current with
    // the same tag count, and the project is modified.
    ASSERT_TRUE(window_->LocateSource(1, moved / "packer_v2.csv"));
    const auto& row = window_->Model().Rows()[1];
    EXPECT_EQ(row.name, L"Packer");
    EXPECT_EQ(row.sourcePath, (moved / "packer_v2.csv").wstring());
    EXPECT_EQ(row.state.state, SourceState::current) << row.state.reason;
    EXPECT_EQ(row.tagCount, tags);
    EXPECT_TRUE(window_->IsModified());
}

TEST_F(TaghostWindow, AReadOnlyProjectCannotBeSavedIntoAndSaysWhy) {
    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    TagHostWindow second;
    auto answered = dialogharness::AnswerNextMessageBox(QMessageBox::Yes);
    // The second window opens the held project read-only after the box, which says who holds it.
    ASSERT_TRUE(second.OpenProjectAsking(demo_.File()));
    EXPECT_TRUE(answered->text.contains(QStringLiteral("is in use by"))) << answered->text.toStdString();
    QAction* save = nullptr;
    for (QAction* action : second.findChildren<QAction*>()) {
        if (action->text() == QStringLiteral("&Save Project")) save = action;
    }
    ASSERT_NE(save, nullptr);
    // In a read-only window the Save action is disabled, and a new project enables it again.
    EXPECT_FALSE(save->isEnabled()) << "nothing can be saved into it";
    second.NewProject();
    EXPECT_TRUE(save->isEnabled());
}

// The log says what happened in people's words; the message itself follows for host builders.
TEST_F(TaghostWindow, TheLogSaysWhatTheLibraryToldInWords) {
    // The log words for both library messages, in place of the bare message numbers.
    EXPECT_EQ(devodi2::SendHostMessage(window_.get(), devodi2::kHostMessageTagListsChanged, 0, 0), 0);
    EXPECT_TRUE(devodi2::ForwardHelpToHost(nullptr, devodi2::kHelpContextTagManager));
    const QString log = LogText();
    EXPECT_TRUE(log.contains(QStringLiteral("The Tag Manager changed the tag lists"))) << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Help asked for: Tag manager (shown in the Help pane)")))
        << log.toStdString();
}

// A Korean session is Korean in the window's own texts too: menus, panes and the start hint.
TEST_F(TaghostWindow, TheWindowsTextsFollowTheSessionLanguage) {
    // For each language a new window is built after the environment is set. Its menu titles, start
    // hint and log pane title must equal the catalog strings fetched with LoadLangString.
    for (const char* language : {"en", "ko"}) {
        dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", language);
        TagHostWindow window;
        QStringList menus;
        for (QAction* action : window.menuBar()->actions()) menus << action->text();
        const QStringList expected = {
            QString::fromStdWString(LoadLangString(96100)), QString::fromStdWString(LoadLangString(96107)),
            QString::fromStdWString(LoadLangString(96115)), QString::fromStdWString(LoadLangString(96117))};
        EXPECT_EQ(menus, expected) << language;
        auto* hint = window.findChild<QLabel*>(QStringLiteral("startHint"));
        ASSERT_NE(hint, nullptr);
        EXPECT_EQ(hint->text(), QString::fromStdWString(LoadLangString(96135))) << language;
        EXPECT_EQ(window.findChild<QDockWidget*>(QStringLiteral("logDock"))->windowTitle(),
                  QString::fromStdWString(LoadLangString(96121)));
    }
    // The Korean catalog's first menu string differs from "&File", so the loop above compared real
    // translations.
    dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", "ko");
    EXPECT_NE(QString::fromStdWString(LoadLangString(96100)), QStringLiteral("&File"));
}

// Pictures of the changed windows in each language, every text from the session's catalogs.
class TaghostWindowScreenshot : public TaghostStates, public ::testing::WithParamInterface<const char*> {
protected:
    // The base fixture's window is dropped, so each test builds its own once the language is set.
    void SetUp() override {
        TaghostStates::SetUp();
        window_.reset();  // made again below, in the session's language
    }
};

TEST_P(TaghostWindowScreenshot, OfTheChangedWindows) {
    if (std::getenv("DEVODI2_SCREENSHOT_DIR") == nullptr) GTEST_SKIP() << "DEVODI2_SCREENSHOT_DIR is not set";
    const std::string suffix = std::string("-") + GetParam();
    dialogharness::ScopedEnv catalogs("DEZODUZUDU_LANG", GetParam());
    const taghost::QtTranslations language(QString::fromUtf8(GetParam()));
    window_ = std::make_unique<TagHostWindow>();
    window_->resize(980, 620);
    window_->show();
    // The empty window as it starts.
    EXPECT_TRUE(dialogharness::SaveScreenshot(*window_, "taghost-start" + suffix));

    const auto picture = Write("picture.CSV", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
    auto saved = std::make_shared<bool>(false);
    // The box for a picture named .CSV is shot and then accepted.
    dialogharness::WhenMessageBox([saved, name = "taghost-not-an-export" + suffix](QMessageBox* box) {
        *saved = dialogharness::SaveScreenshot(*box, name).has_value();
        box->accept();
    });
    EXPECT_FALSE(window_->AddSourceFile(picture));
    EXPECT_TRUE(*saved);

    ASSERT_TRUE(window_->OpenProject(demo_.File()));
    ASSERT_EQ(window_->UpdateAllTags().updated, 2);
    // Moves packer.csv aside and waits for row 1 to turn missing before the picture is taken.
    std::filesystem::rename(demo_.Dir() / "packer.csv", demo_.Dir() / "packer.aside");
    for (int i = 0; i < 100 && window_->Model().Rows()[1].state.state != SourceState::missing; ++i)
        QTest::qWait(50);
    EXPECT_TRUE(dialogharness::SaveScreenshot(*window_, "taghost-missing-source" + suffix));

    *saved = false;
    // The save prompt is shot and cancelled, so the window stays open.
    dialogharness::WhenMessageBox([saved, name = "taghost-save-prompt-words" + suffix](QMessageBox* box) {
        *saved = dialogharness::SaveScreenshot(*box, name).has_value();
        box->button(QMessageBox::Cancel)->click();
    });
    EXPECT_FALSE(window_->close());
    EXPECT_TRUE(*saved);

    TagHostWindow second;
    *saved = false;
    // The in-use question from a second window is shot, and answered No.
    dialogharness::WhenMessageBox([saved, name = "taghost-in-use" + suffix](QMessageBox* box) {
        *saved = dialogharness::SaveScreenshot(*box, name).has_value();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_FALSE(second.OpenProjectAsking(demo_.File()));
    EXPECT_TRUE(*saved);

    taghost::TagPickerState state;
    // The tag picker, opened with a fresh state.
    taghost::TagPickerDialog picker(state, window_.get(), window_.get());
    picker.show();
    EXPECT_TRUE(dialogharness::SaveScreenshot(picker, "taghost-pick-a-tag" + suffix));
    window_->setWindowModified(false);
}

// Every window picture is made in English and in Korean.
INSTANTIATE_TEST_SUITE_P(Languages, TaghostWindowScreenshot, ::testing::Values("en", "ko"));

}  // namespace
