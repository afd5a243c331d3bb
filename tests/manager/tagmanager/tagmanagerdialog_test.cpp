// The tag manager driven as a user drives it, through devodi2::OpenVudOdoDialog.

#include <QAbstractItemModelTester>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "dialogbase/hostmessage.h"
#include "dialogbase/langtext.h"
#include "dialogfixture.h"
#include "manager/columnwidths.h"
#include "manager/csvimportdlg.h"
#include "manager/rowcolours.h"
#include "manager/taglisttablemodel.h"
#include "manager/tagmanagerrowdelegate.h"
#include "manager/vudododlg.h"
#include "platform/vxcore/routedialog/routedialog.h"

namespace {

using dialogharness::AnswerNextMessageBox;
using dialogharness::ById;
using dialogharness::Click;
using dialogharness::ReplaceText;
using Message = dialogharness::RecordingHostWindow::Message;
using Call = tagmanagertest::RecordingService::Call;
using tagmanagertest::ClickRow;
using tagmanagertest::CloseOnExit;
using tagmanagertest::SelectedRow;

using namespace devodi2::tagmanager_ids;

// Drives the tag manager the way the host does, through OpenVudOdoDialog, which returns only when
// the dialog closes.
class TagManagerDialog : public tagmanagertest::TagManagerDialogFixture {
protected:
    // Runs the tag manager, lets session act on it, and returns what OpenVudOdoDialog returned.
    int Run(const std::function<void(devodi2::CVudOdoDlg&)>& session) {
        // The callback is registered before the dialog opens, because OpenVudOdoDialog runs the
        // dialog modally and the session must act from inside it. Ran tells afterwards whether the
        // callback ran at all.
        auto ran = tagmanagertest::WhenOpens<devodi2::CVudOdoDlg>([&](QWidget* widget) {
            // Declared first so its destructor runs last. When an ASSERT below returns early or
            // the session leaves the dialog open, the guard records a failure and rejects the
            // dialog, so OpenVudOdoDialog returns instead of hanging.
            CloseOnExit guard(widget);
            tagmanagertest::WaitUntilActive(widget);
            auto* dialog = qobject_cast<devodi2::CVudOdoDlg*>(widget);
            ASSERT_NE(dialog, nullptr);
            session(*dialog);
        });
        // The tests expect 1 after OK and 0 after Cancel or Escape.
        const int result = devodi2::OpenVudOdoDialog();
        EXPECT_TRUE(*ran) << "the tag manager did not open";
        return result;
    }

    // In the open import dialog: the source path typed, the focus moved on (which proposes the
    // name), OK pressed.
    static void FillImportAndConfirm(QWidget* import, const std::wstring& path) {
        // Rejects the import dialog if OK does not close it, so the session continues.
        CloseOnExit guard(import);
        tagmanagertest::WaitUntilActive(import);
        // Field 1008 takes the source path, 1009 the segment and 1010 the name; button 1 is OK.
        ReplaceText(ById<QLineEdit>(import, 1008), QString::fromStdWString(path));
        ById<QLineEdit>(import, 1009)->setFocus();
        Click(ById<QPushButton>(import, 1));
    }

    static QTreeView* List(QWidget& dialog) { return ById<QTreeView>(&dialog, id_list); }
};

TEST_F(TagManagerDialog, AddsAListThroughTheImportDialogAndCommits) {
    const auto source = dir.Write("Line_3_Main.L5X", "x").wstring();
    const int result = Run([&](devodi2::CVudOdoDlg& dialog) {
        // With an empty table, only Add is enabled.
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_edit)->isEnabled());
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_delete)->isEnabled());
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_delete_all)->isEnabled());
        EXPECT_TRUE(ById<QPushButton>(&dialog, id_add)->isEnabled());

        auto imported = tagmanagertest::WhenOpens<devodi2::CCsvImportDlg>([&](QWidget* import) {
            // The window title of the import dialog when it adds a list.
            EXPECT_EQ(import->windowTitle(), devodi2::LangText(51118081));
            FillImportAndConfirm(import, source);
        });
        Click(ById<QPushButton>(&dialog, id_add));
        EXPECT_TRUE(*imported);
        // The name sits in column 2 and comes from the file's stem.
        ASSERT_EQ(List(dialog)->model()->rowCount(), 1);
        const QModelIndex name = List(dialog)->model()->index(0, 2);
        EXPECT_EQ(name.data().toString(), QStringLiteral("Line_3_Main"));
        EXPECT_TRUE(name.data(devodi2::TagListTableModel::role_changed).toBool()) << "a new list is red";
        EXPECT_EQ(SelectedRow(List(dialog)), 0) << "the added list is selected";
        EXPECT_TRUE(ById<QPushButton>(&dialog, id_edit)->isEnabled());
        // Nothing is committed before OK.
        EXPECT_EQ(devodi2::GetTagListCount(), 0u);
        Click(ById<QPushButton>(&dialog, id_ok));
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(devodi2::GetTagListCount(), 1u);
    const auto& list = devodi2::GetTagListInfoTable().Lists()[0];
    EXPECT_EQ(list.name, L"Line_3_Main");
    EXPECT_EQ(list.channel, 1);
    EXPECT_EQ(list.segment, L"");  // the default route's text, stored as no route
    EXPECT_EQ(list.pendingLoad, 0);
    // Committing registers the new source once, with channel 1, no segment and -1 as the last
    // argument.
    EXPECT_EQ(service.registrations, (std::vector<Call>{{1, L"", source, -1}}));
    // The host gets this single message after a commit that changed something. It is absent in the
    // tests below where nothing changed or the dialog was cancelled.
    EXPECT_EQ(host.messages, (std::vector<Message>{{1118, 0, 0}}));
}

TEST_F(TagManagerDialog, EditsTheSourceOfAList) {
    // A loaded list named old, on channel 1 with no segment.
    const auto old = AddLoadedList("old.csv", 1);
    const auto replacement = dir.Write("new.csv", "x").wstring();
    const int result = Run([&](devodi2::CVudOdoDlg& dialog) {
        ClickRow(List(dialog), 0);
        auto changed = tagmanagertest::WhenOpens<devodi2::CCsvImportDlg>([&](QWidget* import) {
            EXPECT_EQ(import->windowTitle(), devodi2::LangText(94026));
            // In edit mode the name cannot be changed; the segment field shows "0-FF" for the
            // stored empty segment.
            EXPECT_TRUE(ById<QLineEdit>(import, 1010)->isReadOnly());
            EXPECT_EQ(ById<QLineEdit>(import, 1010)->text(), QStringLiteral("old"));
            EXPECT_EQ(ById<QLineEdit>(import, 1008)->text(), QString::fromStdWString(old));
            EXPECT_EQ(ById<QLineEdit>(import, 1009)->text(), QStringLiteral("0-FF"));
            FillImportAndConfirm(import, replacement);
        });
        Click(ById<QPushButton>(&dialog, id_edit));
        EXPECT_TRUE(*changed);
        // The changed mark holds for column 0 as it does for the name column.
        EXPECT_TRUE(
            List(dialog)->model()->index(0, 0).data(devodi2::TagListTableModel::role_changed).toBool());
        Click(ById<QPushButton>(&dialog, id_ok));
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(devodi2::GetTagListCount(), 1u);
    const auto& list = devodi2::GetTagListInfoTable().Lists()[0];
    EXPECT_EQ(list.name, L"old");
    EXPECT_EQ(list.sourcePath, replacement);
    EXPECT_TRUE(list.tags.empty()) << "a changed source is a new list, loaded later";
    // Only the new source is registered: the old one was registered through the base class and is
    // not in the log.
    EXPECT_EQ(service.registrations, (std::vector<Call>{{1, L"", replacement, -1}}));
    EXPECT_EQ(host.messages, (std::vector<Message>{{1118, 0, 0}}));
}

TEST_F(TagManagerDialog, DoubleClickEditsTheList) {
    AddLoadedList("a.csv");
    Run([&](devodi2::CVudOdoDlg& dialog) {
        ClickRow(List(dialog), 0);
        auto opened = tagmanagertest::WhenOpens<devodi2::CCsvImportDlg>(
            [](QWidget* import) { static_cast<QDialog*>(import)->reject(); });
        // Column 1 is clicked once to select the row and then double-clicked; the import dialog
        // that opens is rejected at once.
        const QRect rect = List(dialog)->visualRect(List(dialog)->model()->index(0, 1));
        QTest::mouseClick(List(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        QTest::mouseDClick(List(dialog)->viewport(), Qt::LeftButton, Qt::NoModifier, rect.center());
        EXPECT_TRUE(*opened);
        Click(ById<QPushButton>(&dialog, id_cancel));
    });
}

TEST_F(TagManagerDialog, DeleteAnsweredNoKeepsTheList) {
    AddLoadedList("a.csv");
    const auto before = devodi2::GetTagListInfoTable();
    const int result = Run([&](devodi2::CVudOdoDlg& dialog) {
        ClickRow(List(dialog), 0);
        // Set up before the click, since the message box is modal and the click returns only after
        // it is answered.
        auto box = AnswerNextMessageBox(QMessageBox::No);
        Click(ById<QPushButton>(&dialog, id_delete));
        EXPECT_TRUE(box->seen);
        EXPECT_EQ(box->text, devodi2::LangText(94019));
        EXPECT_EQ(box->icon, QMessageBox::Warning);
        EXPECT_EQ(box->buttons, QMessageBox::Yes | QMessageBox::No);
        // A single delete offers Yes by default, unlike Delete all below, which offers No.
        EXPECT_EQ(box->defaultButton, QMessageBox::Yes);
        EXPECT_EQ(List(dialog)->model()->rowCount(), 1);
        Click(ById<QPushButton>(&dialog, id_ok));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(devodi2::GetTagListInfoTable().Count(), before.Count());
    EXPECT_TRUE(host.messages.empty()) << "nothing changed and every source matches the service's record";
}

TEST_F(TagManagerDialog, DeleteNamesTheListItIsAbout) {
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", "ko");
    AddLoadedList("a.csv", 1);
    AddLoadedList("b.csv", 3, L"2-5");
    // Renamed in the process-wide table before the dialog opens, so the box must name Packaging
    // and not the file's stem.
    devodi2::GetTagListInfoTable().Lists()[1].name = L"Packaging";
    Run([&](devodi2::CVudOdoDlg& dialog) {
        ClickRow(List(dialog), 1);
        auto detail = std::make_shared<QString>();
        auto title = std::make_shared<QString>();
        // The callback copies what the box shows into shared strings and rejects the box, and the
        // row count stays at 2.
        auto shown = dialogharness::WhenMessageBox([detail, title](QMessageBox* box) {
            *detail = box->informativeText();
            *title = box->windowTitle();
            box->reject();
        });
        Click(ById<QPushButton>(&dialog, id_delete));
        EXPECT_TRUE(*shown);
        EXPECT_EQ(*title, QStringLiteral("태그 관리자")) << "the dialog's caption, in the session's language";
        // The informative text is filled with the list's name, channel and segment, in that order.
        EXPECT_EQ(*detail, devodi2::LangText(97021).arg("Packaging", "3", "2-5"));
        EXPECT_TRUE(detail->contains(QStringLiteral("Packaging")));
        EXPECT_EQ(List(dialog)->model()->rowCount(), 2);
        Click(ById<QPushButton>(&dialog, id_cancel));
    });
}

TEST_F(TagManagerDialog, DeleteAnsweredYesSelectsTheNewLastRow) {
    AddLoadedList("a.csv", 1);
    AddLoadedList("b.csv", 2);
    const int result = Run([&](devodi2::CVudOdoDlg& dialog) {
        // The last row is selected, so deleting it leaves row 0 as the new last row.
        ClickRow(List(dialog), 1);
        auto box = AnswerNextMessageBox(QMessageBox::Yes);
        Click(ById<QPushButton>(&dialog, id_delete));
        EXPECT_TRUE(box->seen);
        ASSERT_EQ(List(dialog)->model()->rowCount(), 1);
        EXPECT_EQ(SelectedRow(List(dialog)), 0);
        // While rows remain, the focus stays on Delete.
        EXPECT_EQ(dialog.focusWidget(), ById<QPushButton>(&dialog, id_delete));

        // The only row next: afterwards the focus is on Add.
        auto second = AnswerNextMessageBox(QMessageBox::Yes);
        Click(ById<QPushButton>(&dialog, id_delete));
        EXPECT_TRUE(second->seen);
        EXPECT_EQ(List(dialog)->model()->rowCount(), 0);
        EXPECT_EQ(dialog.focusWidget(), ById<QPushButton>(&dialog, id_add));
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_delete)->isEnabled());
        Click(ById<QPushButton>(&dialog, id_ok));
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(devodi2::GetTagListCount(), 0u);
    // The deletes are committed, so the message appears once.
    EXPECT_EQ(host.messages, (std::vector<Message>{{1118, 0, 0}}));
}

TEST_F(TagManagerDialog, DeleteAllAsksWithNoAsDefault) {
    AddLoadedList("a.csv");
    AddLoadedList("b.csv");
    Run([&](devodi2::CVudOdoDlg& dialog) {
        // Delete all asks even with no row selected, and No is its default button.
        auto no = AnswerNextMessageBox(QMessageBox::No);
        Click(ById<QPushButton>(&dialog, id_delete_all));
        EXPECT_EQ(no->text, devodi2::LangText(93924));
        EXPECT_EQ(no->icon, QMessageBox::Warning);
        EXPECT_EQ(no->defaultButton, QMessageBox::No);
        EXPECT_EQ(List(dialog)->model()->rowCount(), 2);

        // A selected row does not narrow Delete all: both rows go.
        ClickRow(List(dialog), 1);
        auto yes = AnswerNextMessageBox(QMessageBox::Yes);
        Click(ById<QPushButton>(&dialog, id_delete_all));
        EXPECT_TRUE(yes->seen);
        EXPECT_EQ(List(dialog)->model()->rowCount(), 0);
        EXPECT_EQ(SelectedRow(List(dialog)), -1);
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_edit)->isEnabled());
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_delete_all)->isEnabled());
        EXPECT_EQ(dialog.focusWidget(), ById<QPushButton>(&dialog, id_add));
        Click(ById<QPushButton>(&dialog, id_cancel));
    });
    EXPECT_EQ(devodi2::GetTagListCount(), 2u) << "Cancel forgets the deletes";
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TagManagerDialog, CancelAfterAddingLeavesTableServiceAndHostUntouched) {
    AddLoadedList("a.csv");
    // A copy of the whole table, compared for equality after the dialog closes.
    const auto before = devodi2::GetTagListInfoTable();
    const auto source = dir.Write("added.csv", "x").wstring();
    const int result = Run([&](devodi2::CVudOdoDlg& dialog) {
        auto imported = tagmanagertest::WhenOpens<devodi2::CCsvImportDlg>(
            [&](QWidget* import) { FillImportAndConfirm(import, source); });
        Click(ById<QPushButton>(&dialog, id_add));
        EXPECT_TRUE(*imported);
        EXPECT_EQ(List(dialog)->model()->rowCount(), 2);
        Click(ById<QPushButton>(&dialog, id_cancel));
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(devodi2::GetTagListInfoTable(), before);
    EXPECT_TRUE(service.registrations.empty());
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TagManagerDialog, EscapeClosesWithoutChanges) {
    AddLoadedList("a.csv");
    const int result = Run([&](devodi2::CVudOdoDlg& dialog) {
        // Delete all is answered Yes, so the working copy is empty when Escape closes the dialog.
        auto box = AnswerNextMessageBox(QMessageBox::Yes);
        Click(ById<QPushButton>(&dialog, id_delete_all));
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, 0);
    // The committed table still holds its list.
    EXPECT_EQ(devodi2::GetTagListCount(), 1u);
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(TagManagerDialog, SourceChangedOnDiskSendsTheMessageWithoutEdits) {
    const auto path = AddLoadedList("a.csv");
    // No edit at all: the changed modification time alone leads to the host's message after OK.
    testsupport::SetModificationTime(path, 1'000'000'000);
    EXPECT_EQ(Run([&](devodi2::CVudOdoDlg& dialog) { Click(ById<QPushButton>(&dialog, id_ok)); }), 1);
    EXPECT_EQ(host.messages, (std::vector<Message>{{1118, 0, 0}}));
}

TEST_F(TagManagerDialog, F1AsksTheHostForHelpContext13) {
    host.answer = 1;
    Run([&](devodi2::CVudOdoDlg& dialog) {
        QTest::keyClick(&dialog, Qt::Key_F1);
        Click(ById<QPushButton>(&dialog, id_cancel));
    });
    EXPECT_EQ(host.messages, (std::vector<Message>{{1430, 83, 13}}));
}

TEST_F(TagManagerDialog, Add128thListDisablesAdd) {
    // 128 lists fill the table before the dialog opens, each with its own file.
    for (int i = 0; i < 128; ++i) AddLoadedList("s" + std::to_string(i) + ".csv");
    Run([&](devodi2::CVudOdoDlg& dialog) {
        // At 128 lists Add is disabled; one delete, answered Yes, enables it again.
        EXPECT_FALSE(ById<QPushButton>(&dialog, id_add)->isEnabled());
        ClickRow(List(dialog), 0);
        auto box = AnswerNextMessageBox(QMessageBox::Yes);
        Click(ById<QPushButton>(&dialog, id_delete));
        EXPECT_TRUE(ById<QPushButton>(&dialog, id_add)->isEnabled());
        Click(ById<QPushButton>(&dialog, id_cancel));
    });
}

// The dialog as it stands after opening: texts, columns, size.
class TagManagerLayout : public tagmanagertest::TagManagerDialogFixture {};

TEST_F(TagManagerLayout, TextsColumnsAndAFixedSize) {
    // The rows keep the order the lists were added in: the channel 2 list is row 0 and the channel
    // 1 list row 1.
    AddLoadedList("a.csv", 2, L"2-5");
    const auto missing = AddLoadedList("gone.csv", 1);
    // The list stays while its file is removed, so its row shows the missing-file text in column
    // 3.
    std::filesystem::remove(missing);
    devodi2::CVudOdoDlg dialog;
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);

    EXPECT_EQ(dialog.windowTitle(), devodi2::LangText(51249153));
    const std::pair<int, int> texts[] = {{id_add, 51249154},    {id_edit, 51249155},
                                         {id_delete, 51249156}, {id_delete_all, 51249157},
                                         {id_ok, 393217000},    {id_cancel, 393217001}};
    for (const auto& [id, message] : texts) {
        EXPECT_EQ(ById<QPushButton>(&dialog, id)->text(), devodi2::LangText(message)) << id;
    }
    EXPECT_EQ(ById<QLabel>(&dialog, 34920)->text(), devodi2::LangText(51249158));
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize()) << "the dialog cannot be resized";

    QTreeView* list = ById<QTreeView>(&dialog, id_list);
    // The expected widths are computed from the list's content width.
    const auto widths = devodi2::TagManagerColumnWidths(list->contentsRect().width());
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list->header()->sectionSize(column), widths[static_cast<std::size_t>(column)]) << column;
        // The header texts are four consecutive messages, one per column.
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(),
                  devodi2::LangText(130408 + column));
    }
    ASSERT_EQ(list->model()->rowCount(), 2);
    EXPECT_EQ(list->model()->index(0, 1).data().toString(), QStringLiteral("2-5"));
    // An empty segment is shown as "0-FF".
    EXPECT_EQ(list->model()->index(1, 1).data().toString(), QStringLiteral("0-FF"));
    // Column 3 shows this text for the list whose file was removed.
    EXPECT_EQ(list->model()->index(1, 3).data().toString(), devodi2::LangText(94018));
    dialog.reject();
}

// Neither dialog can be resized, so neither offers to maximize: the title bar has the close box only.
TEST_F(TagManagerLayout, NoMaximizeButtonOnEitherDialog) {
    // Both dialogs are created before the loop, and each is shown, checked and rejected in turn.
    devodi2::CVudOdoDlg manager;
    devodi2::TagListInfoTable copy;
    devodi2::CCsvImportDlg import(copy, -1, nullptr);
    for (QDialog* dialog : std::initializer_list<QDialog*>{&manager, &import}) {
        dialog->show();
        tagmanagertest::WaitUntilActive(dialog);
        const Qt::WindowFlags flags = dialog->windowFlags();
        EXPECT_TRUE(flags.testFlag(Qt::CustomizeWindowHint)) << "the buttons are the ones asked for";
        EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
        EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowCloseButtonHint));
        EXPECT_TRUE(flags.testFlag(Qt::WindowTitleHint));
        EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
        dialog->reject();
    }
}

// Colours as drawn and as asked for differ by a little rounding.
bool Near(const QColor& drawn, const QColor& asked) {
    // Each channel may differ by at most 4.
    return std::abs(drawn.red() - asked.red()) <= 4 && std::abs(drawn.green() - asked.green()) <= 4 &&
           std::abs(drawn.blue() - asked.blue()) <= 4;
}

// Counts the clearly red pixels (text drawn in pure red, smoothed at its edges) inside a rectangle.
int RedPixels(const QImage& image, const QRect& rect) {
    // The loops include bottom and right, which QRect counts as inside the rectangle.
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when red is over 180 and green and blue are both under 100. The
            // smoothed edges of red glyphs count, while black or grey text, whose channels are
            // equal, never can.
            if (c.red() > 180 && c.green() < 100 && c.blue() < 100) ++count;
        }
    }
    return count;
}

TEST_F(TagManagerLayout, ChangedRowsAreRedEvenWhenSelected) {
    AddLoadedList("same.csv", 1);
    const auto changed = AddLoadedList("changed.csv", 2);
    // Only the second list's file gets a new time, so only its row is red.
    testsupport::SetModificationTime(changed, 1'000'000'000);
    devodi2::CVudOdoDlg dialog;
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);
    QTreeView* list = ById<QTreeView>(&dialog, id_list);
    const auto rowRect = [&](int row) {
        const QRect first = list->visualRect(list->model()->index(row, 0));
        return QRect(0, first.top(), list->viewport()->width(), first.height());
    };

    // Grabbed before any row is selected.
    QImage image = list->viewport()->grab().toImage();
    EXPECT_EQ(RedPixels(image, rowRect(0)), 0);
    EXPECT_GT(RedPixels(image, rowRect(1)), 0);

    ClickRow(list, 1);
    image = list->viewport()->grab().toImage();
    EXPECT_GT(RedPixels(image, rowRect(1)), 0) << "red text on the highlight";
    // Behind the text, between the first two columns: the palette's highlight.
    const QPoint gap(list->header()->sectionPosition(1) - 3, rowRect(1).center().y());
    EXPECT_TRUE(Near(image.pixelColor(gap), list->palette().color(QPalette::Active, QPalette::Highlight)));
    // Row 0, unselected, keeps the palette's base colour at the same x.
    EXPECT_TRUE(Near(image.pixelColor(gap.x(), rowRect(0).center().y()),
                     list->palette().color(QPalette::Active, QPalette::Base)));
    dialog.reject();
}

// Whether some pixel of the rectangle comes close to that colour: glyph strokes of the dialog's
// size are smoothed into the background, so few pixels if any have the text colour itself.
bool HasPixelNear(const QImage& image, const QRect& rect, const QColor& colour) {
    constexpr int kTolerance = 48;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= kTolerance &&
                std::abs(c.green() - colour.green()) <= kTolerance &&
                std::abs(c.blue() - colour.blue()) <= kTolerance) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(TagManagerLayout, SelectedRowsReadAtLeastFourAndAHalfToOneAsDrawn) {
    AddLoadedList("same.csv", 1);
    const auto changed = AddLoadedList("changed.csv", 2);
    testsupport::SetModificationTime(changed, 1'000'000'000);
    devodi2::CVudOdoDlg dialog;
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);
    QTreeView* list = ById<QTreeView>(&dialog, id_list);
    const auto rowRect = [&](int row) {
        const QRect first = list->visualRect(list->model()->index(row, 0));
        return QRect(0, first.top(), list->viewport()->width(), first.height());
    };
    // Three pixels left of where column 1 starts there is no text; y is replaced for each row.
    const QPoint gap(list->header()->sectionPosition(1) - 3, 0);

    for (const int row : {0, 1}) {
        const bool isChanged = row == 1;
        // Row 0 is a plain row and row 1 the changed one; each is selected in turn.
        ClickRow(list, row);
        const QImage image = list->viewport()->grab().toImage();
        // The colours a selected row should have in the active palette, for a plain or a changed
        // row.
        const devodi2::RowColours expected =
            devodi2::TagManagerRowDelegate::ColoursOf(list->palette(), QPalette::Active, true, isChanged);
        const QColor background = image.pixelColor(gap.x(), rowRect(row).center().y());
        const QColor text(expected.text.red, expected.text.green, expected.text.blue);
        EXPECT_TRUE(HasPixelNear(image, rowRect(row), text)) << "row " << row << ": its text colour is drawn";
        const QColor asked(expected.background.red, expected.background.green, expected.background.blue);
        EXPECT_TRUE(Near(background, asked)) << "row " << row << ": the readable highlight is drawn";
        EXPECT_GE(devodi2::ContrastRatio(expected.background, expected.text), devodi2::kReadableContrast)
            << "row " << row;
        // Unselected, the changed row keeps the pure red on the window colour.
        const QColor other = image.pixelColor(gap.x(), rowRect(1 - row).center().y());
        EXPECT_TRUE(Near(other, list->palette().color(QPalette::Active, QPalette::Base)));
    }
    // Row 1 is still selected after the loop, and its red text is still drawn.
    EXPECT_GT(RedPixels(list->viewport()->grab().toImage(), rowRect(1)), 0);
    dialog.reject();
}

TEST_F(TagManagerLayout, TheListModelPassesTheModelTester) {
    AddLoadedList("a.csv", 2);
    AddLoadedList("b.csv", 1);
    devodi2::CVudOdoDlg dialog;
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);
    QTreeView* list = ById<QTreeView>(&dialog, id_list);
    // Fatal makes any broken model rule stop the test, here while Add inserts a row and Delete
    // removes one.
    QAbstractItemModelTester tester(list->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const auto source = dir.Write("c.csv", "x").wstring();
    auto imported = tagmanagertest::WhenOpens<devodi2::CCsvImportDlg>([&](QWidget* import) {
        CloseOnExit guard(import);
        tagmanagertest::WaitUntilActive(import);
        ReplaceText(ById<QLineEdit>(import, 1008), QString::fromStdWString(source));
        // The name is typed rather than proposed, since the focus is not moved on after the path.
        ReplaceText(ById<QLineEdit>(import, 1010), QStringLiteral("c"));
        Click(ById<QPushButton>(import, 1));
    });
    Click(ById<QPushButton>(&dialog, id_add));
    EXPECT_TRUE(*imported);
    EXPECT_EQ(list->model()->rowCount(), 3);
    ClickRow(list, 0);
    auto box = AnswerNextMessageBox(QMessageBox::Yes);
    Click(ById<QPushButton>(&dialog, id_delete));
    EXPECT_EQ(list->model()->rowCount(), 2);
    dialog.reject();
}

}  // namespace

// The number of pixel rows of an image that hold ink: a pixel clearly darker or lighter than the
// row's first one, which is background (a selected row's background is a vertical gradient).
int InkRows(const QImage& image) {
    // The background pixel is taken afresh for each row, and the break counts a row once however
    // many of its pixels differ.
    int rows = 0;
    for (int y = 0; y < image.height(); ++y) {
        const int background = qGray(image.pixel(0, y));
        for (int x = 0; x < image.width(); ++x) {
            if (std::abs(qGray(image.pixel(x, y)) - background) > 48) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

// Rows are as high as their font's full line (ascent and descent) plus the label insets, in both
// languages: the underscore of line3_main.csv, drawn below the baseline, must be drawn inside the
// row and not covered by the row below it, and no stroke of the text is cut.
class TagManagerRows : public tagmanagertest::TagManagerDialogFixture,
                       public ::testing::WithParamInterface<const char*> {
protected:
    struct Cell {
        QImage pixels;
        int rowHeight = 0;
        int lineHeight = 0;
        int inkRowsUncut = 0;  // of the same text drawn with room to spare
    };

    // The name cell of the first row, with name as the list's name.
    Cell NameCell(const std::wstring& name) {
        // NameCell runs twice per test, so the table is emptied first and each run starts from the
        // same two lists. The second list gives the first row a row below it.
        devodi2::GetTagListInfoTable().Clear();
        AddLoadedList("line3.csv");
        AddLoadedList("below.csv");
        devodi2::GetTagListInfoTable().Lists()[0].name = name;
        devodi2::CVudOdoDlg dialog;
        dialog.show();
        tagmanagertest::WaitUntilActive(&dialog);
        QTreeView* list = ById<QTreeView>(&dialog, id_list);
        const QRect rect = list->visualRect(list->model()->index(0, 2));
        const QFontMetrics metrics(list->font());
        // The line height is ascent plus descent, the full line the row must fit.
        Cell cell{list->viewport()->grab(rect).toImage(), rect.height(), metrics.ascent() + metrics.descent(),
                  0};
        // The image is three lines tall and white, and the text goes in the middle line, so
        // nothing of it can be cut. The text box starts 2 pixels in and is 3 narrower than the
        // cell.
        QImage uncut(rect.width(), cell.lineHeight * 3, QImage::Format_RGB32);
        uncut.fill(Qt::white);
        QPainter painter(&uncut);
        painter.setFont(list->font());
        painter.drawText(QRect(2, cell.lineHeight, rect.width() - 3, cell.lineHeight),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                         QString::fromStdWString(name));
        painter.end();
        cell.inkRowsUncut = InkRows(uncut);
        dialog.reject();
        return cell;
    }
};

TEST_P(TagManagerRows, FitTheirFontSoTheUnderscoreIsDrawn) {
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", GetParam());
    const Cell withUnderscore = NameCell(L"line3_main.csv");
    EXPECT_EQ(withUnderscore.rowHeight, withUnderscore.lineHeight + 2)
        << "the full line of the font plus 1 pixel above and below";
    EXPECT_EQ(InkRows(withUnderscore.pixels), withUnderscore.inkRowsUncut) << "a stroke of the text is cut";
    const Cell withBlank = NameCell(L"line3 main.csv");
    // The two names differ only in the underscore and give cells of equal size, so any difference
    // in pixels comes from the underscore.
    ASSERT_EQ(withUnderscore.pixels.size(), withBlank.pixels.size());
    EXPECT_NE(withUnderscore.pixels, withBlank.pixels)
        << "the underscore's pixels are not drawn inside the row";
}

// Both language codes; the row height must hold in each.
INSTANTIATE_TEST_SUITE_P(Languages, TagManagerRows, ::testing::Values("en", "ko"));

TEST_F(TagManagerDialog, ACutCellShowsItsWholeTextAsTooltip) {
    // 120 characters of directory make the path too long for its cell.
    const std::wstring path = AddLoadedList(std::string(120, 'p') + "/line3_main.csv");
    AddLoadedList("short.csv");
    devodi2::CVudOdoDlg dialog;
    dialog.show();
    tagmanagertest::WaitUntilActive(&dialog);
    QTreeView* list = List(dialog);
    const auto tipAt = [list](int row, int column) {
        // Any tip still shown is hidden and waited out, so a stale one is not read as the answer.
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
        const QRect cell = list->visualRect(list->model()->index(row, column));
        // A tooltip request at the cell's centre, in viewport and global coordinates, as a
        // hovering mouse would send it.
        QHelpEvent help(QEvent::ToolTip, cell.center(), list->viewport()->mapToGlobal(cell.center()));
        QApplication::sendEvent(list->viewport(), &help);
        return QToolTip::isVisible() ? QToolTip::text() : QString();
    };
    // Column 3 of the long-path row shows the whole path as its tip.
    EXPECT_EQ(tipAt(0, 3), QString::fromStdWString(path));
    EXPECT_EQ(tipAt(1, 0), QString()) << "a cell whose text fits has no tooltip";
    dialog.reject();
}

// The host's route editor takes its texts from the language manager, like the library's dialogs.
TEST_F(TagManagerDialog, TheRouteDialogSpeaksTheSessionLanguage) {
    dialogharness::ScopedEnv language("DEZODUZUDU_LANG", "ko");
    // The PLC of channel 0 with an all-default route; the second argument is 0, and the title is
    // expected to carry 1.
    vxcore::RouteDialog dialog(*project.GetPlcIF(0), 0, vxcore::RouteAddress{});
    EXPECT_EQ(dialog.windowTitle(), devodi2::LangText(95001).arg(1));
    EXPECT_TRUE(dialog.windowTitle().contains(QString::fromUtf8("경로")))
        << dialog.windowTitle().toStdString();
    // No button may keep an English OK or Cancel text.
    for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>()) {
        EXPECT_FALSE(button->text().contains(QStringLiteral("OK")) ||
                     button->text().contains(QStringLiteral("Cancel")))
            << button->text().toStdString();
    }
}
