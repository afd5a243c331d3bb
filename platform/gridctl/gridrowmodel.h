#pragma once

// The grid control's own model, without widgets: rows with their cell texts, an integer of data,
// a one-level outline and an optional height; columns with a width, a hidden flag and a key. The
// view sees only the visible rows: a body row below a collapsed node is left out of the index of
// visible rows, which is rebuilt in one pass when the outline changes, never row by row.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/gridctl/gridctl_export.h"
#include "platform/gridctl/gridtypes.h"
#include "platform/gridctl/textpool.h"
#include "platform/memory/hugepages.h"

namespace gridctl {

class GridRowModel {
public:
    GridRowModel(int rows, int columns, int fixedRows);

    // Every operation taking a row or column throws GridError(kEInvalidArg) when it is out of range.
    int RowCount() const { return static_cast<int>(data_.size()); }
    // Rows are added or removed at the end; new rows are empty plain rows of the default height.
    void SetRowCount(int rows);
    int ColumnCount() const { return static_cast<int>(columns_.size()); }
    void SetColumnCount(int columns);
    int FixedRowCount() const { return fixedRows_; }
    // More fixed rows than rows adds rows.
    void SetFixedRowCount(int fixedRows);

    std::u16string_view Text(int row, int column) const;
    std::wstring WideText(int row, int column) const;
    void SetText(int row, int column, std::wstring_view text);
    // Empties every cell and sets every row's data to 0; rows, outline, heights and columns stay.
    void ClearContents();

    std::int64_t Data(int row) const;
    void SetData(int row, std::int64_t value);
    // The first body row (below the fixed rows) holding the value, or -1.
    int FindRowByData(std::int64_t value) const;

    bool IsNode(int row) const;
    void SetNode(int row, bool node);
    // The node a row belongs to: itself when it is a node, else the nearest node above it among the
    // body rows; -1 for fixed rows and rows above the first node.
    int NodeOf(int row) const;
    // The state of the row's node (kOutlineExpanded for a row without one).
    int OutlineState(int row) const;
    // Sets the state of the row's node; a row without a node keeps nothing. Only 0 and 2 are states.
    void SetOutlineState(int row, int state);
    // Whether the row is a node with at least one child row.
    bool HasChildren(int row) const;
    // A body row under a collapsed node.
    bool IsHidden(int row) const;

    int DefaultRowHeight() const { return defaultHeight_; }
    void SetDefaultRowHeight(int pixels);
    // The row's own height, or the default.
    int RowHeight(int row) const;
    // -1 gives the row back the default height; 0..kMaxRowHeight gives it its own.
    void SetRowHeight(int row, int pixels);
    int FixedRowsHeight() const;

    // Columns.
    int ColumnWidth(int column) const;  // twips
    void SetColumnWidth(int column, int twips);
    bool IsColumnHidden(int column) const;
    void SetColumnHidden(int column, bool hidden);
    const std::wstring& ColumnKey(int column) const;
    void SetColumnKey(int column, std::wstring_view key);
    // The first column with the key, or -1.
    int ColumnIndex(std::wstring_view key) const;
    int Alignment(int column) const;
    // Column -1 sets every column.
    void SetAlignment(int column, int alignment);

    // The body rows that are not hidden, in row order, and their vertical layout in pixels.
    int VisibleCount() const;
    int VisibleRow(int visibleIndex) const;
    // -1 for a fixed or hidden row.
    int VisibleIndexOf(int row) const;
    std::int64_t VisibleTop(int visibleIndex) const;
    std::int64_t BodyHeight() const;
    // The visible index at a body offset, or -1 beyond the rows.
    int VisibleIndexAt(std::int64_t y) const;

    void CheckRow(int row) const;
    void CheckColumn(int column) const;

private:
    enum RowFlag : std::uint8_t { kNode = 1, kCollapsed = 2, kOwnHeight = 4 };
    // A row each: a million rows take tens of megabytes, in huge pages where the system has them.
    template <typename T>
    using RowVector = std::vector<T, memory::HugePageAllocator<T>>;

    struct Column {
        RowVector<TextPool::Ref> cells;
        int widthTwips = kDefaultColumnWidthTwips;
        bool hidden = false;
        std::wstring key;
        int alignment = kAlignLeftCenter;
        // The text last stored in this column: a repeated text (an element's type word) is kept once.
        TextPool::Ref lastText = TextPool::kEmpty;
    };

    void Invalidate() { layoutValid_ = false; }
    void EnsureLayout() const;
    void CompactTexts();
    std::int64_t ExtraBefore(int visibleIndex) const;

    std::vector<Column> columns_;
    RowVector<std::int64_t> data_;
    RowVector<std::uint8_t> flags_;
    std::unordered_map<int, int> ownHeights_;
    TextPool texts_;
    int fixedRows_ = 0;
    int defaultHeight_ = 20;

    // The index of visible rows and, for rows of their own height, the running sum of their extra
    // height over the default (visible index, sum up to and including it).
    mutable RowVector<std::int32_t> visible_;
    mutable std::vector<std::pair<std::int32_t, std::int64_t>> tall_;
    mutable bool layoutValid_ = false;
};

}  // namespace gridctl
