// The rows of CTagListGrid: filling them from a tag list, the selected tag, selecting a tag and the
// text search. Everything goes through the grid control's operations.

#include <algorithm>

#include "browser/arrayelementcursor.h"
#include "browser/taglistgrid.h"
#include "browser/tagrowtext.h"
#include "browser/textsearch.h"
#include "devodi2/devodi2.h"
#include "dialogbase/langtext.h"

namespace devodi2 {

namespace {

// Language-string number of the text for the all-columns entry in the search-column list.
constexpr int kAllColumnsMessage = 94016;
// Column headings longer than this are cut to this many characters in the search-column list.
constexpr std::size_t kMaxHeadingInList = 31;

// Row data of an array's node row, which stands for no single tag.
constexpr std::int64_t kNodeRowData = -1;

// Indexed by search mode: 0 is the name column, 1 the data type and 2 the comment, the same keys
// FillTagRows writes to.
const wchar_t* const kColumnKeys[] = {L"k", L"1", L"2"};

}  // namespace

// Counts first, then writes below the heading row. The rows written equal plan.rows because both
// passes count a tag's rows with RowsOfTag: one row for a scalar, otherwise a node row plus either
// every element or only the first and last.
TagRowPlan CTagListGrid::FillTagRows(std::uint32_t listIndex) {
    gridctl::GridControl& grid = Grid();

    // Names show as segment::name, or as ::name when the list info cannot be read or has no
    // segment.
    std::wstring prefix = L"::";
    STTagListInfo2 list;
    if (GetTagListInfo(listIndex, &list) != 0 && !list.segment.empty()) prefix = list.segment + L"::";

    const int nameColumn = grid.GetColumnIndex(L"k");
    const int typeColumn = grid.GetColumnIndex(L"1");
    const int commentColumn = grid.GetColumnIndex(L"2");

    // Counting pass: the row count is set once, before any cell is written.
    std::vector<std::uint32_t> accepted;
    std::vector<std::int64_t> totals;
    const std::uint32_t tagCount = GetTagCount(listIndex);
    STTagInfo2 tag;
    for (std::uint32_t t = 0; t < tagCount; ++t) {
        // Tags whose info cannot be read or whose type is not accepted get no rows; accepted keeps
        // the list positions of the rest, and these become the tag indices in rowRefs.
        if (GetTagIndexInfo(listIndex, t, &tag) == 0 || !acceptedTypes.contains(tag.dataType)) continue;
        totals.push_back(ArrayElementCursor(tag.dimensions).total);
        accepted.push_back(t);
    }
    // The rows a file claims are not the rows the grid takes: the plan keeps them within the budget.
    const TagRowPlan plan = PlanTagRows(totals);
    accepted.resize(plan.shownTags);
    grid.SetRedraw(false);
    grid.SetRowCount(grid.GetFixedRowCount() + static_cast<int>(plan.rows));
    rowRefs.clear();
    filledRows.clear();
    rowRefs.reserve(plan.rows);
    filledRows.reserve(plan.rows);

    std::vector<int> nodeRows;
    // Rows start under heading row 0 and go into filledRows in ascending order.
    int row = 1;
    // The row data of an element or scalar row is its position in rowRefs; an element row's
    // comment cell stays empty.
    const auto addElementRow = [&](std::uint32_t t, const ArrayElementCursor& cursor,
                                   const std::wstring& type) {
        grid.SetCellText(row, nameColumn, FormatSubscripts(cursor));
        grid.SetCellText(row, typeColumn, type);
        rowRefs.push_back({static_cast<std::int32_t>(t), cursor.position});
        grid.SetRowData(row, static_cast<std::int32_t>(rowRefs.size() - 1));
        filledRows.push_back(row);
        ++row;
    };
    for (const std::uint32_t t : accepted) {
        GetTagIndexInfo(listIndex, t, &tag);
        grid.SetCellText(row, nameColumn, prefix + tag.name);
        grid.SetCellText(row, commentColumn, tag.comment);
        grid.SetCellText(row, typeColumn, FormatTypeText(tag.dataType, tag.dimensions));
        ArrayElementCursor cursor(tag.dimensions);
        grid.SetOutlineNode(row, true);
        if (cursor.total == 0) {
            rowRefs.push_back({static_cast<std::int32_t>(t), 0});
            grid.SetRowData(row, static_cast<std::int32_t>(rowRefs.size() - 1));
            filledRows.push_back(row);
            ++row;
            continue;
        }
        // A node row's data is -1 rather than a rowRefs position, so the selection lookups reject
        // it.
        grid.SetRowData(row, kNodeRowData);
        filledRows.push_back(row);
        nodeRows.push_back(row);
        ++row;
        const std::wstring type = TypeWord(tag.dataType);
        // Within the plan's limit RowsOfTag gives total + 1 and every element gets a row; above
        // it, for example 100000 elements under limit 65535, only element 0 and the last element
        // get rows.
        if (RowsOfTag(cursor.total, plan.expansionLimit) == cursor.total + 1) {
            for (std::int64_t e = 0; e < cursor.total; ++e) {
                addElementRow(t, cursor, type);
                cursor.Advance();
            }
        } else {
            addElementRow(t, cursor, type);
            cursor.MoveToLast();
            addElementRow(t, cursor, type);
        }
    }
    // Collapsing waits until every row is written, so each array starts folded under its node.
    for (const int node : nodeRows) grid.SetOutlineState(node, gridctl::kOutlineCollapsed);
    grid.SetRedraw(true);
    AdjustRowHeights();
    return plan;
}

bool CTagListGrid::HasSelectedTag() const {
    const gridctl::GridControl& grid = Grid();
    // A grid with only the heading row has nothing to select, and node rows do not count as a
    // selection.
    if (grid.GetRowCount() <= 1) return false;
    const int row = grid.GetCurrentRow();
    return row != -1 && grid.GetRowData(row) != kNodeRowData;
}

bool CTagListGrid::GetSelectedTag(TagRowRef& out) const {
    const gridctl::GridControl& grid = Grid();
    const int row = grid.GetCurrentRow();
    if (row == -1) return false;
    const std::int64_t position = grid.GetRowData(row);
    // A node row's -1, or any value outside rowRefs, gives false and leaves out untouched.
    if (position < 0 || position >= static_cast<std::int64_t>(rowRefs.size())) return false;
    out = rowRefs[static_cast<std::size_t>(position)];
    return true;
}

void CTagListGrid::SelectTag(int tagIndex, std::int64_t elementIndex) {
    const TagRowRef wanted{tagIndex, elementIndex};
    // The position of the first matching reference is the row data written for its row, and the
    // control maps that data back to a row.
    const auto found = std::find(rowRefs.begin(), rowRefs.end(), wanted);
    if (found == rowRefs.end()) return;
    gridctl::GridControl& grid = Grid();
    const int row = grid.FindRowByData(static_cast<std::int32_t>(found - rowRefs.begin()));
    if (row == -1) return;
    grid.SelectRange(row, 0);
    grid.SetOutlineState(row, gridctl::kOutlineExpanded);
    grid.ShowCell(row, 0);
}

int CTagListGrid::FindText(int mode, const wchar_t* text) {
    gridctl::GridControl& grid = Grid();
    const std::wstring pattern = SearchFolded(text);

    std::vector<int> columns;
    // Modes 0 to 2 search their column even when it is hidden; mode 9 searches only shown columns;
    // any other mode finds nothing.
    if (mode >= 0 && mode <= 2) {
        columns.push_back(grid.GetColumnIndex(kColumnKeys[mode]));
    } else if (mode == kSearchAllColumns) {
        for (const wchar_t* key : kColumnKeys) {
            const int col = grid.GetColumnIndex(key);
            if (col >= 0 && !grid.IsColumnHidden(col)) columns.push_back(col);
        }
    }
    if (columns.empty()) return 0;

    const int current = grid.GetCurrentRow();
    const auto matches = [&](int row) {
        for (const int col : columns) {
            if (CellMatches(grid.GetCellText(row, col), pattern)) return true;
        }
        return false;
    };
    // Rows after the current one first, then from the top up to the current row itself.
    const auto search = [&](bool afterCurrent) -> int {
        // filledRows is ascending, so with current row 5 the rows from 6 on are tried first, then
        // rows 1 to 5. With no current row (-1) the first pass covers every row. Row 0 is never
        // searched.
        for (const std::int32_t row : filledRows) {
            if ((row > current) == afterCurrent && matches(row)) return row;
        }
        return -1;
    };
    int found = search(true);
    if (found == -1) found = search(false);
    if (found == -1) return 0;
    grid.SelectRange(found, 0);
    grid.ShowCell(found, 0);
    // A match inside a collapsed array is hidden until its outline is expanded.
    if (grid.IsRowHidden(found)) grid.SetOutlineState(found, gridctl::kOutlineExpanded);
    return 1;
}

std::vector<SearchColumnEntry> CTagListGrid::SearchColumnEntries() const {
    const gridctl::GridControl& grid = Grid();
    std::vector<SearchColumnEntry> entries;
    entries.push_back({LoadLangString(kAllColumnsMessage), kSearchAllColumns});
    // Only shown columns are listed, each with its heading from row 0 and its mode. With the
    // comment column hidden the list is all columns, name (0), type (1).
    for (int mode = 0; mode < 3; ++mode) {
        const int col = grid.GetColumnIndex(kColumnKeys[mode]);
        if (col < 0 || grid.IsColumnHidden(col)) continue;
        std::wstring heading = grid.GetCellText(0, col);
        if (heading.size() > kMaxHeadingInList) heading.resize(kMaxHeadingInList);
        entries.push_back({std::move(heading), mode});
    }
    return entries;
}

}  // namespace devodi2
