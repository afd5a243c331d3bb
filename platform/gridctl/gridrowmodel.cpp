/*
 * Holds the grid's content as columns of references into a shared text pool, one 64-bit data value
 * and one flag byte per row, and a map of the rows that have their own height. A node row opens a
 * group, and the non-node rows after it are its children. EnsureLayout derives a list of visible
 * rows that skips children of collapsed nodes, plus running totals of extra height; Invalidate
 * marks that list stale after any change to rows, flags or heights. Row and column arguments are
 * checked and throw GridError(kEInvalidArg), and failed allocations become kEOutOfMemory.
 */
#include "platform/gridctl/gridrowmodel.h"

#include <algorithm>
#include <new>

#include "platform/gridctl/griderror.h"

namespace gridctl {

namespace {

// Growing storage reports a lack of memory as the control's own error.
template <typename Action>
void Growing(Action action) {
    // Only the two allocation failures are turned into kEOutOfMemory; every other exception passes
    // through unchanged.
    try {
        action();
    } catch (const std::bad_alloc&) {
        throw GridError(kEOutOfMemory);
    } catch (const std::length_error&) {
        throw GridError(kEOutOfMemory);
    }
}

}  // namespace

// Columns come first so that SetRowCount gives each one its cells, and fixed rows come last
// because they may add rows.
GridRowModel::GridRowModel(int rows, int columns, int fixedRows) {
    SetColumnCount(columns);
    SetRowCount(rows);
    SetFixedRowCount(fixedRows);
}

void GridRowModel::CheckRow(int row) const {
    if (row < 0 || row >= RowCount()) throw GridError(kEInvalidArg);
}

void GridRowModel::CheckColumn(int column) const {
    if (column < 0 || column >= ColumnCount()) throw GridError(kEInvalidArg);
}

// New rows get empty text, data 0 and no flags. Shrinking drops own heights beyond the new end, so
// that flag and map stay in step, and clamps the fixed-row count.
void GridRowModel::SetRowCount(int rows) {
    if (rows < 0) throw GridError(kEInvalidArg);
    const int old = RowCount();
    if (rows == old) return;
    const auto size = static_cast<std::size_t>(rows);
    Growing([&] {
        for (Column& column : columns_) column.cells.resize(size, TextPool::kEmpty);
        data_.resize(size, 0);
        flags_.resize(size, 0);
    });
    // Halving or more frees storage: cutting 10 rows to 5 compacts, but cutting them to 6 only
    // drops the own heights.
    if (rows < old) {
        std::erase_if(ownHeights_, [rows](const auto& entry) { return entry.first >= rows; });
        // Give back the texts of removed rows once most of them are gone (a grid cut back to its
        // heading before the next fill).
        if (rows <= old / 2) {
            for (Column& column : columns_) column.cells.shrink_to_fit();
            data_.shrink_to_fit();
            flags_.shrink_to_fit();
            CompactTexts();
        }
    }
    fixedRows_ = std::min(fixedRows_, rows);
    Invalidate();
}

// Each column, including any new one, is given one cell per existing row, measured by data_. No
// Invalidate is needed because the layout depends only on rows.
void GridRowModel::SetColumnCount(int columns) {
    if (columns < 0) throw GridError(kEInvalidArg);
    Growing([&] {
        const std::size_t rows = data_.size();
        columns_.resize(static_cast<std::size_t>(columns));
        for (Column& column : columns_) column.cells.resize(rows, TextPool::kEmpty);
    });
}

// A fixed-row count above the row count first adds rows to hold it.
void GridRowModel::SetFixedRowCount(int fixedRows) {
    if (fixedRows < 0) throw GridError(kEInvalidArg);
    if (fixedRows > RowCount()) SetRowCount(fixedRows);
    fixedRows_ = fixedRows;
    Invalidate();
}

std::u16string_view GridRowModel::Text(int row, int column) const {
    CheckRow(row);
    CheckColumn(column);
    return texts_.View(columns_[static_cast<std::size_t>(column)].cells[static_cast<std::size_t>(row)]);
}

std::wstring GridRowModel::WideText(int row, int column) const {
    CheckRow(row);
    CheckColumn(column);
    return texts_.Wide(columns_[static_cast<std::size_t>(column)].cells[static_cast<std::size_t>(row)]);
}

// Empty text is stored as kEmpty without a pool entry. A text equal to the last one added in this
// column reuses that reference, so runs of equal texts share storage, but a repeat that is not
// adjacent is added again. A replaced text stays in the pool until CompactTexts or ClearContents.
void GridRowModel::SetText(int row, int column, std::wstring_view text) {
    CheckRow(row);
    CheckColumn(column);
    Column& target = columns_[static_cast<std::size_t>(column)];
    TextPool::Ref ref = TextPool::kEmpty;
    if (!text.empty()) {
        if (target.lastText != TextPool::kEmpty && texts_.Equals(target.lastText, text)) {
            ref = target.lastText;
        } else {
            ref = texts_.Add(text);
            target.lastText = ref;
        }
    }
    target.cells[static_cast<std::size_t>(row)] = ref;
}

// Keeps the row and column counts, flags, heights and the fixed-row count; only texts and data are
// reset, and the whole pool is emptied.
void GridRowModel::ClearContents() {
    for (Column& column : columns_) {
        std::fill(column.cells.begin(), column.cells.end(), TextPool::kEmpty);
        column.lastText = TextPool::kEmpty;
    }
    std::fill(data_.begin(), data_.end(), 0);
    texts_.Clear();
}

// Builds a new pool holding only the texts still referenced, in column order, with the same
// last-text sharing as SetText, and rewrites each cell's reference in place.
void GridRowModel::CompactTexts() {
    TextPool kept;
    for (Column& column : columns_) {
        column.lastText = TextPool::kEmpty;
        for (TextPool::Ref& cell : column.cells) {
            if (cell == TextPool::kEmpty) continue;
            const std::wstring text = texts_.Wide(cell);
            if (column.lastText != TextPool::kEmpty && kept.Equals(column.lastText, text)) {
                cell = column.lastText;
            } else {
                cell = kept.Add(text);
                column.lastText = cell;
            }
        }
    }
    texts_ = std::move(kept);
}

std::int64_t GridRowModel::Data(int row) const {
    CheckRow(row);
    return data_[static_cast<std::size_t>(row)];
}

void GridRowModel::SetData(int row, std::int64_t value) {
    CheckRow(row);
    data_[static_cast<std::size_t>(row)] = value;
}

// Searches body rows only and returns the first match, or -1; the min keeps the start inside data_
// even if fixedRows_ is larger.
int GridRowModel::FindRowByData(std::int64_t value) const {
    const auto begin = data_.begin() + std::min<std::ptrdiff_t>(fixedRows_, std::ssize(data_));
    const auto found = std::find(begin, data_.end(), value);
    return found == data_.end() ? -1 : static_cast<int>(found - data_.begin());
}

bool GridRowModel::IsNode(int row) const {
    CheckRow(row);
    return (flags_[static_cast<std::size_t>(row)] & kNode) != 0;
}

// Clearing the node flag also clears the collapsed flag, so a row made a node again starts
// expanded.
void GridRowModel::SetNode(int row, bool node) {
    CheckRow(row);
    std::uint8_t& flags = flags_[static_cast<std::size_t>(row)];
    const std::uint8_t changed = node ? static_cast<std::uint8_t>(flags | kNode)
                                      : static_cast<std::uint8_t>(flags & ~(kNode | kCollapsed));
    if (changed == flags) return;
    flags = changed;
    Invalidate();
}

// Returns the row itself if it is a node, or else the nearest node above it, never looking into
// fixed rows. It gives -1 for rows above the first node, and its cost grows with the distance to
// that node.
int GridRowModel::NodeOf(int row) const {
    CheckRow(row);
    for (int r = row; r >= fixedRows_; --r) {
        if ((flags_[static_cast<std::size_t>(r)] & kNode) != 0) return r;
    }
    return -1;
}

int GridRowModel::OutlineState(int row) const {
    const int node = NodeOf(row);
    if (node < 0) return kOutlineExpanded;
    return (flags_[static_cast<std::size_t>(node)] & kCollapsed) != 0 ? kOutlineCollapsed : kOutlineExpanded;
}

// Acts on the row's node, so a child can collapse its group: collapsing row 7 under node 5 sets
// the flag on row 5. A row with no node is ignored.
void GridRowModel::SetOutlineState(int row, int state) {
    if (state != kOutlineExpanded && state != kOutlineCollapsed) throw GridError(kEInvalidArg);
    const int node = NodeOf(row);
    if (node < 0) return;
    std::uint8_t& flags = flags_[static_cast<std::size_t>(node)];
    const std::uint8_t changed = state == kOutlineCollapsed ? static_cast<std::uint8_t>(flags | kCollapsed)
                                                            : static_cast<std::uint8_t>(flags & ~kCollapsed);
    if (changed == flags) return;
    flags = changed;
    // Only a node with children changes what is visible.
    if (HasChildren(node)) Invalidate();
}

// True only when the next row exists and is not a node; a node at the end, or one followed by
// another node, has no children.
bool GridRowModel::HasChildren(int row) const {
    if (!IsNode(row) || row < fixedRows_) return false;
    const int next = row + 1;
    return next < RowCount() && (flags_[static_cast<std::size_t>(next)] & kNode) == 0;
}

// Fixed rows are never hidden. A body row is hidden exactly when the layout left it out, that is,
// when it lies under a collapsed node.
bool GridRowModel::IsHidden(int row) const {
    CheckRow(row);
    return row >= fixedRows_ && VisibleIndexOf(row) < 0;
}

// Keeps the default at least 1, which VisibleIndexAt divides by.
void GridRowModel::SetDefaultRowHeight(int pixels) {
    const int height = std::clamp(pixels, 1, kMaxRowHeight);
    if (height == defaultHeight_) return;
    defaultHeight_ = height;
    Invalidate();
}

int GridRowModel::RowHeight(int row) const {
    CheckRow(row);
    if ((flags_[static_cast<std::size_t>(row)] & kOwnHeight) == 0) return defaultHeight_;
    return ownHeights_.at(row);
}

// A value of -1 returns the row to the default height; 0 to kMaxRowHeight sets its own height. The
// flag is set only after the map insert succeeds, so a failed insert leaves the row on the
// default.
void GridRowModel::SetRowHeight(int row, int pixels) {
    CheckRow(row);
    if (pixels < -1 || pixels > kMaxRowHeight) throw GridError(kEInvalidArg);
    std::uint8_t& flags = flags_[static_cast<std::size_t>(row)];
    if (pixels == -1) {
        if ((flags & kOwnHeight) == 0) return;
        flags = static_cast<std::uint8_t>(flags & ~kOwnHeight);
        ownHeights_.erase(row);
    } else {
        Growing([&] { ownHeights_[row] = pixels; });
        flags = static_cast<std::uint8_t>(flags | kOwnHeight);
    }
    Invalidate();
}

// Adds up each fixed row's height, so it costs one lookup per fixed row on every call.
int GridRowModel::FixedRowsHeight() const {
    int height = 0;
    for (int r = 0; r < fixedRows_; ++r) height += RowHeight(r);
    return height;
}

int GridRowModel::ColumnWidth(int column) const {
    CheckColumn(column);
    return columns_[static_cast<std::size_t>(column)].widthTwips;
}

void GridRowModel::SetColumnWidth(int column, int twips) {
    CheckColumn(column);
    if (twips < 0) throw GridError(kEInvalidArg);
    columns_[static_cast<std::size_t>(column)].widthTwips = twips;
}

bool GridRowModel::IsColumnHidden(int column) const {
    CheckColumn(column);
    return columns_[static_cast<std::size_t>(column)].hidden;
}

void GridRowModel::SetColumnHidden(int column, bool hidden) {
    CheckColumn(column);
    columns_[static_cast<std::size_t>(column)].hidden = hidden;
}

const std::wstring& GridRowModel::ColumnKey(int column) const {
    CheckColumn(column);
    return columns_[static_cast<std::size_t>(column)].key;
}

void GridRowModel::SetColumnKey(int column, std::wstring_view key) {
    CheckColumn(column);
    columns_[static_cast<std::size_t>(column)].key = key;
}

int GridRowModel::ColumnIndex(std::wstring_view key) const {
    for (std::size_t c = 0; c < columns_.size(); ++c) {
        if (columns_[c].key == key) return static_cast<int>(c);
    }
    return -1;
}

int GridRowModel::Alignment(int column) const {
    CheckColumn(column);
    return columns_[static_cast<std::size_t>(column)].alignment;
}

// Column -1 sets the alignment of every column.
void GridRowModel::SetAlignment(int column, int alignment) {
    if (alignment < kAlignLeftTop || alignment > kAlignRightBottom) throw GridError(kEInvalidArg);
    if (column == -1) {
        for (Column& each : columns_) each.alignment = alignment;
        return;
    }
    CheckColumn(column);
    columns_[static_cast<std::size_t>(column)].alignment = alignment;
}

// Rebuilds the cached layout from the body rows. A node is always visible and decides whether the
// children after it are hidden, while rows before any node are always shown. tall_ records, for
// each visible row whose height differs from the default, its visible index and the running extra
// height including that row. With a default of 20 and visible row 3 at 50, it holds (3, 30).
void GridRowModel::EnsureLayout() const {
    if (layoutValid_) return;
    visible_.clear();
    tall_.clear();
    Growing([&] { visible_.reserve(static_cast<std::size_t>(RowCount() - fixedRows_)); });
    bool collapsed = false;
    std::int64_t extra = 0;
    const int rows = RowCount();
    for (int r = fixedRows_; r < rows; ++r) {
        const std::uint8_t flags = flags_[static_cast<std::size_t>(r)];
        if ((flags & kNode) != 0) {
            collapsed = (flags & kCollapsed) != 0;
        } else if (collapsed) {
            continue;
        }
        if ((flags & kOwnHeight) != 0) {
            const int height = ownHeights_.at(r);
            if (height != defaultHeight_) {
                extra += height - defaultHeight_;
                Growing([&] { tall_.emplace_back(static_cast<std::int32_t>(visible_.size()), extra); });
            }
        }
        visible_.push_back(r);
    }
    layoutValid_ = true;
}

int GridRowModel::VisibleCount() const {
    EnsureLayout();
    return static_cast<int>(visible_.size());
}

int GridRowModel::VisibleRow(int visibleIndex) const {
    EnsureLayout();
    return visible_.at(static_cast<std::size_t>(visibleIndex));
}

int GridRowModel::VisibleIndexOf(int row) const {
    EnsureLayout();
    const auto found = std::lower_bound(visible_.begin(), visible_.end(), row);
    return found != visible_.end() && *found == row ? static_cast<int>(found - visible_.begin()) : -1;
}

// Finds the first entry at or after visibleIndex and takes the total before it, so only rows above
// count. With entry (3, 30), index 3 gives 0 and index 4 gives 30.
std::int64_t GridRowModel::ExtraBefore(int visibleIndex) const {
    const auto after = std::lower_bound(tall_.begin(), tall_.end(), visibleIndex,
                                        [](const auto& entry, int index) { return entry.first < index; });
    return after == tall_.begin() ? 0 : std::prev(after)->second;
}

// For a default of 20 and one row of 50 at visible index 3, index 4 starts at 4 * 20 + 30 = 110.
std::int64_t GridRowModel::VisibleTop(int visibleIndex) const {
    EnsureLayout();
    return static_cast<std::int64_t>(visibleIndex) * defaultHeight_ + ExtraBefore(visibleIndex);
}

std::int64_t GridRowModel::BodyHeight() const {
    EnsureLayout();
    // This is the top of the position one past the last visible row, and so the height of all of
    // them together.
    return VisibleTop(static_cast<int>(visible_.size()));
}

int GridRowModel::VisibleIndexAt(std::int64_t y) const {
    EnsureLayout();
    if (y < 0 || y >= BodyHeight()) return -1;
    // When every visible row has the default height, the index is a plain division: y = 45 with
    // rows 20 high gives row 2.
    if (tall_.empty()) return static_cast<int>(y / defaultHeight_);
    // The last visible row whose top is at or above y.
    int low = 0;
    int high = static_cast<int>(visible_.size()) - 1;
    while (low < high) {
        // Rounding the midpoint up makes low = middle always move forward, so the loop cannot
        // stall when high is low + 1. With tops 0, 20, 40, 60, 110, a y of 100 ends on index 3.
        const int middle = low + (high - low + 1) / 2;
        if (VisibleTop(middle) <= y) {
            low = middle;
        } else {
            high = middle - 1;
        }
    }
    return low;
}

}  // namespace gridctl
