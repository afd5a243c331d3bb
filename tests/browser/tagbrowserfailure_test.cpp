// The tag browser on lists too large to show and under failures: the user is told, the dialog and
// the host go on.

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

#include "browser/taglistgrid.h"
#include "browserfixture.h"
#include "dialogbase/langtext.h"
#include "dialogbase/uiguard.h"
#include "registry/taginfo.h"

namespace {

using browsertest::BrowserRun;
using browsertest::GridOf;
using browsertest::RowNamed;
using devodi2::CTagListDlg;
using devodi2::TagListInfo;
using namespace devodi2::tagbrowser_ids;

class TagBrowserFailure : public browsertest::TagBrowserFixture {};

// A list whose arrays claim more rows than the browser gives a list: 40 DINT[65535] tags (2.6
// million element rows) and a DINT[4] tag.
void AddHugeList() {
    TagListInfo list;
    list.name = L"Huge";
    list.channel = 3;
    list.segment = L"1-1";
    for (int t = 0; t < 40; ++t)
        list.tags.push_back({L"A" + std::to_wstring(t), devodi2::tagtype_dint, {65535}, L""});
    list.tags.push_back({L"Small", devodi2::tagtype_dint, {4}, L""});
    devodi2::GetTagListInfoTable().Append(std::move(list));
}

TEST_F(TagBrowserFailure, AListPastTheRowBudgetIsShownInPartWithAMessage) {
    AddHugeList();
    auto message = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
    const BrowserRun run = Run(3, zozudez2_dword, {L"1-1", L"Small[3]", -1}, [&](CTagListDlg& dialog) {
        ASSERT_TRUE(message->seen) << "the partial list is told when it is shown";
        EXPECT_EQ(message->text, devodi2::LangText(94037).arg(4));
        gridctl::GridControl* grid = GridOf(&dialog);
        EXPECT_EQ(grid->GetRowCount(), 1 + 40 * 3 + 5);
        const int first = RowNamed(*grid, L"1-1::A0");
        ASSERT_GT(first, 0);
        EXPECT_EQ(grid->GetCellText(first + 1, 0), L"[0]");
        EXPECT_EQ(grid->GetCellText(first + 2, 0), L"[65534]");
        // The small array keeps its rows, and the previous choice is selected again.
        EXPECT_EQ(grid->GetCellText(grid->GetCurrentRow(), 0), L"[3]");
        dialogharness::Click(dialogharness::ById<QAbstractButton>(&dialog, id_ok));
    });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.info.tagName, L"Small[3]");
}

// Throws once from a slot connected to a signal, the way a lack of memory or a failing operation
// comes out of the code that emits it.
template <typename Failure>
auto ThrowOnce(std::shared_ptr<int> count) {
    return [count] {
        if (++*count == 1) throw Failure();
    };
}

struct GridErrorPointer : gridctl::GridError {
    GridErrorPointer() : gridctl::GridError(gridctl::kEPointer) {}
};

// The failure text the user sees for a failure.
QString TextOf(const std::function<void()>& fail) {
    try {
        fail();
    } catch (...) {
        return devodi2::FailureText(std::current_exception());
    }
    return {};
}

TEST_F(TagBrowserFailure, AFailedSearchIsToldAndTheDialogGoesOn) {
    Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        const auto thrown = std::make_shared<int>(0);
        QObject::connect(grid, &gridctl::GridControl::rowOrSelectionChanged, grid,
                         ThrowOnce<std::bad_alloc>(thrown));
        auto message = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        dialogharness::ReplaceText(dialogharness::ById<QLineEdit>(&dialog, id_search_text), "start");
        dialogharness::Click(dialogharness::ById<QAbstractButton>(&dialog, id_search));
        EXPECT_EQ(*thrown, 1);
        ASSERT_TRUE(message->seen);
        EXPECT_EQ(message->text, devodi2::LangText(94039));
        EXPECT_EQ(message->icon, QMessageBox::Warning);
        EXPECT_TRUE(dialog.isVisible());
        // The next search runs as usual.
        dialogharness::Click(dialogharness::ById<QAbstractButton>(&dialog, id_search));
        EXPECT_EQ(grid->GetCellText(grid->GetCurrentRow(), 0), L"2-5::Start");
    });
}

TEST_F(TagBrowserFailure, AFailedFillLeavesAnEmptyGridAndTheDialogGoesOn) {
    const BrowserRun run = Run(1, zozudez2_bit, {}, [](CTagListDlg& dialog) {
        // The control is gone: every operation on it is a grid error.
        delete GridOf(&dialog);
        auto message = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        auto* tree = dialogharness::ById<QTreeWidget>(&dialog, id_tree);
        tree->setCurrentItem(tree->topLevelItem(1));
        ASSERT_TRUE(message->seen);
        EXPECT_EQ(message->text, TextOf([] { throw GridErrorPointer(); }));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_TRUE(dialog.Grid().rowRefs.empty());
        EXPECT_FALSE(dialogharness::ById<QAbstractButton>(&dialog, id_ok)->isEnabled());
        // Closing cannot keep the grid's column widths either; that is told too, and it closes.
        auto closing = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        dialog.reject();
        EXPECT_TRUE(closing->seen);
        EXPECT_FALSE(dialog.isVisible());
    });
    ASSERT_TRUE(run.opened);
    EXPECT_EQ(run.result, 0);
}

TEST_F(TagBrowserFailure, AFailedExpandIsToldAndTheGridGoesOn) {
    Run(1, zozudez2_dword, {}, [](CTagListDlg& dialog) {
        gridctl::GridControl* grid = GridOf(&dialog);
        const int node = RowNamed(*grid, L"2-5::Speeds");
        ASSERT_GT(node, 0);
        grid->SelectRange(node, 0);
        const auto thrown = std::make_shared<int>(0);
        QObject::connect(grid, &gridctl::GridControl::keyDown, grid, ThrowOnce<GridErrorPointer>(thrown));
        auto message = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
        QTest::keyClick(grid, Qt::Key_Right);
        QTRY_VERIFY(message->seen);
        EXPECT_EQ(*thrown, 1);
        EXPECT_EQ(message->text, TextOf([] { throw GridErrorPointer(); }));
        // The next Right expands the node.
        QTest::keyClick(grid, Qt::Key_Right);
        EXPECT_EQ(grid->GetOutlineState(node), gridctl::kOutlineExpanded);
        EXPECT_TRUE(dialog.isVisible());
    });
}

// Connects a throwing slot to the grid's selection signal as soon as the dialog has made its grid,
// before it selects the previous choice again.
class FailOnGridCreation : public QObject {
public:
    explicit FailOnGridCreation(std::shared_ptr<int> count) : count_(std::move(count)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* grid = qobject_cast<gridctl::GridControl*>(watched);
        if (grid != nullptr && event->type() == QEvent::DynamicPropertyChange && !connected_) {
            connected_ = true;
            QObject::connect(grid, &gridctl::GridControl::rowOrSelectionChanged, grid,
                             ThrowOnce<std::bad_alloc>(count_));
        }
        return false;
    }

private:
    std::shared_ptr<int> count_;
    bool connected_ = false;
};

TEST_F(TagBrowserFailure, AFailedRestoreIsToldAndTheDialogOpens) {
    const auto thrown = std::make_shared<int>(0);
    FailOnGridCreation failing(thrown);
    QCoreApplication::instance()->installEventFilter(&failing);
    auto message = dialogharness::AnswerNextMessageBox(QMessageBox::Ok);
    const BrowserRun run = Run(1, zozudez2_dword, {L"2-5", L"Speeds[2,5]", -1}, [&](CTagListDlg& dialog) {
        EXPECT_EQ(*thrown, 1);
        ASSERT_TRUE(message->seen);
        EXPECT_EQ(message->text, devodi2::LangText(94039));
        // The list was filled before the selection failed; the user picks on from there.
        gridctl::GridControl* grid = GridOf(&dialog);
        EXPECT_GT(RowNamed(*grid, L"2-5::Speeds"), 0);
    });
    QCoreApplication::instance()->removeEventFilter(&failing);
    EXPECT_TRUE(run.opened);
    EXPECT_EQ(run.result, 0);
}

TEST(FailureText, NamesALackOfMemoryAndWhatElseFailed) {
    dialogharness::App();
    dialogharness::ScopedEnv language{"DEZODUZUDU_LANG", "en"};
    EXPECT_EQ(TextOf([] { throw std::bad_alloc(); }), devodi2::LangText(94039));
    EXPECT_EQ(TextOf([] { throw std::runtime_error("grid said no"); }),
              devodi2::LangText(94040).arg("grid said no"));
    EXPECT_EQ(TextOf([] { throw 5; }), devodi2::LangText(94040).arg(QString()));
}

}  // namespace
