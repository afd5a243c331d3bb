// The import dialog on its own, on a working copy, as a user drives it.

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>

#include "dialogbase/langtext.h"
#include "dialogfixture.h"
#include "manager/csvimportdlg.h"
#include "manager/pathtooltip.h"
#include "platform/voredo/voredo.h"
#include "platform/vxcore/routedialog/routedialog.h"

namespace {

using dialogharness::AnswerNextMessageBox;
using dialogharness::ById;
using dialogharness::Click;
using dialogharness::ReplaceText;
using Message = dialogharness::RecordingHostWindow::Message;

using namespace devodi2::csvimport_ids;

// GetPlcCaption writes the caption for a PLC type into the string. The tests compare the dialog's
// label with this result rather than with fixed text, so the expected caption follows the session
// language.
QString Caption(int plcType) {
    std::wstring caption;
    GetPlcCaption(plcType, &caption);
    return QString::fromStdWString(caption);
}

class ImportDialog : public tagmanagertest::TagManagerDialogFixture {
protected:
    // Every test starts with one list in the working copy. It reads the real file existing.csv, is
    // named existing, has no pending load and holds one tag. The duplicate and change-mode tests
    // collide with this list.
    void SetUp() override {
        TagManagerDialogFixture::SetUp();
        existing = dir.Write("existing.csv", "x").wstring();
        copy.AddTagList(1, L"", existing);
        copy.Lists()[0].name = L"existing";
        copy.Lists()[0].pendingLoad = 0;
        copy.Lists()[0].tags.push_back({L"Motor", 151, {}, L""});
    }

    // An import dialog shown on the working copy.
    std::unique_ptr<devodi2::CCsvImportDlg> Open(int editIndex = -1) {
        // An editIndex of -1 opens the dialog to add a list; any other index opens the list at
        // that position for change. The help context follows the mode: 14 to add and 15 to change,
        // which ImportHelp checks. Waiting for activation makes the focus changes and key clicks
        // in the tests land in the dialog.
        auto dialog = std::make_unique<devodi2::CCsvImportDlg>(copy, editIndex, nullptr);
        dialog->SetHelpContext(editIndex == -1 ? 14 : 15);
        dialog->show();
        tagmanagertest::WaitUntilActive(dialog.get());
        return dialog;
    }

    devodi2::TagListInfoTable copy;
    std::wstring existing;
};

TEST_F(ImportDialog, OpensWithTextsChannelsCaptionAndDefaultSegment) {
    auto dialog = Open();
    EXPECT_EQ(dialog->windowTitle(), devodi2::LangText(51118081));
    // Pairs each static label id with the text id that label must show in the session language.
    const std::pair<int, int> labels[] = {
        {21584, 51118082}, {21585, 51118083}, {21586, 51118085}, {21587, 51118086}};
    for (const auto& [id, message] : labels)
        EXPECT_EQ(ById<QLabel>(dialog.get(), id)->text(), devodi2::LangText(message));
    EXPECT_EQ(ById<QPushButton>(dialog.get(), id_route)->text(), devodi2::LangText(51118084));
    EXPECT_EQ(ById<QPushButton>(dialog.get(), id_browse)->text(), devodi2::LangText(51118087));
    EXPECT_EQ(ById<QPushButton>(dialog.get(), id_ok)->text(), devodi2::LangText(393217000));
    EXPECT_EQ(ById<QPushButton>(dialog.get(), id_cancel)->text(), devodi2::LangText(393217001));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize()) << "the dialog cannot be resized";

    // Channels 1 and 3 speak Logix tags; channel 2 is a Modbus PLC, channel 4 has none.
    auto* channel = ById<QComboBox>(dialog.get(), id_channel);
    // The item text is the channel number, and the item data is the channel as an int. So index 1
    // stands for channel 3, which later tests select.
    ASSERT_EQ(channel->count(), 2);
    EXPECT_EQ(channel->itemText(0), QStringLiteral("1"));
    EXPECT_EQ(channel->itemData(1).toInt(), 3);
    EXPECT_EQ(channel->currentIndex(), 0);
    auto* caption = ById<QLabel>(dialog.get(), id_plc_caption);
    // The caption follows the selected channel: the ethernet caption for channel 1, and the serial
    // one after switching to channel 3.
    EXPECT_EQ(caption->text(), Caption(vxcore::plctype_logix_ethernet));
    channel->setCurrentIndex(1);
    EXPECT_EQ(caption->text(), Caption(vxcore::plctype_logix_serial));

    // A new list gets the segment 0-FF, and the name field takes at most 32 characters. OK starts
    // disabled while name and path are empty.
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_segment)->text(), QStringLiteral("0-FF"));
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_name)->maxLength(), 32);
    EXPECT_FALSE(ById<QLineEdit>(dialog.get(), id_name)->isReadOnly());
    EXPECT_FALSE(ById<QPushButton>(dialog.get(), id_ok)->isEnabled());
}

TEST_F(ImportDialog, PlcCaptionsSpeakTheSessionLanguage) {
    // In a Korean session, channel 1's caption is text 97002 and channel 3's is the Korean serial
    // caption. An unknown PLC type returns 0 and a caption that names the type number.
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", "ko");
    auto dialog = Open();
    auto* caption = ById<QLabel>(dialog.get(), id_plc_caption);
    EXPECT_EQ(caption->text(), devodi2::LangText(97002));
    ById<QComboBox>(dialog.get(), id_channel)->setCurrentIndex(1);  // channel 3, Logix serial
    EXPECT_EQ(caption->text(), QStringLiteral("Allen-Bradley Logix (DF1 직렬)"));
    std::wstring unknown;
    EXPECT_EQ(GetPlcCaption(57, &unknown), 0);
    EXPECT_EQ(unknown, L"알 수 없는 PLC (형식 57)");
}

TEST_F(ImportDialog, WithoutProjectOffersAQuestionMarkAndRejectsEverySegment) {
    // With no core project there are no channels to list. A single '?' item with data 1 is
    // offered, and the caption and segment are empty. OK with any route shows message 93922 and
    // leaves the dialog open.
    devodi2::SetCoreProject(nullptr);
    auto dialog = Open();
    auto* channel = ById<QComboBox>(dialog.get(), id_channel);
    ASSERT_EQ(channel->count(), 1);
    EXPECT_EQ(channel->itemText(0), QStringLiteral("?"));
    EXPECT_EQ(channel->itemData(0).toInt(), 1);
    EXPECT_TRUE(ById<QLabel>(dialog.get(), id_plc_caption)->text().isEmpty());
    EXPECT_TRUE(ById<QLineEdit>(dialog.get(), id_segment)->text().isEmpty());

    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QStringLiteral("0-FF"));
    auto box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_EQ(box->text, devodi2::LangText(93922));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ImportDialog, OkNeedsANameAndAnExistingAbsoluteFile) {
    auto dialog = Open();
    auto* ok = ById<QPushButton>(dialog.get(), id_ok);
    auto* path = ById<QLineEdit>(dialog.get(), id_path);
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    // Three paths must each keep OK disabled: a relative name, a folder and an absolute file that
    // does not exist. Only the existing absolute file enables OK, and clearing the name disables
    // it again.
    const QString rejected[] = {QStringLiteral("existing.csv"), QString::fromStdWString(dir.Path().wstring()),
                                QString::fromStdWString((dir.Path() / "none.csv").wstring())};
    for (const QString& text : rejected) {
        ReplaceText(path, text);
        EXPECT_FALSE(ok->isEnabled()) << text.toStdString();
    }
    ReplaceText(path, QString::fromStdWString(existing));
    EXPECT_TRUE(ok->isEnabled());
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QString());
    EXPECT_FALSE(ok->isEnabled());
}

struct HintLineCase {
    const char* title;
    const char* language;
    const char* name;
    const char* path;  // FILE: an existing file, FOLDER: the test's folder, MISSING: a file that is not there
    const char* segment;
    bool okEnabled;
    int message;  // the hint's text; 0: none
};

class ImportHintLine : public ImportDialog, public ::testing::WithParamInterface<HintLineCase> {
protected:
    // Maps the path keywords to real paths under the fixture folder. Any other text, such as a
    // relative name, is used as typed.
    QString PathText(const std::string& kind) const {
        if (kind == "FILE") return QString::fromStdWString(existing);
        if (kind == "FOLDER") return QString::fromStdWString(dir.Path().wstring());
        if (kind == "MISSING") return QString::fromStdWString((dir.Path() / "none.csv").wstring());
        return QString::fromStdString(kind);
    }
};

TEST_P(ImportHintLine, SaysWhatStandsInTheWayAsTheUserTypes) {
    const auto& c = GetParam();
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", c.language);
    auto dialog = Open();
    auto* hint = dialog->findChild<QLabel*>(QStringLiteral("importHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), devodi2::LangText(97011)) << "opening: choose the source file";
    // The size is taken before any typing, so the test can show the hint never resizes the dialog.
    const QSize size = dialog->size();

    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QString::fromUtf8(c.segment));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QString::fromUtf8(c.name));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), PathText(c.path));
    // Path and name problems disable OK. Segment problems leave OK enabled and are only named in
    // the hint; pressing OK then refuses them.
    EXPECT_EQ(ById<QPushButton>(dialog.get(), id_ok)->isEnabled(), c.okEnabled);
    EXPECT_EQ(hint->text(), c.message != 0 ? devodi2::LangText(c.message) : QString());
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(dialog->size(), size) << "the dialog keeps its size whatever the hint says";
}

// A path problem is named even when the segment is valid. Segments 2-x and empty still leave OK
// enabled but get their own hints. A name, a real file and a valid route leave the hint empty in
// both languages.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportHintLine,
    ::testing::Values(HintLineCase{"relative_en", "en", "n", "existing.csv", "0-FF", false, 97012},
                      HintLineCase{"relative_ko", "ko", "n", "existing.csv", "0-FF", false, 97012},
                      HintLineCase{"folder_en", "en", "n", "FOLDER", "0-FF", false, 97014},
                      HintLineCase{"folder_ko", "ko", "n", "FOLDER", "0-FF", false, 97014},
                      HintLineCase{"missing_en", "en", "n", "MISSING", "0-FF", false, 97013},
                      HintLineCase{"missing_ko", "ko", "n", "MISSING", "0-FF", false, 97013},
                      HintLineCase{"no_name_en", "en", "", "FILE", "0-FF", false, 97015},
                      HintLineCase{"bad_segment_en", "en", "n", "FILE", "2-x", true, 97019},
                      HintLineCase{"bad_segment_ko", "ko", "n", "FILE", "2-x", true, 97019},
                      HintLineCase{"empty_segment_en", "en", "n", "FILE", "", true, 97016},
                      HintLineCase{"ready_en", "en", "n", "FILE", "2-5", true, 0},
                      HintLineCase{"ready_ko", "ko", "n", "FILE", "0-FF", true, 0}),
    [](const auto& param) { return std::string(param.param.title); });

TEST_F(ImportDialog, HintFollowsTheChannel) {
    auto dialog = Open();
    auto* hint = dialog->findChild<QLabel*>(QStringLiteral("importHint"));
    ASSERT_NE(hint, nullptr);
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    // 0-5/G is accepted for channel 1. On channel 3 the same text gives hint 97020, and pressing
    // OK refuses it with 93922.
    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QStringLiteral("0-5/G"));
    EXPECT_TRUE(hint->text().isEmpty()) << "channel 1's PLC takes a gateway route";
    ById<QComboBox>(dialog.get(), id_channel)->setCurrentIndex(1);  // channel 3, Logix serial
    EXPECT_EQ(hint->text(), devodi2::LangText(97020));
    // What the hint announced is what OK then says.
    auto box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_EQ(box->text, devodi2::LangText(93922));
}

TEST_F(ImportDialog, DefaultNameWhenThePathLosesTheFocus) {
    auto dialog = Open();
    // A forty-character base name: the default name keeps its first 32 characters, the name
    // field's limit.
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    const auto source = dir.Write(forty + ".L5X", "x").wstring();
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(source));
    auto* name = ById<QLineEdit>(dialog.get(), id_name);
    EXPECT_TRUE(name->text().isEmpty()) << "only when the path edit loses the focus";
    // Moving the focus to the segment makes the path field lose it. That fills the name, and with
    // it OK becomes enabled.
    ById<QLineEdit>(dialog.get(), id_segment)->setFocus();
    EXPECT_EQ(name->text(), QString::fromStdString(forty.substr(0, 32)));
    EXPECT_TRUE(ById<QPushButton>(dialog.get(), id_ok)->isEnabled());

    // A name the user typed stays.
    ReplaceText(name, QStringLiteral("Mine"));
    // The path changes again while a typed name is present; when the focus leaves the path, that
    // name is not replaced.
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    ById<QLineEdit>(dialog.get(), id_segment)->setFocus();
    EXPECT_EQ(name->text(), QStringLiteral("Mine"));
}

TEST_F(ImportDialog, BrowseFillsPathAndName) {
    const auto source = dir.Write("Line_3_Main.L5X", "x").wstring();
    auto dialog = Open();
    // The lambda runs once a QFileDialog opens. It checks that the file dialog has no parent,
    // selects the written file and accepts, so the Browse click returns with that choice.
    auto picked = tagmanagertest::WhenOpens<QFileDialog>([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(files, nullptr);
        tagmanagertest::CloseOnExit guard(files);
        EXPECT_EQ(files->parentWidget(), nullptr);
        files->setDirectory(QString::fromStdWString(dir.Path().wstring()));
        files->selectFile(QString::fromStdWString(source));
        static_cast<QDialog*>(files)->accept();  // QFileDialog's own accept checks the selection
    });
    Click(ById<QPushButton>(dialog.get(), id_browse));
    EXPECT_TRUE(*picked);
    // The chosen path fills the path field, and its base name without the extension becomes the
    // name. The path tooltip turns on.
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_path)->text(), QString::fromStdWString(source));
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_name)->text(), QStringLiteral("Line_3_Main"));
    EXPECT_TRUE(dialog->PathTip().IsActive());
}

TEST_F(ImportDialog, EnterOnAFocusedButtonPressesThatButtonNotOk) {
    auto dialog = Open();
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    ById<QLineEdit>(dialog.get(), id_segment)->setFocus();  // the name follows the path
    ASSERT_TRUE(ById<QPushButton>(dialog.get(), id_ok)->isEnabled());
    auto* browse = ById<QPushButton>(dialog.get(), id_browse);
    browse->setFocus();
    ASSERT_EQ(dialog->focusWidget(), browse);
    auto browsed = tagmanagertest::WhenOpens<QFileDialog>([&](QWidget* widget) {
        auto* files = qobject_cast<QFileDialog*>(widget);
        ASSERT_NE(files, nullptr);
        tagmanagertest::CloseOnExit guard(files);
        files->reject();
    });
    // Return on the focused Browse button activates Browse. The file dialog opens and is rejected,
    // and the import dialog stays open with result 0, although OK is enabled.
    QTest::keyClick(browse, Qt::Key_Return);
    EXPECT_TRUE(*browsed) << "Enter on Browse... opens the file dialog";
    EXPECT_TRUE(dialog->isVisible()) << "and does not confirm the dialog";
    EXPECT_EQ(dialog->result(), 0);
}

TEST_F(ImportDialog, PathTooltipFollowsThePath) {
    auto dialog = Open();
    EXPECT_FALSE(dialog->PathTip().IsActive());
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    // The tooltip is active only while the path field holds text, and it shows exactly that text.
    EXPECT_TRUE(dialog->PathTip().IsActive());
    EXPECT_EQ(dialog->PathTip().Path(), QString::fromStdWString(existing));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString());
    EXPECT_FALSE(dialog->PathTip().IsActive());
}

TEST(PathToolTipWrap, LinesStayWithin500PixelsAndBreakAfterSeparators) {
    dialogharness::App();
    const QFontMetrics metrics(QApplication::font());
    QString path;
    // Thirty parts of the form /folderN make a path far wider than 500 pixels in the application
    // font, so it must wrap.
    for (int i = 0; i < 30; ++i) path += QStringLiteral("/folder%1").arg(i);
    const QString wrapped = devodi2::PathToolTip::WrapToWidth(path, metrics, 500);
    // Wrapping only inserts line breaks: removing them gives back the original path.
    EXPECT_EQ(QString(wrapped).remove(QLatin1Char('\n')), path);
    const QStringList lines = wrapped.split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    for (const QString& line : lines) {
        EXPECT_LE(metrics.horizontalAdvance(line), 500);
        // Every line but the last ends at a separator, and no line is wider than the limit. A
        // short path comes back unchanged.
        if (&line != &lines.back()) {
            EXPECT_TRUE(line.endsWith(QLatin1Char('/'))) << line.toStdString();
        }
    }
    EXPECT_EQ(devodi2::PathToolTip::WrapToWidth(QStringLiteral("/a/b.csv"), metrics, 500), "/a/b.csv");
}

TEST_F(ImportDialog, AddsANamedListPendingLoad) {
    auto dialog = Open();
    const auto source = dir.Write("added.L5K", "x").wstring();
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("Added"));
    // Index 1 selects channel 3. The new L5K file gives an identity that does not collide with the
    // existing list.
    ById<QComboBox>(dialog.get(), id_channel)->setCurrentIndex(1);
    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QStringLiteral("2-5"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(source));
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    // The new list is appended at index 1 with the typed name, channel, segment and path, and with
    // pendingLoad set to 1.
    EXPECT_EQ(dialog->CommittedIndex(), 1);
    ASSERT_EQ(copy.Count(), 2u);
    const auto& added = copy.Lists()[1];
    EXPECT_EQ(added.name, L"Added");
    EXPECT_EQ(added.channel, 3);
    EXPECT_EQ(added.segment, L"2-5");
    EXPECT_EQ(added.sourcePath, source);
    EXPECT_EQ(added.pendingLoad, 1);
}

struct RejectionCase {
    const char* title;
    const char* segment;
    int message;
    int focusId;
    const char* segmentAfter;
};

class ImportRejection : public ImportDialog, public ::testing::WithParamInterface<RejectionCase> {};

TEST_P(ImportRejection, ShowsTheMessageAndStaysOpen) {
    const auto& c = GetParam();
    auto dialog = Open();
    // A copy of the table taken before OK lets the test show that a rejection changes nothing in
    // it.
    const auto before = copy;
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QString::fromUtf8(c.segment));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    auto box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_TRUE(box->seen);
    EXPECT_EQ(box->text, devodi2::LangText(c.message));
    EXPECT_EQ(box->icon, QMessageBox::Information);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(copy, before);
    // After a refused segment, the field shows 0-FF again and is focused with all its text
    // selected. The duplicate case sets focusId to 0, so no focus is checked for it.
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_segment)->text(), QString::fromUtf8(c.segmentAfter));
    if (c.focusId != 0) {
        auto* focused = ById<QLineEdit>(dialog.get(), c.focusId);
        EXPECT_EQ(dialog->focusWidget(), focused);
        EXPECT_EQ(focused->selectedText(), focused->text());
    }
}

// Segment 0-FF with existing.csv matches the list made in SetUp, so that case is refused as a
// duplicate with 94036.
INSTANTIATE_TEST_SUITE_P(Cases, ImportRejection,
                         ::testing::Values(
                             // An empty segment is refused even though the channel has a default route.
                             RejectionCase{"empty_segment", "", 93922, id_segment, "0-FF"},
                             RejectionCase{"not_a_route", "2-x", 93922, id_segment, "0-FF"},
                             RejectionCase{"duplicate_identity", "0-FF", 94036, 0, "0-FF"}),
                         [](const auto& param) { return std::string(param.param.title); });

TEST_F(ImportDialog, ADuplicateNamesTheListThatAlreadyReadsTheFile) {
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", "ko");
    auto dialog = Open();
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    // The shared pointers carry what the callback reads from the message box back to the test
    // after the click.
    auto detail = std::make_shared<QString>();
    auto text = std::make_shared<QString>();
    auto title = std::make_shared<QString>();
    auto shown = dialogharness::WhenMessageBox([detail, text, title](QMessageBox* box) {
        *text = box->text();
        *detail = box->informativeText();
        *title = box->windowTitle();
        box->accept();
    });
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_TRUE(*shown);
    // The box's title is the dialog's own Korean caption. Its detail is text 97022 filled with
    // existing, 1 and 0-FF.
    EXPECT_EQ(*title, QStringLiteral("태그 목록 추가")) << "the dialog's caption, in the session's language";
    EXPECT_EQ(*text, devodi2::LangText(94036));
    EXPECT_EQ(*detail, devodi2::LangText(97022).arg("existing", "1", "0-FF"));
    EXPECT_TRUE(detail->startsWith(QStringLiteral("다른 태그 목록"))) << detail->toStdString();
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ImportDialog, FlaggedRouteIsRefusedWhereThePlcTakesNone) {
    auto dialog = Open();
    // Channel 3 takes no gateway route, so a segment flagged /G is refused on OK with 93922.
    ById<QComboBox>(dialog.get(), id_channel)->setCurrentIndex(1);  // channel 3, Logix serial
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QStringLiteral("0-5/G"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    auto box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_EQ(box->text, devodi2::LangText(93922));
    EXPECT_TRUE(dialog->isVisible());
}

TEST_F(ImportDialog, FileRemovedAfterOkWasEnabled) {
    auto dialog = Open();
    const auto vanishing = dir.Write("vanishing.csv", "x").wstring();
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(vanishing));
    auto* ok = ById<QPushButton>(dialog.get(), id_ok);
    // The user moves on to the name (the path is checked as it loses the focus), then the file goes.
    ById<QLineEdit>(dialog.get(), id_name)->setFocus();
    ASSERT_TRUE(ok->isEnabled());
    // The file is removed only after OK was enabled, so just the check made when OK is pressed can
    // catch it. The result is message 94035, OK disabled, the path focused and selected, and no
    // list added.
    std::filesystem::remove(vanishing);
    auto box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(ok);
    EXPECT_EQ(box->text, devodi2::LangText(94035));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_FALSE(ok->isEnabled());
    auto* path = ById<QLineEdit>(dialog.get(), id_path);
    EXPECT_EQ(dialog->focusWidget(), path);
    EXPECT_EQ(path->selectedText(), path->text());
    EXPECT_EQ(copy.Count(), 1u);
}

TEST_F(ImportDialog, ChangeModeShowsTheListWithAFixedName) {
    // Change mode on list 0: the title becomes 94026 and the name is read-only. Channel, caption,
    // segment and path all come from the stored record.
    copy.Lists()[0].channel = 3;
    copy.Lists()[0].segment = L"4-7";
    auto dialog = Open(0);
    EXPECT_EQ(dialog->windowTitle(), devodi2::LangText(94026));
    auto* name = ById<QLineEdit>(dialog.get(), id_name);
    EXPECT_EQ(name->text(), QStringLiteral("existing"));
    EXPECT_TRUE(name->isReadOnly());
    EXPECT_EQ(ById<QComboBox>(dialog.get(), id_channel)->currentData().toInt(), 3);
    EXPECT_EQ(ById<QLabel>(dialog.get(), id_plc_caption)->text(), Caption(vxcore::plctype_logix_serial));
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_segment)->text(), QStringLiteral("4-7"));
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_path)->text(), QString::fromStdWString(existing));
    EXPECT_TRUE(ById<QPushButton>(dialog.get(), id_ok)->isEnabled());

    // Unchanged identity: the same record, its tags kept.
    Click(ById<QPushButton>(dialog.get(), id_ok));
    // CommittedIndex points at the edited record rather than a new one, and its tag is kept.
    EXPECT_EQ(dialog->CommittedIndex(), 0);
    ASSERT_EQ(copy.Count(), 1u);
    EXPECT_EQ(copy.Lists()[0].tags.size(), 1u);
}

TEST_F(ImportDialog, ChangingIntoAnotherListsIdentityIsRefused) {
    const auto other = dir.Write("other.csv", "x").wstring();
    // AddTagList returns the new list's index, which is used here to name the second list other.
    copy.TagListAt(static_cast<std::size_t>(copy.AddTagList(1, L"", other)))->name = L"other";
    auto dialog = Open(1);
    // Pointing list 1 at existing.csv makes its identity match list 0. OK is refused with 94036
    // and the copy stays as it was.
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path), QString::fromStdWString(existing));
    const auto before = copy;
    auto box = AnswerNextMessageBox(QMessageBox::Ok);
    Click(ById<QPushButton>(dialog.get(), id_ok));
    EXPECT_EQ(box->text, devodi2::LangText(94036));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(copy, before);
}

TEST_F(ImportDialog, RouteButtonPutsTheConfirmedRouteIntoTheSegment) {
    // Installs the real route dialog as the route editor. The editor is reset at the end, so later
    // tests do not inherit it.
    vxcore::InstallRouteDialog();
    auto dialog = Open();
    auto* segment = ById<QLineEdit>(dialog.get(), id_segment);
    ReplaceText(segment, QStringLiteral("2-FF"));
    auto edited = tagmanagertest::WhenOpens<vxcore::RouteDialog>([](QWidget* widget) {
        tagmanagertest::CloseOnExit guard(widget);
        auto* route = qobject_cast<vxcore::RouteDialog*>(widget);
        ASSERT_NE(route, nullptr);
        // The route dialog opens on the segment's text. Unticking the default station and choosing
        // station 5 turns 2-FF into 2-5, which the segment takes on accept.
        EXPECT_EQ(route->RouteText(), QStringLiteral("2-FF")) << "opens on the segment's route";
        route->findChild<QCheckBox*>("defaultStation")->setChecked(false);
        route->findChild<QSpinBox*>("station")->setValue(5);
        EXPECT_EQ(route->findChild<QLabel*>("routeText")->text(), QStringLiteral("2-5"));
        route->accept();
    });
    Click(ById<QPushButton>(dialog.get(), id_route));
    EXPECT_TRUE(*edited);
    EXPECT_EQ(segment->text(), QStringLiteral("2-5"));

    // Cancelled: the segment stays.
    auto cancelled = tagmanagertest::WhenOpens<vxcore::RouteDialog>(
        [](QWidget* widget) { static_cast<QDialog*>(widget)->reject(); });
    Click(ById<QPushButton>(dialog.get(), id_route));
    EXPECT_TRUE(*cancelled);
    EXPECT_EQ(segment->text(), QStringLiteral("2-5"));
    vxcore::SetRouteEditor(nullptr);
}

TEST_F(ImportDialog, RouteButtonIgnoresASegmentThatIsNoRoute) {
    int opened = 0;
    // A counting editor that records any call. A segment that does not parse as a route must never
    // reach it, and the segment text must stay.
    vxcore::SetRouteEditor([&](const vxcore::VxPlcIF&, int, vxcore::RouteAddress&) {
        ++opened;
        return 0;
    });
    auto dialog = Open();
    ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QStringLiteral("nonsense"));
    Click(ById<QPushButton>(dialog.get(), id_route));
    EXPECT_EQ(opened, 0);
    EXPECT_EQ(ById<QLineEdit>(dialog.get(), id_segment)->text(), QStringLiteral("nonsense"));
    vxcore::SetRouteEditor(nullptr);
}

struct HelpCase {
    int editIndex;
    int context;
};

class ImportHelp : public ImportDialog, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(ImportHelp, F1AsksTheHostWithTheCallersContext) {
    host.answer = 1;
    auto dialog = Open(GetParam().editIndex);
    // F1 on the dialog sends the host a help request ending with the context Open gave: 14 when
    // adding, 15 when changing.
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(host.messages, (std::vector<Message>{{1430, 83, GetParam().context}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, ImportHelp, ::testing::Values(HelpCase{-1, 14}, HelpCase{0, 15}));

}  // namespace

namespace {

// A file that its first bytes show is no tag export is named in the hint as soon as its path is
// typed, in the session's language; a real export is not.
TEST_F(ImportDialog, HintSaysAtOnceWhatIsNoTagExport) {
    // Each case writes a file with the given leading bytes. Message 0 marks the case that must
    // leave the hint empty; every other case expects its own hint.
    struct SniffedCase {
        const char* file;
        std::string bytes;
        int message;
    };
    const SniffedCase cases[] = {
        {"picture.CSV", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), 97030},
        {"book.csv", std::string("PK\x03\x04\x14\0\x06\0\x08\0\0\0!\0[Content_Types].xml", 33), 97032},
        {"letter.csv", "Dear all\nThe tags follow.\n", 97037},
        {"config.L5X", "<?xml version=\"1.0\"?><configuration/>", 97036},
        {"Tags.csv", "remark,\"CSV-Import-Export\"\n0.3\nTYPE,SCOPE,NAME,DESCRIPTION,DATATYPE\n", 0},
    };
    // Every file is tried in both languages, each with a fresh dialog, so a hint from an earlier
    // case cannot carry over.
    for (const char* language : {"en", "ko"}) {
        dialogharness::ScopedEnv session("DEZODUZUDU_LANG", language);
        for (const SniffedCase& c : cases) {
            auto dialog = Open();
            auto* hint = dialog->findChild<QLabel*>(QStringLiteral("importHint"));
            ASSERT_NE(hint, nullptr);
            ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("n"));
            ReplaceText(ById<QLineEdit>(dialog.get(), id_segment), QStringLiteral("0-FF"));
            // The hint is read right after the path is typed, with no focus change, so the file is
            // judged as the text changes.
            ReplaceText(ById<QLineEdit>(dialog.get(), id_path),
                        QString::fromStdWString(dir.Write(c.file, c.bytes).wstring()));
            EXPECT_EQ(hint->text(), c.message != 0 ? devodi2::LangText(c.message) : QString())
                << language << " " << c.file;
        }
    }
}

// A default name cut from a longer file name is said, until the user gives the list a name.
TEST_F(ImportDialog, HintSaysWhenTheDefaultNameWasCut) {
    auto dialog = Open();
    auto* hint = dialog->findChild<QLabel*>(QStringLiteral("importHint"));
    ASSERT_NE(hint, nullptr);
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
    ReplaceText(ById<QLineEdit>(dialog.get(), id_path),
                QString::fromStdWString(dir.Write(forty + ".L5X", "x").wstring()));
    // Leaving the path fills the default name cut to 32 characters, and hint 97038 says so. A name
    // typed by the user clears that hint.
    ById<QLineEdit>(dialog.get(), id_segment)->setFocus();
    EXPECT_EQ(hint->text(), devodi2::LangText(97038));
    ReplaceText(ById<QLineEdit>(dialog.get(), id_name), QStringLiteral("Line 3"));
    EXPECT_EQ(hint->text(), QString());
}

}  // namespace
