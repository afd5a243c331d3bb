// taghost's Pick a Tag: the browser opens for the chosen channel and data type, what it returns is
// shown, and it goes in again the next time. Driven as an outside program drives the browser: by
// controlId, through libDevOdi2.so.

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "apps/taghost/taghostwindow.h"
#include "apps/taghost/tagpicker.h"
#include "platform/gridctl/gridcontrol.h"
#include "support/dialogharness.h"
#include "support/testsupport.h"

namespace {

using dialogharness::ById;

int RowNamed(const gridctl::GridControl& grid, const std::wstring& name) {
    for (int row = 1; row < grid.GetRowCount(); ++row) {
        if (grid.GetCellText(row, 0) == name) return row;
    }
    return -1;
}

class TagPickerTest : public dialogharness::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        const auto demo = testsupport::SourceDir() / "tests/apps/taghost/demo";
        for (const char* name : {"demo.vxproj", "line3.L5X", "packer.csv"}) {
            std::filesystem::copy_file(demo / name, dir_.Path() / name);
        }
        window_ = std::make_unique<taghost::TagHostWindow>();
        ASSERT_TRUE(window_->OpenProject(dir_.Path() / "demo.vxproj"));
        window_->UpdateAllTags();
    }
    void TearDown() override { window_.reset(); }

    // Runs Browse with an action on the open browser, which it closes.
    int Browse(taghost::TagPickerDialog& picker, const std::function<void(QWidget*)>& action) {
        auto ran = dialogharness::WhenModal([&](QWidget* browser) {
            EXPECT_EQ(browser->property("controlId").toInt(), 28470);
            EXPECT_TRUE(QTest::qWaitForWindowActive(browser));
            action(browser);
            if (browser->isVisible()) dialogharness::Click(ById<QAbstractButton>(browser, 2));
        });
        const int result = picker.Browse();
        EXPECT_TRUE(*ran);
        return result;
    }

    dialogharness::ScopedEnv language_{"DEZODUZUDU_LANG", "en"};
    testsupport::TempDir dir_;
    std::unique_ptr<taghost::TagHostWindow> window_;
};

TEST_F(TagPickerTest, ShowsWhatCameBackAndPassesItInAgain) {
    taghost::TagPickerState state;
    state.channel = 1;
    state.dataType = zozudez2_bit;
    taghost::TagPickerDialog picker(state, window_.get(), window_.get());

    const int first = Browse(picker, [](QWidget* browser) {
        EXPECT_EQ(browser->windowTitle(), "Select a Tag");
        auto* grid = ById<gridctl::GridControl>(browser, 9649);
        const int step = RowNamed(*grid, L"::Program:MainProgram.Step");
        ASSERT_GT(step, 0);
        grid->SelectRange(step, 0);
        dialogharness::ReplaceText(ById<QLineEdit>(browser, 1011), "5");
        dialogharness::Click(ById<QAbstractButton>(browser, 1));
    });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(state.info.tagName, L"Program:MainProgram.Step");
    EXPECT_EQ(state.info.segment, L"");
    EXPECT_EQ(state.info.bitNumber, 5);
    EXPECT_EQ(state.alternateClose, 0);
    auto* shownName = picker.findChild<QLineEdit*>(QStringLiteral("tagName"));
    ASSERT_NE(shownName, nullptr);
    EXPECT_EQ(shownName->text(), "Program:MainProgram.Step");

    // The next time the browser opens on that choice; Cancel leaves it as it was.
    const int second = Browse(picker, [](QWidget* browser) {
        auto* grid = ById<gridctl::GridControl>(browser, 9649);
        EXPECT_EQ(grid->GetCurrentRow(), RowNamed(*grid, L"::Program:MainProgram.Step"));
        EXPECT_EQ(ById<QLineEdit>(browser, 1011)->text(), "5");
    });
    EXPECT_EQ(second, 0);
    EXPECT_EQ(state.info.tagName, L"Program:MainProgram.Step");
    EXPECT_EQ(state.lastResult, 0);
}

TEST_F(TagPickerTest, OffersTheChannelAndEveryDataType) {
    taghost::TagPickerState state;
    state.channel = 2;
    state.dataType = zozudez2_dword;
    taghost::TagPickerDialog picker(state, window_.get(), window_.get());
    Browse(picker, [](QWidget* browser) {
        auto* grid = ById<gridctl::GridControl>(browser, 9649);
        // Channel 2 holds the Packer list only. It is not the table's first list, so nothing is shown
        // until the user picks it; under type 5 its DINT and REAL tags show.
        EXPECT_EQ(grid->GetRowCount(), 1);
        auto* tree = ById<QAbstractItemView>(browser, 1018);
        ASSERT_EQ(tree->model()->rowCount(), 1);
        EXPECT_EQ(tree->model()->index(0, 0).data().toString(), "Packer");
        tree->setCurrentIndex(tree->model()->index(0, 0));
        EXPECT_GT(grid->GetRowCount(), 1);
        for (int row = 1; row < grid->GetRowCount(); ++row) {
            const std::wstring type = grid->GetCellText(row, 1);
            EXPECT_TRUE(type.starts_with(L"DINT") || type.starts_with(L"REAL")) << row;
        }
    });
    auto* types = picker.findChild<QComboBox*>(QStringLiteral("dataType"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->count(), 9);
    EXPECT_EQ(types->itemData(8).toInt(), 9);
}

}  // namespace
