#pragma once

// CTagListGrid: the tag browser's grid. It creates the grid control (controlId 9649), gives it its
// settings and the three columns (name "k", data type "1", comment "2"), adjusts row heights to
// multi-line comments, offers the column menu on the heading row, and tells the dialog about clicks
// on tag rows, row changes and columns shown or hidden. It also holds the rows of the shown list
// (rowRefs, filledRows) and the accepted data types, and fills, selects and searches them, always
// through the control's operations. Failures of the control are GridError exceptions; its operations
// pass them on, its event handlers catch them and report operationFailed.

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QRect>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "browser/tagrowplan.h"
#include "browser/tagrowref.h"
#include "browser/typeahead.h"
#include "platform/gridctl/gridcontrol.h"
#include "platform/memory/hugepages.h"

class QMenu;

namespace devodi2 {

// One entry of the search-column list: its text and its item data (the search mode).
struct SearchColumnEntry {
    std::wstring text;
    int mode = 0;

    bool operator==(const SearchColumnEntry&) const = default;
};

class CTagListGrid : public QObject {
    Q_OBJECT
public:
    static constexpr int kControlId = 9649;
    // Search modes: one column by its number, or every shown column.
    static constexpr int kSearchAllColumns = 9;
    // Menu item IDs: kFirstColumnCommand + position of the column in the column table.
    static constexpr int kFirstColumnCommand = 2000;

    explicit CTagListGrid(QObject* parent = nullptr);
    ~CTagListGrid() override;

    // Creates the control in parent over rect (visible, in the tab order) and applies the settings.
    // False when the control could not be made.
    bool Create(const QRect& rect, QWidget* parent);
    // The control; throws GridError(kEPointer) when there is none.
    gridctl::GridControl& Grid() const;

    // Three columns with their headings and keys; nothing while columnsReady is 1.
    void SetUpColumns();
    // Cuts the grid back to its heading row.
    void ResetToHeading();
    // After a failed fill: no rows, no row references; never throws.
    void Empty() noexcept;
    // Width (twips) and hidden flag of a column; nothing (or 0, false) for a column the grid lacks.
    void SetColumnWidthAt(int column, int width);
    int ColumnWidthAt(int column) const;
    void SetColumnHiddenAt(int column, bool hidden);
    bool ColumnHiddenAt(int column) const;
    // A row whose comment has n > 1 lines gets n times the default height; others the default.
    void AdjustRowHeights();

    void AddAcceptedType(int code);
    // Writes the rows of one tag list; the caller has cleared the grid and cut it to the heading.
    // Returns how much of the list it shows (a list past the row budget is shown in part).
    TagRowPlan FillTagRows(std::uint32_t listIndex);
    // What a choice of list in the tree does: with redraw off, clear the grid, set up the columns
    // again, cut it to the heading and fill it with the list's rows.
    TagRowPlan ShowList(std::uint32_t listIndex);
    // The current row is a tag or element row.
    bool HasSelectedTag() const;
    bool GetSelectedTag(TagRowRef& out) const;
    // Selects, shows and scrolls to the row of a tag or element; nothing when it has no row.
    void SelectTag(int tagIndex, std::int64_t elementIndex);
    // Searches from the row after the current one, wrapping, the current row last. 1 when a row was
    // found (and selected), 0 otherwise. Mode 0, 1, 2: that column; 9: every shown column.
    int FindText(int mode, const wchar_t* text);
    // The entries of the search-column list: all columns, then each shown column.
    std::vector<SearchColumnEntry> SearchColumnEntries() const;

    // Typing in the grid: selects and shows the next tag whose name starts with the letters typed
    // in quick succession. True when a tag was found.
    bool JumpToTypedName(const QString& typed);

    // Shows the column menu at a screen position (the heading row's right click does this).
    void ShowColumnMenu(const QPoint& globalPos);

    int columnsReady = 0;
    // A row each (a million rows: tens of megabytes), in huge pages where the system has them.
    std::vector<std::int32_t, memory::HugePageAllocator<std::int32_t>> filledRows;
    std::vector<TagRowRef, memory::HugePageAllocator<TagRowRef>> rowRefs;
    std::set<int> acceptedTypes;

signals:
    // A click on a tag or element row (0x464: the dialog confirms after a double-click).
    void tagRowClicked();
    // The current row or the selection changed (0x465: the dialog updates its commands).
    void rowOrSelectionChanged();
    // A column was shown or hidden from the menu (0x466: the dialog rebuilds its search columns).
    void columnVisibilityChanged();
    // One of the grid's own handlers failed and stopped (what() of the failure); the dialog tells
    // the user.
    void operationFailed(const QString& what);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplySettings();
    bool FilterGridEvent(QEvent* event);
    void OnClick();
    void OnKeyDown(int* keyCode, int shift);
    void OnMouseUp(int button, int shift, float x, float y);
    void OnEvent15(int value, int* answer);
    void OnColumnCommand(int id);
    void MoveFocusOut(bool forward);

    QPointer<gridctl::GridControl> grid_;
    TypeAhead typeAhead_;
    QElapsedTimer typingClock_;
};

}  // namespace devodi2
