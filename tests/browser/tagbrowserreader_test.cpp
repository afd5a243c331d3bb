// The tag browser as a reader uses it: an empty grid says why, typing jumps to a tag, Ctrl+F and the
// mnemonics reach their fields, the caption stays the dialog's own without one of the caller's, and
// the placement is kept for the next session.

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "browser/taglistgrid.h"
#include "browserfixture.h"
#include "dialogbase/langtext.h"
#include "registry/taginfo.h"
#include "registry/taglistinfotable.h"
#include "support/testsupport.h"

namespace {

using browsertest::GridOf;
using browsertest::RowNamed;
using browsertest::SelectRow;
using devodi2::CTagListDlg;
using devodi2::LangText;
using dialogharness::ById;
using namespace devodi2::tagbrowser_ids;

// Every test here goes through the fixture's Run, which takes a channel, a data type, a previous
// choice and a check that runs on the open dialog; this class adds no state of its own.
class TagBrowserReader : public browsertest::TagBrowserFixture {};

// A list of channel 3 with no tags and the given source, its tags never read.
void AddEmptyList(const std::wstring& source) {
    // The list is appended at the end of the table, so the cases that use it pick the tree's first
    // row on channel 3 to reach it.
    devodi2::TagListInfo list;
    list.name = L"Empty";
    list.channel = 3;
    list.segment = L"1-1";
    // Only the source path tells the two cases that call this apart: one names a file that is
    // never written, the other a file whose text is not an export.
    list.sourcePath = source;
    devodi2::GetTagListInfoTable().Append(list);
}

// One parameter row. It holds the channel and data type the browser opens with, whether the tree's
// first list is then chosen, and a hook that edits the table before opening and returns the
// expected empty-grid text.
struct EmptyGridCase {
    const char* name;
    int channel;
    ZozUdez2DataType type;
    bool chooseFirstList;  // the user picks the tree's first list
    // Prepares the table; returns the text the grid must show.
    std::function<QString(const testsupport::TempDir&)> prepare;
};

// Each EmptyGridCase runs through the same test body, and the naming lambda below turns the case's
// name into the test's suffix.
class EmptyGrid : public TagBrowserReader, public ::testing::WithParamInterface<EmptyGridCase> {};

TEST_P(EmptyGrid, SaysWhyNoTagIsShown) {
    // The temporary folder lives for the whole test, so a file the hook writes or names stays
    // there until the dialog has looked at it.
    const testsupport::TempDir dir;
    // prepare runs before Run, so any table change it makes is what the dialog reads when it
    // opens.
    const QString expected = GetParam().prepare(dir);
    // An empty previous choice ({}) means no selection is restored, so the grid's state comes only
    // from the channel, the type and the tree.
    Run(GetParam().channel, GetParam().type, {}, [&](CTagListDlg& dialog) {
        if (GetParam().chooseFirstList) {
            auto* tree = ById<QAbstractItemView>(&dialog, id_tree);
            // Making row 0 of the tree current picks its first list, as a user's click would.
            tree->setCurrentIndex(tree->model()->index(0, 0));
        }
        gridctl::GridControl* grid = GridOf(&dialog);
        // A row count of one is the heading row alone: no tag row was filled.
        EXPECT_EQ(grid->GetRowCount(), 1);
        // The reason is carried by the grid's empty text, and each case expects a different
        // catalog string.
        EXPECT_EQ(grid->EmptyText(), expected);
    });
}

// Each case names its expected text by catalog number; texts with placeholders get their values
// through arg, in order.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyGrid,
    ::testing::Values(EmptyGridCase{"no_list_on_the_channel", 4, zozudez2_bit, false,
                                    [](auto&) { return LangText(98002); }},
                      // Channel 2's only list is not list 0, so nothing is chosen at first.
                      EmptyGridCase{"nothing_chosen_yet", 2, zozudez2_bit, false,
                                    [](auto&) { return LangText(98001); }},
                      EmptyGridCase{"no_tag_of_the_type", 1, zozudez2_string, false,
                                    [](auto&) {
                                        // Packer (list 2) holds a DINT and an INT; Line 3 is list 0: type 9
                                        // shows its INTs.
                                        devodi2::GetTagListInfoTable().TagListAt(0)->tags.clear();
                                        // List 0's tags are replaced by one DINT and one REAL, so
                                        // none of them fits the STRING request. The expected text
                                        // gets 2 and "INT, STRING" as its two arguments.
                                        devodi2::GetTagListInfoTable().TagListAt(0)->tags.push_back(
                                            {L"Total", devodi2::tagtype_dint, {}, L""});
                                        devodi2::GetTagListInfoTable().TagListAt(0)->tags.push_back(
                                            {L"Level", devodi2::tagtype_real, {}, L""});
                                        return LangText(98007).arg(2).arg(QStringLiteral("INT, STRING"));
                                    }},
                      EmptyGridCase{"unknown_type", 1, static_cast<ZozUdez2DataType>(10), false,
                                    [](auto&) { return LangText(98008); }},
                      EmptyGridCase{"source_missing", 3, zozudez2_bit, true,
                                    [](const testsupport::TempDir& dir) {
                                        // gone.L5X is only a path inside the temp folder, and no
                                        // file is ever created there.
                                        const auto source = (dir.Path() / "gone.L5X").wstring();
                                        AddEmptyList(source);
                                        // The expected message carries the full source path,
                                        // converted from the wide string.
                                        return LangText(98004).arg(QString::fromStdWString(source));
                                    }},
                      EmptyGridCase{"tags_not_read", 3, zozudez2_bit, true,
                                    [](const testsupport::TempDir& dir) {
                                        // Write creates a real file whose content is not an
                                        // export, so the source exists but its tags cannot be
                                        // read.
                                        const auto source = dir.Write("line.L5X", "not an export").wstring();
                                        AddEmptyList(source);
                                        return LangText(98005).arg(QString::fromStdWString(source));
                                    }}),
    [](const auto& p) { return std::string(p.param.name); });

// Types text into the grid key by key, as one burst.
void TypeIntoGrid(gridctl::GridControl& grid, const char* text) {
    // Each character is sent as one key click with no wait between them, so all of them fall
    // inside the keyboard input interval and form one typed prefix.
    for (const char* c = text; *c != '\0'; ++c) QTest::keyClick(&grid, *c);
}

// Lets the typed prefix lapse.
void Pause() {
    // Waiting 100 ms past the application's keyboard input interval makes the next key start a new
    // prefix instead of extending the old one.
    QTest::qWait(QApplication::keyboardInputInterval() + 100);
}

// The previous choice of segment 2-5, tag Motor1 and bit -1 makes Motor1's row current when the
// dialog opens.
TEST_F(TagBrowserReader, TypingInTheGridJumpsToTheNextTagStartingWithTheLetters) {
    // Line 3 under type 1: Motor1, Valves[5], Start, Big[70000] (segment 2-5).
    Run(1, zozudez2_bit, {L"2-5", L"Motor1", -1}, [](CTagListDlg& dialog) {
        gridctl::GridControl& grid = *GridOf(&dialog);
        grid.setFocus();
        // current reads the name column of whichever row is current at the moment it is called, so
        // it can be used after each key.
        auto current = [&] { return grid.GetCellText(grid.GetCurrentRow(), 0); };
        ASSERT_EQ(current(), L"2-5::Motor1");

        // From Motor1, v moves to Valves. The match is made against the tag name alone, without
        // the "2-5::" shown before it.
        TypeIntoGrid(grid, "v");
        EXPECT_EQ(current(), L"2-5::Valves") << "the segment prefix is not part of the name";
        Pause();
        // S and T sent in one burst build the prefix "st", which matches Start whatever the case.
        TypeIntoGrid(grid, "ST");
        EXPECT_EQ(current(), L"2-5::Start") << "case-blind, letters in a burst make one prefix";
        Pause();
        // The next name starting with m after Start lies above it, so the search wraps to Motor1.
        TypeIntoGrid(grid, "m");
        EXPECT_EQ(current(), L"2-5::Motor1") << "the search wraps to the top";
        Pause();
        // With no name starting with x, the current row is left where it was.
        TypeIntoGrid(grid, "x");
        EXPECT_EQ(current(), L"2-5::Motor1") << "no tag starts with x: the row stays";
        // The dialog is still showing, which proves that no typed key confirmed a choice.
        EXPECT_TRUE(dialog.isVisible()) << "typed letters never confirm";
    });
}

// Stop is appended to list 0 after Start, so two tags start with s.
TEST_F(TagBrowserReader, TheSameLetterAgainMovesToTheNextTagWithIt) {
    devodi2::GetTagListInfoTable().TagListAt(0)->tags.push_back({L"Stop", devodi2::tagtype_bool, {}, L""});
    Run(1, zozudez2_bit, {L"2-5", L"Motor1", -1}, [](CTagListDlg& dialog) {
        gridctl::GridControl& grid = *GridOf(&dialog);
        grid.setFocus();
        TypeIntoGrid(grid, "s");
        EXPECT_EQ(grid.GetCellText(grid.GetCurrentRow(), 0), L"2-5::Start");
        // A second s typed straight after the first does not build the prefix "ss". It steps on to
        // the next tag starting with s.
        TypeIntoGrid(grid, "s");
        EXPECT_EQ(grid.GetCellText(grid.GetCurrentRow(), 0), L"2-5::Stop");
        TypeIntoGrid(grid, "s");
        // From Stop, the last tag starting with s, the third s wraps back to Start.
        EXPECT_EQ(grid.GetCellText(grid.GetCurrentRow(), 0), L"2-5::Start");
    });
}

TEST_F(TagBrowserReader, CtrlFAndTheMnemonicsReachTheirFields) {
    Run(1, zozudez2_bit, {L"2-5", L"Motor1", -1}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        auto* search = ById<QLineEdit>(&dialog, id_search_text);
        // The search field is given text first, so the check after Ctrl+F can see that text
        // selected.
        search->setText(QStringLiteral("Mot"));
        grid->setFocus();
        // Ctrl+F pressed on the grid moves focus to the search field and selects all of its text.
        QTest::keyClick(grid, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(dialog.focusWidget(), search);
        EXPECT_EQ(search->selectedText(), QStringLiteral("Mot")) << "ready for a new search";

        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_I, Qt::AltModifier);
        EXPECT_EQ(dialog.focusWidget(), ById<QWidget>(&dialog, id_search_column));
        QTest::keyClick(dialog.focusWidget(), Qt::Key_F, Qt::AltModifier);
        EXPECT_EQ(dialog.focusWidget(), search);
        QTest::keyClick(search, Qt::Key_B, Qt::AltModifier);
        // The bit number field can take focus here because an INT tag under a bit request takes a
        // bit number.
        EXPECT_EQ(dialog.focusWidget(), ById<QWidget>(&dialog, id_bit_number))
            << "Motor1 is an INT under type 1";
    });
}

// Each label must hold exactly one &, so it has exactly one mnemonic. In Korean, that mnemonic
// must also sit inside a "(&" group.
TEST_F(TagBrowserReader, TheLabelsCarryMnemonicsInBothLanguages) {
    for (const char* language : {"en", "ko"}) {
        // Each pass sets DEZODUZUDU_LANG before the three texts are read, so LangText returns them
        // in that language.
        const dialogharness::ScopedEnv lang("DEZODUZUDU_LANG", language);
        for (const int message : {51183618, 51183619, 51183622}) {
            const QString text = LangText(message);
            EXPECT_EQ(text.count(QLatin1Char('&')), 1)
                << language << " " << message << " " << text.toStdString();
            if (std::string(language) == "ko") {
                EXPECT_TRUE(text.contains(QStringLiteral("(&"))) << message;
            }
        }
    }
}

TEST_F(TagBrowserReader, WithoutACaptionTheDialogAndItsMessagesKeepTheCatalogTitle) {
    const dialogharness::ScopedEnv lang("DEZODUZUDU_LANG", "ko");
    // The last argument to Run is an empty caption, so the dialog keeps its catalog title.
    Run(
        1, zozudez2_bit, {},
        [](CTagListDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), LangText(51183617));
            // A search text that matches no row makes the dialog show a message box when Return is
            // pressed.
            ById<QLineEdit>(&dialog, id_search_text)->setText(QStringLiteral("nothing like this"));
            // The harness answers the next message box with Ok and records whether it appeared and
            // what its title was.
            auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
            dialogharness::PressKey(ById<QLineEdit>(&dialog, id_search_text), Qt::Key_Return);
            // If no box had appeared, its recorded title would mean nothing, so the test stops
            // here.
            ASSERT_TRUE(box->seen);
            EXPECT_EQ(box->title, LangText(51183617));
        },
        L"");
}

}  // namespace
