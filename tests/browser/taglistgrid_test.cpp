// The tag browser's grid wrapper against the real grid control, headless: filling the rows of a
// list, the selected tag, selecting and searching, the column menu, row heights, keys and events.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QShortcut>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "browser/tagfilter.h"
#include "browser/taglistgrid.h"
#include "devodi2/devodi2.h"
#include "registry/taglistinfotable.h"
#include "support/dialogharness.h"

namespace {

using devodi2::CTagListGrid;
using devodi2::TagInfo;
using devodi2::TagRowRef;

// Column indexes of the grid. Per SearchColumnEntries below, they are also search modes 0, 1 and
// 2.
constexpr int kName = 0;
constexpr int kType = 1;
constexpr int kComment = 2;

// Builds a tag of the given type code, with optional dimensions and comment. In these tests 150
// shows as INT and 151 as DINT.
TagInfo Tag(const wchar_t* name, int type, std::vector<int> dims = {}, const wchar_t* comment = L"") {
    return TagInfo{name, type, std::move(dims), comment};
}

// Closes every pop-up menu that opens while it lives, after handing it to an action.
class PopupWatcher {
public:
    // A timer polls every 10 ms for an active pop-up menu. Each menu found is counted, handed to
    // the action and then closed, so a test that opens one goes on past it.
    explicit PopupWatcher(std::function<void(QMenu*)> action = {}) {
        QObject::connect(&timer_, &QTimer::timeout, [this, action] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu == nullptr) return;
            ++shown;
            if (action) action(menu);
            menu->close();
        });
        timer_.start(10);
    }
    int shown = 0;

private:
    QTimer timer_;
};

class TagListGridTest : public dialogharness::DialogTest {
protected:
    // The dialog is shown and events are processed so the grid has real geometry for row
    // rectangles and mouse clicks.
    void SetUp() override {
        DialogTest::SetUp();
        // The tag list table is global. It is cleared at both ends so that no list from one test
        // reaches another.
        devodi2::ClearTagListInfoTable();
        dialog = std::make_unique<QWidget>();
        dialog->resize(640, 480);
        ASSERT_TRUE(grid.Create(QRect(0, 30, 600, 400), dialog.get()));
        dialog->show();
        dialogharness::ProcessEvents();
    }
    void TearDown() override { devodi2::ClearTagListInfoTable(); }

    // Returns the new list's index, which is the last one in the table.
    std::uint32_t AddList(const wchar_t* segment, std::vector<TagInfo> tags, int channel = 1) {
        devodi2::TagListInfo list;
        list.name = L"List";
        list.channel = channel;
        list.segment = segment;
        list.tags = std::move(tags);
        devodi2::GetTagListInfoTable().Append(std::move(list));
        return static_cast<std::uint32_t>(devodi2::GetTagListCount() - 1);
    }

    // What the dialog does: accepted types once, then for a list clear, columns, heading, fill.
    void Show(std::uint32_t listIndex, int dataType) {
        // Accepted types only accumulate in the grid, so a test that shows several data types
        // clears acceptedTypes between them.
        for (const int code : devodi2::AcceptedTypeCodes(dataType)) grid.AddAcceptedType(code);
        grid.ShowList(listIndex);
    }

    // Row 0 is the heading, so the texts start at row 1.
    std::vector<std::wstring> Column(int column) const {
        std::vector<std::wstring> texts;
        for (int row = 1; row < grid.Grid().GetRowCount(); ++row)
            texts.push_back(grid.Grid().GetCellText(row, column));
        return texts;
    }

    // RowRect is in the grid's coordinates while mouse events go to the viewport, so the row's
    // centre is mapped into the viewport.
    QPoint At(int row) const {
        gridctl::GridControl& control = grid.Grid();
        return control.viewport()->mapFrom(&control, control.RowRect(row).center());
    }

    void ClickRow(int row, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(grid.Grid().viewport(), button, {}, At(row));
    }

    std::unique_ptr<QWidget> dialog;
    CTagListGrid grid;
};

TEST_F(TagListGridTest, CreateGivesTheControlItsIdAndHeadingRow) {
    gridctl::GridControl& control = grid.Grid();
    EXPECT_EQ(devodi2::FindControl(dialog.get(), CTagListGrid::kControlId), &control);
    EXPECT_EQ(control.GetFixedRowCount(), 1);
    EXPECT_TRUE(control.isVisible());
    EXPECT_TRUE(control.focusPolicy() & Qt::TabFocus);
    // columnsReady stays 0 until SetUpColumns has run.
    EXPECT_EQ(grid.columnsReady, 0);
}

TEST_F(TagListGridTest, ColumnsHaveHeadingsAndKeys) {
    grid.SetUpColumns();
    gridctl::GridControl& control = grid.Grid();
    EXPECT_EQ(control.GetColumnCount(), 3);
    EXPECT_EQ(control.GetCellText(0, 0), L"Tag Name");
    EXPECT_EQ(control.GetCellText(0, 1), L"Data Type");
    EXPECT_EQ(control.GetCellText(0, 2), L"Comment");
    EXPECT_EQ(control.GetColumnIndex(L"k"), 0);
    EXPECT_EQ(control.GetColumnIndex(L"1"), 1);
    EXPECT_EQ(control.GetColumnIndex(L"2"), 2);
    EXPECT_EQ(grid.columnsReady, 1);
    // Ready columns are left alone.
    control.SetCellText(0, 0, L"kept");
    // A second SetUpColumns sees columnsReady and leaves the existing headings as they are.
    grid.SetUpColumns();
    EXPECT_EQ(control.GetCellText(0, 0), L"kept");
}

TEST_F(TagListGridTest, ColumnAccessorsIgnoreColumnsTheGridLacks) {
    grid.SetUpColumns();
    grid.SetColumnWidthAt(0, 2600);
    grid.SetColumnHiddenAt(2, true);
    EXPECT_EQ(grid.ColumnWidthAt(0), 2600);
    EXPECT_TRUE(grid.ColumnHiddenAt(2));
    // Index 3 lies past the three columns and -1 before them. Setters ignore both, and getters
    // give 0 or false.
    grid.SetColumnWidthAt(3, 100);
    grid.SetColumnHiddenAt(-1, true);
    EXPECT_EQ(grid.ColumnWidthAt(3), 0);
    EXPECT_FALSE(grid.ColumnHiddenAt(7));
}

// Without Create there is no control, so ResetToHeading throws a GridError with code kEPointer.
TEST_F(TagListGridTest, MissingControlIsEPointer) {
    CTagListGrid empty;
    try {
        empty.ResetToHeading();
        ADD_FAILURE() << "no error";
    } catch (const gridctl::GridError& error) {
        EXPECT_EQ(error.Code(), gridctl::kEPointer);
    }
}

TEST_F(TagListGridTest, TypeFilterShowsOnlyAcceptedTags) {
    const std::uint32_t list =
        AddList(L"", {Tag(L"Flag", 34), Tag(L"Count", 150), Tag(L"Total", 151), Tag(L"Speed", 152)});
    // Each pair is a data type and the names it shows. Type 2 shows the 150 tag, type 1 adds the
    // 34 tag, type 5 shows the 151 and 152 tags, and types 0 and 10 show nothing.
    const std::pair<int, std::vector<std::wstring>> cases[] = {
        {2, {L"::Count"}}, {1, {L"::Flag", L"::Count"}}, {5, {L"::Total", L"::Speed"}}, {0, {}}, {10, {}},
    };
    for (const auto& [type, names] : cases) {
        SCOPED_TRACE(type);
        // Cleared on each pass because Show only adds accepted types.
        grid.acceptedTypes.clear();
        Show(list, type);
        EXPECT_EQ(Column(kName), names);
        EXPECT_EQ(grid.Grid().GetRowCount(), 1 + static_cast<int>(names.size()));
    }
}

TEST_F(TagListGridTest, NamesCarryTheSegmentPrefix) {
    // An empty segment still keeps the "::" separator before the name.
    const std::pair<const wchar_t*, const wchar_t*> cases[] = {{L"2-5", L"2-5::Motor1"}, {L"", L"::Motor1"}};
    for (const auto& [segment, name] : cases) {
        Show(AddList(segment, {Tag(L"Motor1", 150, {}, L"Main motor")}), 2);
        EXPECT_EQ(Column(kName), std::vector<std::wstring>{name});
        EXPECT_EQ(Column(kType), std::vector<std::wstring>{L"INT"});
        EXPECT_EQ(Column(kComment), std::vector<std::wstring>{L"Main motor"});
        // There is one rowRef (tag 0, element 0), and the row's data is its index 0. A scalar's
        // row is an outline node as well.
        EXPECT_EQ(grid.rowRefs, (std::vector<TagRowRef>{{0, 0}}));
        EXPECT_EQ(grid.Grid().GetRowData(1), 0);
        EXPECT_TRUE(grid.Grid().GetOutlineNode(1));
    }
}

TEST_F(TagListGridTest, ArrayIsACollapsedNodeWithOneRowPerElement) {
    // The 34 tag is not accepted for type 5, so only Speeds fills rows, but its rowRefs still name
    // its list index, 1.
    Show(AddList(L"", {Tag(L"Skip", 34), Tag(L"Speeds", 151, {2, 3}, L"speeds")}), 5);
    gridctl::GridControl& control = grid.Grid();
    // Elements run with the last subscript changing fastest: [0,0], [0,1], [0,2], then [1,0].
    EXPECT_EQ(Column(kName), (std::vector<std::wstring>{L"::Speeds", L"[0,0]", L"[0,1]", L"[0,2]", L"[1,0]",
                                                        L"[1,1]", L"[1,2]"}));
    EXPECT_EQ(Column(kType), (std::vector<std::wstring>{L"DINT[2,3]", L"DINT", L"DINT", L"DINT", L"DINT",
                                                        L"DINT", L"DINT"}));
    EXPECT_EQ(Column(kComment), (std::vector<std::wstring>{L"speeds", L"", L"", L"", L"", L"", L""}));
    // The node row holds -1 as its data because it stands for no single element.
    EXPECT_EQ(control.GetRowData(1), -1);
    EXPECT_EQ(control.GetOutlineState(1), gridctl::kOutlineCollapsed);
    for (int row = 2; row <= 7; ++row) {
        EXPECT_FALSE(control.GetOutlineNode(row));
        EXPECT_TRUE(control.IsRowHidden(row));
        const TagRowRef ref = grid.rowRefs.at(static_cast<std::size_t>(control.GetRowData(row)));
        // Element rows map to (tag 1, element row - 2), so row 2 is element 0.
        EXPECT_EQ(ref, (TagRowRef{1, row - 2}));
    }
    EXPECT_EQ(grid.filledRows, (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7}));
    // Expanding the node makes its element rows visible.
    control.SetOutlineState(1, gridctl::kOutlineExpanded);
    EXPECT_FALSE(control.IsRowHidden(4));
}

TEST_F(TagListGridTest, LargeArraysShowFirstAndLastElementOnly) {
    Show(AddList(L"", {Tag(L"Big", 151, {70000}), Tag(L"Full", 151, {65535})}), 5);
    gridctl::GridControl& control = grid.Grid();
    // Big, with 70000 elements, takes 3 rows: its node, [0] and [69999]. Full, with 65535
    // elements, takes 65536 rows: its node and every element. One more row is the heading.
    EXPECT_EQ(control.GetRowCount(), 1 + 3 + 65536);
    EXPECT_EQ(control.GetCellText(1, kName), L"::Big");
    EXPECT_EQ(control.GetCellText(2, kName), L"[0]");
    EXPECT_EQ(control.GetCellText(3, kName), L"[69999]");
    EXPECT_EQ(grid.rowRefs.at(static_cast<std::size_t>(control.GetRowData(2))), (TagRowRef{0, 0}));
    EXPECT_EQ(grid.rowRefs.at(static_cast<std::size_t>(control.GetRowData(3))), (TagRowRef{0, 69999}));
    // Exactly 65535 elements are all shown.
    EXPECT_EQ(control.GetCellText(4, kName), L"::Full");
    EXPECT_EQ(control.GetCellText(5, kName), L"[0]");
    EXPECT_EQ(control.GetCellText(4 + 65535, kName), L"[65534]");
    EXPECT_EQ(grid.rowRefs.back(), (TagRowRef{1, 65534}));
}

TEST_F(TagListGridTest, SelectedTagOfTagElementAndNodeRows) {
    Show(AddList(L"", {Tag(L"Motor1", 150), Tag(L"Speeds", 150, {4, 8})}), 2);
    gridctl::GridControl& control = grid.Grid();
    TagRowRef ref;
    EXPECT_FALSE(grid.HasSelectedTag());
    // With no row selected, both calls report that no tag is chosen.
    EXPECT_FALSE(grid.GetSelectedTag(ref));

    control.SelectRange(1, 0);
    EXPECT_TRUE(grid.HasSelectedTag());
    ASSERT_TRUE(grid.GetSelectedTag(ref));
    EXPECT_EQ(ref, (TagRowRef{0, 0}));

    control.SelectRange(2, 0);  // the array's node row
    EXPECT_FALSE(grid.HasSelectedTag());
    EXPECT_FALSE(grid.GetSelectedTag(ref));

    // Selecting element [2,5] (element 21) expands its node and shows it.
    grid.SelectTag(1, 21);
    // Row 1 is Motor1 and row 2 is Speeds' node, so element 21 sits at row 3 + 21. Since 21 = 2*8
    // + 5, it is [2,5].
    EXPECT_EQ(control.GetCurrentRow(), 3 + 21);
    EXPECT_EQ(control.GetCellText(control.GetCurrentRow(), kName), L"[2,5]");
    EXPECT_FALSE(control.IsRowHidden(control.GetCurrentRow()));
    EXPECT_FALSE(control.RowRect(control.GetCurrentRow()).isEmpty());
    ASSERT_TRUE(grid.GetSelectedTag(ref));
    EXPECT_EQ(ref, (TagRowRef{1, 21}));

    // A tag without a row changes nothing.
    grid.SelectTag(5, 0);
    EXPECT_EQ(control.GetCurrentRow(), 3 + 21);
}

TEST_F(TagListGridTest, FindTextSearchesOnFromTheCurrentRowAndWraps) {
    // Motor1 (150) is not accepted for type 5, so it has no row.
    Show(AddList(L"2-5",
                 {Tag(L"Pump", 151), Tag(L"Motor1", 150), Tag(L"Level", 151), Tag(L"Speeds", 152, {3})}),
         5);
    gridctl::GridControl& control = grid.Grid();
    ASSERT_EQ(Column(kName), (std::vector<std::wstring>{L"2-5::Pump", L"2-5::Level", L"2-5::Speeds", L"[0]",
                                                        L"[1]", L"[2]"}));
    // From no current row the search starts at the top.
    EXPECT_EQ(grid.FindText(1, L"dint"), 1);
    EXPECT_EQ(control.GetCurrentRow(), 1);
    EXPECT_EQ(grid.FindText(1, L"dint"), 1);
    EXPECT_EQ(control.GetCurrentRow(), 2);
    // The next DINT row after row 2 is above it: the search wraps to the top.
    EXPECT_EQ(grid.FindText(1, L"dint"), 1);
    EXPECT_EQ(control.GetCurrentRow(), 1);

    // With only the current row matching, it is found again.
    control.SelectRange(2, 0);
    // The search starts after row 2 and wraps round until it reaches row 2 itself.
    EXPECT_EQ(grid.FindText(0, L"LEV"), 1);
    EXPECT_EQ(control.GetCurrentRow(), 2);

    // A match inside a collapsed node is selected and shown.
    EXPECT_TRUE(control.IsRowHidden(6));
    // Mode 9 searches all shown columns, including the hidden element rows under a collapsed node.
    EXPECT_EQ(grid.FindText(9, L"[2]"), 1);
    EXPECT_EQ(control.GetCurrentRow(), 6);
    EXPECT_FALSE(control.IsRowHidden(6));
    EXPECT_FALSE(control.RowRect(6).isEmpty());

    // Nothing found, or a mode without columns: the current row stays.
    EXPECT_EQ(grid.FindText(9, L"absent"), 0);
    // -1 and 3 name no search column, so nothing is searched.
    EXPECT_EQ(grid.FindText(-1, L"pump"), 0);
    EXPECT_EQ(grid.FindText(3, L"pump"), 0);
    EXPECT_EQ(control.GetCurrentRow(), 6);
}

TEST_F(TagListGridTest, FindTextAllColumnsFindsTheSegmentName) {
    Show(AddList(L"2-5", {Tag(L"Pump", 150, {}, L"feed"), Tag(L"Motor1", 150)}), 2);
    // The name column's text includes the segment, and "MOT" is found in "2-5::Motor1" whatever
    // the case.
    EXPECT_EQ(grid.FindText(9, L"MOT"), 1);
    EXPECT_EQ(grid.Grid().GetCellText(grid.Grid().GetCurrentRow(), kName), L"2-5::Motor1");
}

TEST_F(TagListGridTest, HidingTheCommentColumnDropsItFromTheSearch) {
    Show(AddList(L"", {Tag(L"Pump", 150, {}, L"needle in comment")}), 2);
    using Entries = std::vector<devodi2::SearchColumnEntry>;
    // Each entry pairs a column title with its search mode, and 9 stands for all columns.
    EXPECT_EQ(grid.SearchColumnEntries(),
              (Entries{{L"All Columns", 9}, {L"Tag Name", 0}, {L"Data Type", 1}, {L"Comment", 2}}));
    EXPECT_EQ(grid.FindText(9, L"needle"), 1);

    QSignalSpy toggled(&grid, &CTagListGrid::columnVisibilityChanged);
    // The menu's third action is the Comment column, and triggering it hides that column.
    PopupWatcher watcher([](QMenu* menu) { menu->actions().at(2)->trigger(); });
    ClickRow(0, Qt::RightButton);
    EXPECT_EQ(watcher.shown, 1);
    EXPECT_EQ(toggled.count(), 1);
    EXPECT_TRUE(grid.Grid().IsColumnHidden(kComment));
    EXPECT_EQ(grid.SearchColumnEntries(),
              (Entries{{L"All Columns", 9}, {L"Tag Name", 0}, {L"Data Type", 1}}));
    // Mode 9 no longer looks at the hidden comment column; mode 2 still names it.
    grid.Grid().SelectRange(1, 0);
    EXPECT_EQ(grid.FindText(9, L"needle"), 0);
    // Mode 2 names the comment column directly, so it is still searched while hidden.
    EXPECT_EQ(grid.FindText(2, L"needle"), 1);
}

TEST_F(TagListGridTest, ColumnMenuOnlyOnTheHeadingRow) {
    Show(AddList(L"", {Tag(L"Pump", 150)}), 2);
    QSignalSpy toggled(&grid, &CTagListGrid::columnVisibilityChanged);
    {
        // This watcher and its timer end with the inner scope, before the next watcher starts.
        PopupWatcher watcher;
        // A right click on a tag row opens no menu at all.
        ClickRow(1, Qt::RightButton);
        dialogharness::ProcessEvents();
        EXPECT_EQ(watcher.shown, 0);
    }
    struct Item {
        QString text;
        bool enabled;
        bool checked;
    };
    std::vector<Item> items;
    // Data Type is hidden before the menu opens, so its item shows unchecked.
    grid.SetColumnHiddenAt(1, true);
    PopupWatcher watcher([&](QMenu* menu) {
        for (QAction* action : menu->actions())
            items.push_back({action->text(), action->isEnabled(), action->isChecked()});
        menu->actions().at(1)->trigger();  // show the data type column again
    });
    ClickRow(0, Qt::RightButton);
    EXPECT_EQ(watcher.shown, 1);
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].text, "Tag Name");
    // The name column's item is checked but disabled, so that column cannot be hidden from the
    // menu.
    EXPECT_FALSE(items[0].enabled);
    EXPECT_TRUE(items[0].checked);
    EXPECT_EQ(items[1].text, "Data Type");
    EXPECT_TRUE(items[1].enabled);
    EXPECT_FALSE(items[1].checked);
    // Comment is shown, so its item is checked.
    EXPECT_TRUE(items[2].checked);
    EXPECT_FALSE(grid.Grid().IsColumnHidden(1));
    EXPECT_EQ(toggled.count(), 1);
}

TEST_F(TagListGridTest, MultiLineCommentsMakeTallerRows) {
    // Rows are One (1 line), Three (3 lines), None (no comment), then Arr's node (2 lines) with
    // elements at rows 5 and 6.
    Show(AddList(L"", {Tag(L"One", 150, {}, L"one line"), Tag(L"Three", 150, {}, L"first\nsecond\nthird"),
                       Tag(L"None", 150), Tag(L"Arr", 150, {2}, L"a\nb")}),
         2);
    gridctl::GridControl& control = grid.Grid();
    const int standard = control.GetRowHeight(0);
    EXPECT_EQ(control.GetRowHeight(1), standard);
    EXPECT_EQ(control.GetRowHeight(2), 3 * standard);
    EXPECT_EQ(control.RowRect(2).height(), 3 * standard);
    EXPECT_EQ(control.GetRowHeight(3), standard);
    EXPECT_EQ(control.GetRowHeight(4), 2 * standard);
    // Row 5 is Arr's element [0], which does not take its node's two-line height.
    EXPECT_EQ(control.GetRowHeight(5), standard);
    // A refill gives rows their height anew.
    Show(AddList(L"", {Tag(L"Plain", 150), Tag(L"Plain2", 150)}), 2);
    EXPECT_EQ(control.GetRowHeight(2), standard);
}

TEST_F(TagListGridTest, HomeAndEndSelectFirstAndLastRow) {
    // Rows are A 1, B 2, Arr's node 3 and its elements 4 to 6. End reaches row 6 even while those
    // elements are hidden.
    Show(AddList(L"", {Tag(L"A", 150), Tag(L"B", 150), Tag(L"Arr", 150, {3})}), 2);
    gridctl::GridControl& control = grid.Grid();
    control.setFocus();
    control.SelectRange(2, 0);
    QTest::keyClick(&control, Qt::Key_End);
    EXPECT_EQ(control.GetCurrentRow(), 6);
    QTest::keyClick(&control, Qt::Key_Home);
    EXPECT_EQ(control.GetCurrentRow(), 1);
    EXPECT_FALSE(control.RowRect(1).isEmpty());
    // With the heading row alone the keys do nothing.
    grid.ResetToHeading();
    QTest::keyClick(&control, Qt::Key_End);
    EXPECT_EQ(control.GetCurrentRow(), -1);
}

TEST_F(TagListGridTest, Event15Answers) {
    struct Case {
        int value;
        int answer;
        int expected;
    };
    // The answer is passed by pointer so the grid's handler can change it. In the three cases it
    // goes from 3 to 0, from 0 to 2, and stays at 1.
    for (const Case& c : {Case{0, 3, 0}, Case{2, 0, 2}, Case{2, 1, 1}}) {
        int answer = c.answer;
        emit grid.Grid().event15(c.value, &answer);
        EXPECT_EQ(answer, c.expected) << c.value << "," << c.answer;
    }
}

TEST_F(TagListGridTest, ClickTogglesNodesAndReportsTagRows) {
    // Rows are the heading, Arr's node 1, its elements 2 and 3, and Pump 4.
    Show(AddList(L"", {Tag(L"Arr", 150, {2}), Tag(L"Pump", 150)}), 2);
    gridctl::GridControl& control = grid.Grid();
    std::vector<std::string> messages;
    QObject::connect(&grid, &CTagListGrid::rowOrSelectionChanged, [&] { messages.push_back("changed"); });
    QObject::connect(&grid, &CTagListGrid::tagRowClicked, [&] { messages.push_back("tag row"); });

    ClickRow(1);  // the array's node: expands, no tag
    EXPECT_EQ(control.GetOutlineState(1), gridctl::kOutlineExpanded);
    // The node carries no tag, so a click on it reports a change but no tag row.
    EXPECT_EQ(messages, std::vector<std::string>{"changed"});
    messages.clear();
    ClickRow(2);  // element [0]
    EXPECT_EQ(messages, (std::vector<std::string>{"changed", "tag row"}));
    messages.clear();
    ClickRow(1);  // collapses again
    EXPECT_EQ(control.GetOutlineState(1), gridctl::kOutlineCollapsed);
    EXPECT_TRUE(control.IsRowHidden(2));
    ClickRow(4);  // the scalar tag's row is a node too, without children
    // Collapsing the node reports only a change; Pump's row then reports a change and a tag row.
    EXPECT_EQ(messages, (std::vector<std::string>{"changed", "changed", "tag row"}));
    messages.clear();
    ClickRow(0);  // the heading
    EXPECT_TRUE(messages.empty());
}

// What the dialog relies on to confirm a double-clicked tag: the double-click reaches the grid's
// viewport (where the dialog watches for it) before the click that follows it.
TEST_F(TagListGridTest, DoubleClickArrivesBeforeTheClickThatFollowsIt) {
    Show(AddList(L"", {Tag(L"Pump", 150)}), 2);
    std::vector<std::string> events;
    // The filter only records events; returning false lets each one reach the viewport as usual.
    struct Watch : QObject {
        std::vector<std::string>* events = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::MouseButtonDblClick) events->push_back("double-click");
            return false;
        }
    } watch;
    watch.events = &events;
    grid.Grid().viewport()->installEventFilter(&watch);
    QObject::connect(&grid, &CTagListGrid::tagRowClicked, [&] { events.push_back("tag row"); });
    // The platform's order: press, release, the double-click, release.
    QWidget* viewport = grid.Grid().viewport();
    QTest::mouseClick(viewport, Qt::LeftButton, {}, At(1));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, At(1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, At(1));
    // The first click may add its own tag row earlier, so only the last two entries are checked:
    // the double-click, then the tag row of the click after it.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events.back(), "tag row");
    EXPECT_EQ(events[events.size() - 2], "double-click");
}

TEST_F(TagListGridTest, TabLeavesTheGridAndF1StaysInIt) {
    // The line edits and the shortcut are children of the dialog, which deletes them.
    auto* before = new QLineEdit(dialog.get());
    auto* after = new QLineEdit(dialog.get());
    // The tab order runs before, grid, after, so Tab and Shift+Tab from the grid each have one
    // fixed target.
    QWidget::setTabOrder(before, &grid.Grid());
    QWidget::setTabOrder(&grid.Grid(), after);
    before->show();
    after->show();
    int helpAsked = 0;
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), dialog.get());
    QObject::connect(help, &QShortcut::activated, [&] { ++helpAsked; });
    dialog->activateWindow();
    // Focus checks need an active window, so the test waits for the dialog to become active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    grid.Grid().setFocus();
    dialogharness::ProcessEvents();
    ASSERT_TRUE(grid.Grid().hasFocus());

    // F1 pressed on the grid fires no dialog-wide F1 shortcut and leaves focus in the grid.
    QTest::keyClick(&grid.Grid(), Qt::Key_F1);
    EXPECT_EQ(helpAsked, 0);
    EXPECT_TRUE(grid.Grid().hasFocus());
    // The same shortcut fires from another control.
    before->setFocus();
    QTest::keyClick(before, Qt::Key_F1);
    EXPECT_EQ(helpAsked, 1);

    grid.Grid().setFocus();
    QTest::keyClick(&grid.Grid(), Qt::Key_Tab);
    EXPECT_TRUE(after->hasFocus());
    grid.Grid().setFocus();
    QTest::keyClick(&grid.Grid(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_TRUE(before->hasFocus());
}

// A picture of the filled grid for the documents (written only when DEVODI2_SCREENSHOT_DIR is set):
// the array Speeds opened at its selected element [1,1], which is on screen below its node.
TEST_F(TagListGridTest, Screenshot) {
    Show(AddList(L"2-5", {Tag(L"Motor1", 150, {}, L"Main conveyor motor"),
                          Tag(L"Speeds", 150, {2, 3}, L"컨베이어 속도"),
                          Tag(L"Levels", 150, {4}, L"Tank levels\nupper tank\nlower tank"),
                          Tag(L"Pump", 150, {}, L"搬送ポンプ")}),
         2);
    grid.SetColumnWidthAt(0, 2600);
    grid.SetColumnWidthAt(1, 2000);
    grid.SetColumnWidthAt(2, 3000);
    // Element 4 of Speeds [2,3] is 1*3 + 1, which is [1,1].
    grid.SelectTag(1, 4);
    gridctl::GridControl& control = grid.Grid();
    const int element = control.GetCurrentRow();
    EXPECT_EQ(control.GetCellText(element, kName), L"[1,1]");
    TagRowRef ref;
    ASSERT_TRUE(grid.GetSelectedTag(ref));
    EXPECT_EQ(ref, (TagRowRef{1, 4}));
    const int node = element - 5;  // elements [0,0] to [1,0] stand between
    EXPECT_TRUE(control.GetOutlineNode(node));
    EXPECT_EQ(control.GetOutlineState(node), gridctl::kOutlineExpanded);
    EXPECT_FALSE(control.RowRect(node).isEmpty());
    EXPECT_FALSE(control.RowRect(element).isEmpty());

    // SaveScreenshot is called either way, but only when the variable is set must it have written
    // a file that is not empty.
    const auto written = dialogharness::SaveScreenshot(*dialog, "tag-browser-grid");
    if (const char* dir = std::getenv("DEVODI2_SCREENSHOT_DIR"); dir != nullptr && *dir != '\0') {
        ASSERT_TRUE(written.has_value());
        EXPECT_GT(std::filesystem::file_size(*written), 0u);
    }
}

}  // namespace
