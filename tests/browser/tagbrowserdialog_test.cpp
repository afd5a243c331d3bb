// The tag browser through zozudez2::OpenTagDialog, on real widgets offscreen.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "browser/taglistgrid.h"
#include "browserfixture.h"
#include "dialogbase/hostmessage.h"
#include "dialogbase/langtext.h"

namespace {

using browsertest::BrowserRun;
using browsertest::GridOf;
using browsertest::RowNamed;
using browsertest::SelectRow;
using devodi2::CTagListDlg;
using devodi2::TagRowRef;
using dialogharness::ById;
using namespace devodi2::tagbrowser_ids;

class TagBrowserDialog : public browsertest::TagBrowserFixture {};

TagRowRef SelectedRef(const CTagListDlg& dialog) {
    // Starts at -1, -1 so that a failed GetSelectedTag shows up as -1 in the checks that follow,
    // as well as in the EXPECT here.
    TagRowRef ref{-1, -1};
    EXPECT_TRUE(dialog.Grid().GetSelectedTag(ref));
    return ref;
}

QAbstractButton* Button(const QWidget* dialog, int id) {
    return ById<QAbstractButton>(dialog, id);
}

TEST_F(TagBrowserDialog, RestoresAnArrayElementAndReturnsTheChosenOne) {
    const BrowserRun run = Run(1, zozudez2_dword, {L"2-5", L"Speeds[2,5]", -1}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        const TagRowRef ref = SelectedRef(dialog);
        EXPECT_EQ(ref.tagIndex, 1);
        EXPECT_EQ(ref.elementIndex, 21);
        const int current = grid->GetCurrentRow();
        EXPECT_EQ(grid->GetCellText(current, 0), L"[2,5]");
        EXPECT_FALSE(grid->IsRowHidden(current));
        // The restored element's row must be expanded into view and scrolled on screen, not merely
        // selected.
        EXPECT_FALSE(grid->RowRect(current).isEmpty()) << "the restored row is on screen";

        // The node's elements are listed by subscript only, so "[0,0]" is the first row with that
        // name cell.
        SelectRow(*grid, RowNamed(*grid, L"[0,0]"));
        EXPECT_TRUE(Button(&dialog, id_ok)->isEnabled());
        dialogharness::Click(Button(&dialog, id_ok));
    });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.info.segment, L"2-5");
    EXPECT_EQ(run.info.tagName, L"Speeds[0,0]");
    // The caller's bit number of -1 comes back as -1, since the bit controls do not apply under
    // the double-word type.
    EXPECT_EQ(run.info.bitNumber, -1);
    // Confirming with OK leaves the alternate-close flag at 0.
    EXPECT_EQ(run.alternateClose, 0);
}

struct RestoreCase {
    const char* name;
    std::wstring segment;
    std::wstring tagName;
    // The tree's current row counts only when it is also selected. Its Qt::UserRole holds the
    // list's index in the table.
    int listIndex;         // the tree's selected list, -1 for none
    std::wstring current;  // the name cell of the selected row; empty when no tag is selected
};

class RestoreChoice : public TagBrowserDialog, public ::testing::WithParamInterface<RestoreCase> {};

TEST_P(RestoreChoice, SelectsTheListAndTheRow) {
    const RestoreCase& c = GetParam();
    const BrowserRun run = Run(1, zozudez2_bit, {c.segment, c.tagName, -1}, [&](CTagListDlg& dialog) {
        auto* tree = ById<QAbstractItemView>(&dialog, id_tree);
        const QModelIndex selected = tree->currentIndex();
        const bool treeSelected = selected.isValid() && tree->selectionModel()->isSelected(selected);
        EXPECT_EQ(treeSelected ? selected.data(Qt::UserRole).toInt() : -1, c.listIndex);
        gridctl::GridControl* grid = GridOf(&dialog);
        TagRowRef ref;
        const bool hasTag = dialog.Grid().GetSelectedTag(ref);
        EXPECT_EQ(hasTag, !c.current.empty());
        if (hasTag) {
            EXPECT_EQ(grid->GetCellText(grid->GetCurrentRow(), 0), c.current);
        }
    });
    EXPECT_TRUE(run.opened);
}

// Valves is one-dimensional, so two subscripts fall back to element 0. Big[69999] is the last of
// 70000 elements. The empty segment matches only Packer (table index 2), whose rows are named
// "::…". A spelling of "2-05" finds no list.
INSTANTIATE_TEST_SUITE_P(
    Cases, RestoreChoice,
    ::testing::Values(RestoreCase{"scalar", L"2-5", L"Motor1", 0, L"2-5::Motor1"},
                      // Blanks around the brackets parse; a scalar with subscripts is the tag itself.
                      RestoreCase{"blanks_around_brackets", L"2-5", L"Motor1 [ 3 ]", 0, L"2-5::Motor1"},
                      RestoreCase{"element", L"2-5", L"Valves [ 3 ]", 0, L"[3]"},
                      // Too few subscripts give element 0.
                      RestoreCase{"subscript_count_differs", L"2-5", L"Valves[1,2]", 0, L"[0]"},
                      RestoreCase{"last_of_a_big_array", L"2-5", L"Big[69999]", 0, L"[69999]"},
                      // A name that does not parse selects no tag; the first list is shown.
                      RestoreCase{"blank_inside_name", L"2-5", L"Motor 1", 0, L""},
                      RestoreCase{"empty_segment", L"", L"Count", 2, L"::Count"},
                      // Segments compare exactly.
                      RestoreCase{"other_segment_spelling", L"2-05", L"Motor1", 0, L""},
                      // Valves is INT, not offered under type 1? It is: INT is accepted. BOOL too.
                      RestoreCase{"bool", L"2-5", L"Start", 0, L"2-5::Start"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TagBrowserDialog, AMatchInAListOfAnotherChannelSelectsNothing) {
    // List 1 (channel 2) has segment 2-5 and a tag Level2; the search stops there.
    devodi2::GetTagListInfoTable().TagListAt(1)->tags.push_back({L"Level2", devodi2::tagtype_int, {}, L""});
    const BrowserRun run = Run(1, zozudez2_bit, {L"2-5", L"Level2", -1}, [](CTagListDlg& dialog) {
        auto* tree = ById<QAbstractItemView>(&dialog, id_tree);
        EXPECT_FALSE(tree->selectionModel()->hasSelection());
        // No list is selected, so the grid holds only the one row that RowNamed skips.
        EXPECT_EQ(GridOf(&dialog)->GetRowCount(), 1);
    });
    EXPECT_TRUE(run.opened);
}

TEST_F(TagBrowserDialog, TreeHoldsOnlyTheListsOfTheChannel) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        EXPECT_EQ(browsertest::TreeNames(&dialog), (QStringList{"Line 3", "Packer"}));
        auto* tree = ById<QAbstractItemView>(&dialog, id_tree);
        // UserRole is the table index, not the tree position: Packer is second in the tree but 2
        // in the table.
        EXPECT_EQ(tree->model()->index(1, 0).data(Qt::UserRole).toInt(), 2);
    });
    Run(2, zozudez2_bit, {},
        [](CTagListDlg& dialog) { EXPECT_EQ(browsertest::TreeNames(&dialog), QStringList{"Remote"}); });
    // No list is on channel 4, so the tree is empty and OK stays disabled.
    Run(4, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        EXPECT_TRUE(browsertest::TreeNames(&dialog).isEmpty());
        EXPECT_FALSE(Button(&dialog, id_ok)->isEnabled());
    });
}

TEST_F(TagBrowserDialog, SelectingAListFillsTheGrid) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        auto* tree = ById<QAbstractItemView>(&dialog, id_tree);
        gridctl::GridControl* grid = GridOf(&dialog);
        EXPECT_NE(RowNamed(*grid, L"2-5::Motor1"), -1);
        // Setting the tree's current index refills the grid before the next line runs.
        tree->setCurrentIndex(tree->model()->index(1, 0));
        // Under type 1 the DINT Motor1 of Packer is left out; Count is INT.
        EXPECT_EQ(RowNamed(*grid, L"::Motor1"), -1);
        EXPECT_NE(RowNamed(*grid, L"::Count"), -1);
        // The row RowNamed skips plus Count: the DINT Motor1 is left out of Packer.
        EXPECT_EQ(grid->GetRowCount(), 2);
    });
}

TEST_F(TagBrowserDialog, BitNumberShownFromTheCaller) {
    // -1 and 0x1FFFF show as 0, while 20 and 100 show unchanged. Range checks happen only later,
    // on OK or when the field is left.
    for (const auto& [in, shown] : {std::pair{-1, "0"}, std::pair{0x1FFFF, "0"}, std::pair{7, "7"},
                                    std::pair{20, "20"}, std::pair{100, "100"}}) {
        Run(1, zozudez2_bit, {L"2-5", L"Motor1", in}, [&](CTagListDlg& dialog) {
            EXPECT_EQ(ById<QLineEdit>(&dialog, id_bit_number)->text(), QString(shown)) << in;
        });
    }
}

TEST_F(TagBrowserDialog, OutOfRangeBitOnOkIsReportedAndKept) {
    const BrowserRun run = Run(1, zozudez2_bit, {L"2-5", L"Motor1", 20}, [](CTagListDlg& dialog) {
        auto* edit = ById<QLineEdit>(&dialog, id_bit_number);
        EXPECT_TRUE(edit->isEnabled());
        // Answers the message box that OK is expected to raise, so the modal box does not block
        // the test.
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        Button(&dialog, id_ok)->click();
        ASSERT_TRUE(box->seen);
        EXPECT_EQ(box->text, devodi2::LangText(94027));
        EXPECT_EQ(box->icon, QMessageBox::Information);
        dialogharness::ProcessEvents();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(edit->text(), "20");
        EXPECT_EQ(dialog.focusWidget(), edit);
        // After the message, focus returns to the field with its whole text selected, ready to
        // retype.
        EXPECT_EQ(edit->selectedText(), "20");
    });
    // The result is 0 because Run cancels the dialog that the failed OK left open. The caller's
    // info is untouched.
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.info.tagName, L"Motor1");  // untouched
    EXPECT_EQ(run.info.bitNumber, 20);
}

TEST_F(TagBrowserDialog, BitNumberCheckBringsBackTheLastGoodValue) {
    Run(1, zozudez2_bit, {L"2-5", L"Motor1", 3}, [](CTagListDlg& dialog) {
        auto* edit = ById<QLineEdit>(&dialog, id_bit_number);
        dialogharness::ReplaceText(edit, "12");
        // Leaving the field checks it: 12 is good.
        ById<QLineEdit>(&dialog, id_search_text)->setFocus();
        dialogharness::ProcessEvents();

        dialogharness::ReplaceText(edit, "x");
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        ById<QLineEdit>(&dialog, id_search_text)->setFocus();
        dialogharness::ProcessEvents();
        ASSERT_TRUE(box->seen);
        EXPECT_EQ(box->text, devodi2::LangText(94028));
        // The bad "x" is replaced by the last good value, not the caller's 3, and focus goes back
        // to the field.
        EXPECT_EQ(edit->text(), "12");
        EXPECT_EQ(dialog.focusWidget(), edit);

        // Typing is limited to two characters.
        dialogharness::ReplaceText(edit, "123");
        EXPECT_EQ(edit->text(), "12");
    });
}

TEST_F(TagBrowserDialog, EscapeClosesWithoutCheckingTheBitNumber) {
    const BrowserRun run = Run(1, zozudez2_bit, {L"2-5", L"Motor1", 3}, [](CTagListDlg& dialog) {
        auto* edit = ById<QLineEdit>(&dialog, id_bit_number);
        dialogharness::ReplaceText(edit, "99");
        // The message-box answer is set to give up after 300 ms. The 400 ms wait below outlasts
        // it, so an unseen box means no check was made.
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok, 300);
        dialogharness::PressKey(edit, Qt::Key_Escape);
        dialogharness::ProcessEvents();
        EXPECT_FALSE(dialog.isVisible());
        QTest::qWait(400);
        EXPECT_FALSE(box->seen);
    });
    EXPECT_EQ(run.result, 0);
    // Escape cancels, so the typed 99 is dropped and the caller's 3 comes back.
    EXPECT_EQ(run.info.bitNumber, 3);
}

struct ChoiceCase {
    const char* name;
    ZozUdez2DataType type;
    std::wstring select;  // name cell of the row to select
    QString bitText;
    std::wstring tagName;
    // -1 means the bit controls must be disabled and the result must carry no bit.
    int bitNumber;
};

class ChosenBit : public TagBrowserDialog, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(ChosenBit, OnlyAnIntTagUnderType1TakesTheBit) {
    const ChoiceCase& c = GetParam();
    // The caller passes bit 7, but only the case's type and the row's tag decide whether the bit
    // controls are enabled.
    const BrowserRun run = Run(1, c.type, {L"", L"", 7}, [&](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        SelectRow(*grid, RowNamed(*grid, c.select));
        auto* edit = ById<QLineEdit>(&dialog, id_bit_number);
        const bool bitControls = c.bitNumber != -1;
        EXPECT_EQ(edit->isEnabled(), bitControls);
        EXPECT_EQ(ById<QWidget>(&dialog, id_bit_spin)->isEnabled(), bitControls);
        EXPECT_EQ(ById<QWidget>(&dialog, id_bit_label)->isEnabled(), bitControls);
        if (bitControls) dialogharness::ReplaceText(edit, c.bitText);
        // Return in the grid confirms the selection, as OK does.
        dialogharness::PressKey(grid, Qt::Key_Return);
    });
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.info.tagName, c.tagName);
    EXPECT_EQ(run.info.bitNumber, c.bitNumber);
}

// Of these cases, only INT rows under the bit type keep a bit. BOOL under the bit type, and every
// other type, return -1. An element row returns the tag name with its subscript.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenBit,
    ::testing::Values(ChoiceCase{"int_under_1", zozudez2_bit, L"2-5::Motor1", "9", L"Motor1", 9},
                      ChoiceCase{"int_element_under_1", zozudez2_bit, L"[4]", "15", L"Valves[4]", 15},
                      ChoiceCase{"bool_under_1", zozudez2_bit, L"2-5::Start", "", L"Start", -1},
                      ChoiceCase{"dint_under_5", zozudez2_dword, L"2-5::Total", "", L"Total", -1},
                      ChoiceCase{"real_under_8", zozudez2_float, L"2-5::Level", "", L"Level", -1},
                      ChoiceCase{"int_under_2", zozudez2_word, L"2-5::Motor1", "", L"Motor1", -1},
                      ChoiceCase{"string_under_9", zozudez2_string, L"2-5::Label", "", L"Label", -1}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TagBrowserDialog, AlternateCloseOnANodeRowCancelsAndSetsTheFlag) {
    const BrowserRun run = Run(1, zozudez2_dword, {L"2-5", L"Motor1", 4}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        SelectRow(*grid, RowNamed(*grid, L"2-5::Speeds"));
        // A node row (an array's parent) cannot be confirmed, so OK is disabled.
        EXPECT_FALSE(Button(&dialog, id_ok)->isEnabled());
        dialogharness::Click(Button(&dialog, id_alternate_close));
    });
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.alternateClose, 1);
    // Alternate close on a node row cancels, so the caller's tag and bit come back unchanged.
    EXPECT_EQ(run.info.tagName, L"Motor1");
    EXPECT_EQ(run.info.bitNumber, 4);
}

TEST_F(TagBrowserDialog, AlternateCloseOnATagRowConfirmsAndSetsTheFlag) {
    const BrowserRun run = Run(1, zozudez2_dword, {}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        SelectRow(*grid, RowNamed(*grid, L"2-5::Level"));
        dialogharness::Click(Button(&dialog, id_alternate_close));
    });
    // On a tag row, alternate close confirms as OK does and also sets the flag.
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.alternateClose, 1);
    EXPECT_EQ(run.info.tagName, L"Level");
}

TEST_F(TagBrowserDialog, OkWithoutATagRowStaysOpen) {
    Run(1, zozudez2_dword, {}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        SelectRow(*grid, RowNamed(*grid, L"2-5::Speeds"));
        // Return on a node row does not close the dialog.
        dialogharness::PressKey(grid, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible());
    });
}

// A double-click as the platform delivers it: press, release, press, double-click, release.
void DoubleClickRow(gridctl::GridControl& grid, int row) {
    QWidget* viewport = grid.viewport();
    // The viewport receives the grid's mouse events, so the row centre is mapped into viewport
    // coordinates.
    const QPoint at = viewport->mapFrom(&grid, grid.RowRect(row).center());
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
}

TEST_F(TagBrowserDialog, DoubleClickConfirmsTagAndElementRowsOnly) {
    const BrowserRun run = Run(1, zozudez2_dword, {}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        const int node = RowNamed(*grid, L"2-5::Speeds");
        ASSERT_FALSE(grid->RowRect(node).isEmpty());
        DoubleClickRow(*grid, node);
        EXPECT_TRUE(dialog.isVisible()) << "a node row never confirms";
        // The double-click on the node is spent: a single click on a tag row confirms nothing.
        const int level = RowNamed(*grid, L"2-5::Level");
        ASSERT_FALSE(grid->RowRect(level).isEmpty());
        const QPoint at = grid->viewport()->mapFrom(grid, grid->RowRect(level).center());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(grid->GetCurrentRow(), level);

        // Sets the Speeds node's outline state to 0 before its element row is looked up and
        // double-clicked.
        grid->SetOutlineState(node, 0);
        const int element = RowNamed(*grid, L"[1,2]");
        ASSERT_FALSE(grid->RowRect(element).isEmpty());
        DoubleClickRow(*grid, element);
    });
    EXPECT_EQ(run.result, 1);
    // A double-click on an element row confirms its full name with subscripts.
    EXPECT_EQ(run.info.tagName, L"Speeds[1,2]");
}

TEST_F(TagBrowserDialog, CaptionReplacesTheTitle) {
    Run(
        1, zozudez2_bit, {},
        [](CTagListDlg& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Lamp 12: address");
            // The dialog's controlId property is checked against a fixed value.
            EXPECT_EQ(dialog.property("controlId").toInt(), 28470);
        },
        L"Lamp 12: address");
}

TEST_F(TagBrowserDialog, F1AsksTheHelpWindowForContext10) {
    dialogharness::RecordingHostWindow help;
    // answer is what the recording window returns to the help request it receives.
    help.answer = 1;
    Run(
        1, zozudez2_bit, {},
        [](CTagListDlg& dialog) {
            dialogharness::PressKey(ById<QLineEdit>(&dialog, id_search_text), Qt::Key_F1);
            // Inside the grid F1 stays with the grid.
            dialogharness::PressKey(GridOf(&dialog), Qt::Key_F1);
        },
        L"x", &help);
    // One message only: F1 from the search box reaches the help window, and F1 inside the grid
    // adds nothing.
    ASSERT_EQ(help.messages.size(), 1u);
    EXPECT_EQ(help.messages[0], (dialogharness::RecordingHostWindow::Message{1430, 83, 10}));
    // A help window passed in is used instead of the fixture's host, which receives nothing.
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TagBrowserDialog, SearchColumnsCarryTheirModes) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        auto* combo = ById<QComboBox>(&dialog, id_search_column);
        ASSERT_EQ(combo->count(), 4);
        EXPECT_EQ(combo->currentIndex(), 0);
        // Item data holds the search mode of each column choice, in combo order, starting with the
        // default choice at index 0.
        const int modes[] = {9, 0, 1, 2};
        for (int i = 0; i < 4; ++i) EXPECT_EQ(combo->itemData(i, Qt::UserRole).toInt(), modes[i]);
        EXPECT_EQ(combo->itemText(0), devodi2::LangText(94016));
        EXPECT_EQ(combo->itemText(1), devodi2::LangText(94011));
    });
}

TEST_F(TagBrowserDialog, SearchByButtonAndByEnter) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        auto* box = ById<QLineEdit>(&dialog, id_search_text);
        auto* search = Button(&dialog, id_search);
        // The search button is enabled only while the search box holds text.
        EXPECT_FALSE(search->isEnabled());
        dialogharness::ReplaceText(box, "FLOOR");
        EXPECT_TRUE(search->isEnabled());
        dialogharness::Click(search);
        // "FLOOR" matches Valves through the "first floor" line of its comment, so the default
        // choice searches comments and ignores case.
        EXPECT_EQ(grid->GetCellText(grid->GetCurrentRow(), 0), L"2-5::Valves");

        ById<QComboBox>(&dialog, id_search_column)->setCurrentIndex(1);  // the name column
        dialogharness::ReplaceText(box, "start");
        dialogharness::PressKey(box, Qt::Key_Return);
        EXPECT_TRUE(dialog.isVisible()) << "Enter in the search box searches, it does not confirm";
        EXPECT_EQ(grid->GetCellText(grid->GetCurrentRow(), 0), L"2-5::Start");

        auto message = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        dialogharness::ReplaceText(box, "no such tag");
        dialogharness::PressKey(box, Qt::Key_Return);
        ASSERT_TRUE(message->seen);
        // A search that finds nothing shows an information message and leaves the dialog open.
        EXPECT_EQ(message->text, devodi2::LangText(94025));
        EXPECT_EQ(message->icon, QMessageBox::Information);
        EXPECT_TRUE(dialog.isVisible());
    });
}

}  // namespace

namespace {

// Closes the next message box with the Esc key, as a user does.
void EscapeNextMessageBox() {
    // Parented to the application so it outlives the dialog. It polls every 10 ms until a visible
    // modal message box appears, then stops, deletes itself and sends Esc.
    auto* timer = new QTimer(&dialogharness::App());
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || !box->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        QTest::keyClick(box, Qt::Key_Escape);
    });
    timer->start(10);
}

TEST_F(TagBrowserDialog, EscapeInAMessageBoxKeepsTheBitNumberCheck) {
    Run(1, zozudez2_bit, {L"2-5", L"Motor1", 3}, [](CTagListDlg& dialog) {
        // Armed before the failing search, because the not-found box is modal and blocks the Click
        // below until it closes.
        EscapeNextMessageBox();
        dialogharness::ReplaceText(ById<QLineEdit>(&dialog, id_search_text), "no such tag");
        dialogharness::Click(Button(&dialog, id_search));
        EXPECT_TRUE(dialog.isVisible());
        // The window system gives the dialog its activation back (offscreen it must be asked).
        dialog.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));

        auto* edit = ById<QLineEdit>(&dialog, id_bit_number);
        dialogharness::ReplaceText(edit, "x");
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        ById<QLineEdit>(&dialog, id_search_text)->setFocus();
        dialogharness::ProcessEvents();
        EXPECT_TRUE(box->seen) << "leaving the bit field still checks it";
        // The check still runs after a box was closed with Esc: "x" reverts to the caller's 3.
        EXPECT_EQ(edit->text(), "3");
    });
}

}  // namespace

namespace {

TEST_F(TagBrowserDialog, SpinArrowsStepTheBitNumberWithinZeroToFifteen) {
    Run(1, zozudez2_bit, {L"2-5", L"Motor1", 14}, [](CTagListDlg& dialog) {
        auto* edit = ById<QLineEdit>(&dialog, id_bit_number);
        auto* spin = ById<QWidget>(&dialog, id_bit_spin);
        const auto arrows = spin->findChildren<QAbstractButton*>();
        ASSERT_EQ(arrows.size(), 2);
        // The two arrow buttons are told apart by position: the one higher up is the up arrow.
        QAbstractButton* up = arrows[0]->y() < arrows[1]->y() ? arrows[0] : arrows[1];
        QAbstractButton* down = up == arrows[0] ? arrows[1] : arrows[0];
        dialogharness::Click(up);
        EXPECT_EQ(edit->text(), "15");
        dialogharness::Click(up);
        // 14 steps to 15, and a second step stays at 15, the top of the range.
        EXPECT_EQ(edit->text(), "15");
        dialogharness::ReplaceText(edit, "1");
        dialogharness::Click(down);
        dialogharness::Click(down);
        // 1 steps down to 0, and a further step stays at 0.
        EXPECT_EQ(edit->text(), "0");
    });
}

TEST_F(TagBrowserDialog, AlternateCloseStaysSetWhenItsOkFails) {
    const BrowserRun run = Run(1, zozudez2_bit, {L"2-5", L"Motor1", 3}, [](CTagListDlg& dialog) {
        dialogharness::ReplaceText(ById<QLineEdit>(&dialog, id_bit_number), "16");
        auto box = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        // 16 is outside 0–15, so this alternate close fails its OK check and shows a message.
        Button(&dialog, id_alternate_close)->click();
        EXPECT_TRUE(box->seen);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.AlternateClose(), 1);
        Button(&dialog, id_cancel)->click();
    });
    EXPECT_EQ(run.result, 0);
    // The flag set by the failed alternate close survives the later Cancel, even though the result
    // is 0.
    EXPECT_EQ(run.alternateClose, 1);
}

}  // namespace
