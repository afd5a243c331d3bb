#include "browser/taglistgrid.h"

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QWidget>

#include <algorithm>
#include <array>
#include <new>

#include "browser/tagrowtext.h"
#include "dialogbase/controlid.h"
#include "dialogbase/langtext.h"
#include "dialogbase/uiguard.h"

namespace devodi2 {

namespace {

struct ColumnEntry {
    int id;
    const wchar_t* key;
    int heading;  // message number
};

// The column table: an entry's position is its column number.
constexpr std::array<ColumnEntry, 3> kColumns = {{
    {0, L"k", 94011},
    {1, L"1", 94012},
    {2, L"2", 94013},
}};

// Shares of the room a dialog wider than the columns leaves: three parts to the name, one to the
// comment; the data type keeps its width.
constexpr int kNameStretch = 3;
constexpr int kCommentStretch = 1;

}  // namespace

CTagListGrid::CTagListGrid(QObject* parent)
    : QObject(parent), typeAhead_(QApplication::keyboardInputInterval()) {
    typingClock_.start();
}

CTagListGrid::~CTagListGrid() = default;

bool CTagListGrid::Create(const QRect& rect, QWidget* parent) {
    gridctl::GridControl* grid = nullptr;
    try {
        grid = new gridctl::GridControl(parent);
    } catch (const std::bad_alloc&) {
        return false;
    }
    grid_ = grid;
    SetControlId(grid, kControlId);
    grid->setGeometry(rect);
    grid->setFocusPolicy(Qt::StrongFocus);
    grid->setVisible(true);
    grid->installEventFilter(this);
    // The handlers run guarded: a failure stops the click or key and is told over the dialog.
    connect(grid, &gridctl::GridControl::click, this, Guarded(parent, [this] { OnClick(); }));
    connect(grid, &gridctl::GridControl::keyDown, this,
            Guarded(parent, [this](int* keyCode, int shift) { OnKeyDown(keyCode, shift); }));
    connect(
        grid, &gridctl::GridControl::mouseUp, this,
        Guarded(parent, [this](int button, int shift, float x, float y) { OnMouseUp(button, shift, x, y); }));
    connect(grid, &gridctl::GridControl::rowOrSelectionChanged, this, &CTagListGrid::rowOrSelectionChanged);
    connect(grid, &gridctl::GridControl::event15, this, &CTagListGrid::OnEvent15);
    // The control's own handlers stop on a failure; the dialog tells the user once they have returned.
    connect(grid, &gridctl::GridControl::operationFailed, this, &CTagListGrid::operationFailed,
            Qt::QueuedConnection);
    columnsReady = 0;
    ApplySettings();
    return true;
}

void CTagListGrid::ApplySettings() {
    // One heading row, cell texts left-aligned and centred vertically. The control's other
    // behaviours (whole-row highlight, outline marks, column resizing in the heading, no editing)
    // are fixed and need no setting.
    gridctl::GridControl& grid = Grid();
    grid.SetFixedRowCount(1);
    grid.SetColumnAlignment(-1, gridctl::kAlignLeftCenter);
    // A wider dialog widens the columns, not empty space; widths stay as set. The columns with a
    // share of the room are chosen with the columns.
    grid.SetStretchLastColumn(true);
}

gridctl::GridControl& CTagListGrid::Grid() const {
    if (grid_.isNull()) throw gridctl::GridError(gridctl::kEPointer);
    return *grid_;
}

void CTagListGrid::SetUpColumns() {
    if (columnsReady == 1) return;
    gridctl::GridControl& grid = Grid();
    grid.SetColumnCount(static_cast<int>(kColumns.size()));
    const int count = grid.GetColumnCount();
    for (int col = 0; col < count; ++col) {
        const int id =
            col < static_cast<int>(kColumns.size()) ? kColumns[static_cast<std::size_t>(col)].id : -1;
        const auto entry = std::find_if(kColumns.begin(), kColumns.end(),
                                        [id](const ColumnEntry& each) { return each.id == id; });
        const bool known = entry != kColumns.end();
        grid.SetCellText(0, col, known ? LoadLangString(entry->heading) : std::wstring());
        grid.SetColumnKey(col, known ? std::wstring(entry->key) : std::wstring());
    }
    grid.SetColumnAlignment(-1, gridctl::kAlignLeftCenter);
    // The name is what the user picks by: it takes most of a wider dialog, the comment the rest.
    for (int col = 0; col < count; ++col) grid.SetColumnStretch(col, 0);
    if (const int name = grid.GetColumnIndex(L"k"); name >= 0) grid.SetColumnStretch(name, kNameStretch);
    if (const int comment = grid.GetColumnIndex(L"2"); comment >= 0)
        grid.SetColumnStretch(comment, kCommentStretch);
    columnsReady = 1;
}

void CTagListGrid::ResetToHeading() {
    gridctl::GridControl& grid = Grid();
    grid.SetRowCount(grid.GetFixedRowCount());
}

void CTagListGrid::Empty() noexcept {
    rowRefs.clear();
    filledRows.clear();
    try {
        ResetToHeading();
        Grid().SetRedraw(true);
    } catch (...) {
        // No control left to empty.
    }
}

TagRowPlan CTagListGrid::ShowList(std::uint32_t listIndex) {
    gridctl::GridControl& grid = Grid();
    grid.SetRedraw(false);
    grid.Clear();
    columnsReady = 0;
    SetUpColumns();
    ResetToHeading();
    const TagRowPlan plan = FillTagRows(listIndex);
    grid.SetRedraw(true);
    return plan;
}

void CTagListGrid::SetColumnWidthAt(int column, int width) {
    gridctl::GridControl& grid = Grid();
    if (column >= 0 && column < grid.GetColumnCount()) grid.SetColumnWidth(column, width);
}

int CTagListGrid::ColumnWidthAt(int column) const {
    const gridctl::GridControl& grid = Grid();
    return column >= 0 && column < grid.GetColumnCount() ? grid.GetColumnWidth(column) : 0;
}

void CTagListGrid::SetColumnHiddenAt(int column, bool hidden) {
    gridctl::GridControl& grid = Grid();
    if (column >= 0 && column < grid.GetColumnCount()) grid.SetColumnHidden(column, hidden);
}

bool CTagListGrid::ColumnHiddenAt(int column) const {
    const gridctl::GridControl& grid = Grid();
    return column >= 0 && column < grid.GetColumnCount() && grid.IsColumnHidden(column);
}

void CTagListGrid::AdjustRowHeights() {
    gridctl::GridControl& grid = Grid();
    const int rows = grid.GetRowCount();
    if (rows <= 1) return;
    grid.SetRedraw(false);
    const int col = grid.GetColumnIndex(L"2");
    int height = 0;
    for (int r = 1; r < rows; ++r) {
        if (height == 0) {
            grid.SetRowHeight(r, -1);
            height = grid.GetRowHeight(r);
            if (height == 0) continue;
        }
        const int lines = CommentLineCount(grid.GetCellText(r, col));
        if (lines > 1) {
            // A comment of thousands of lines stops at the tallest row the control has.
            const std::int64_t tall = static_cast<std::int64_t>(height) * lines;
            grid.SetRowHeight(r, static_cast<int>(std::min<std::int64_t>(tall, gridctl::kMaxRowHeight)));
        } else {
            grid.SetRowHeight(r, -1);
        }
    }
    grid.SetRedraw(true);
}

void CTagListGrid::AddAcceptedType(int code) {
    acceptedTypes.insert(code);
}

void CTagListGrid::OnClick() {
    gridctl::GridControl& grid = Grid();
    const int row = grid.GetMouseRow();
    if (row == -1 || row == 0) return;
    if (grid.GetOutlineNode(row)) {
        const bool expand = grid.GetOutlineState(row) == gridctl::kOutlineCollapsed;
        grid.SetOutlineState(row, expand ? gridctl::kOutlineExpanded : gridctl::kOutlineCollapsed);
        // A node expanded on the last row on screen brings its elements into view.
        if (expand) grid.ShowNodeChildren(row);
    }
    if (grid.GetRowData(row) != -1) emit tagRowClicked();
}

void CTagListGrid::OnKeyDown(int* keyCode, int) {
    gridctl::GridControl& grid = Grid();
    if (grid.GetRowCount() <= 1) return;
    int row = 0;
    if (*keyCode == gridctl::kKeyHome) {
        row = 1;
    } else if (*keyCode == gridctl::kKeyEnd) {
        row = grid.GetRowCount() - 1;
    } else {
        return;  // other keys are the control's
    }
    grid.SelectRange(row, 0);
    grid.ShowCell(row, 0);
    *keyCode = 0;
}

bool CTagListGrid::JumpToTypedName(const QString& typed) {
    gridctl::GridControl& grid = Grid();
    const std::wstring prefix = typeAhead_.Type(typed.toStdWString(), typingClock_.elapsed());
    const int column = grid.GetColumnIndex(L"k");
    if (column < 0 || filledRows.empty()) return false;
    const int current = grid.GetCurrentRow();
    const bool fromCurrent = typeAhead_.FromCurrentRow();
    // filledRows is in row order: start at the first row after (or at) the current one, wrapping.
    const auto start = std::find_if(filledRows.begin(), filledRows.end(), [&](std::int32_t row) {
        return fromCurrent ? row >= current : row > current;
    });
    const std::size_t first = static_cast<std::size_t>(start - filledRows.begin());
    for (std::size_t step = 0; step < filledRows.size(); ++step) {
        const int row = filledRows[(first + step) % filledRows.size()];
        if (!grid.GetOutlineNode(row) || !TagNameStartsWith(grid.GetCellText(row, column), prefix)) continue;
        grid.SelectRange(row, 0);
        grid.ShowCell(row, 0);
        return true;
    }
    QApplication::beep();
    return false;
}

void CTagListGrid::OnMouseUp(int button, int, float, float) {
    if (button == gridctl::kRightButton && Grid().GetMouseRow() == 0) ShowColumnMenu(QCursor::pos());
}

void CTagListGrid::OnEvent15(int value, int* answer) {
    if (value == 0) {
        *answer = 0;
    } else if (*answer == 0) {
        *answer = value;
    }
}

void CTagListGrid::ShowColumnMenu(const QPoint& globalPos) {
    gridctl::GridControl& grid = Grid();
    QMenu menu(&grid);
    for (std::size_t i = 0; i < kColumns.size(); ++i) {
        const int col = grid.GetColumnIndex(kColumns[i].key);
        const int id = kFirstColumnCommand + static_cast<int>(i);
        QAction* item =
            menu.addAction(col < 0 ? QString() : QString::fromStdWString(grid.GetCellText(0, col)));
        item->setCheckable(true);
        item->setChecked(col >= 0 && !grid.IsColumnHidden(col));
        item->setEnabled(i != 0);
        connect(item, &QAction::triggered, this, Guarded(&grid, [this, id] { OnColumnCommand(id); }));
    }
    menu.exec(globalPos);
}

void CTagListGrid::OnColumnCommand(int id) {
    gridctl::GridControl& grid = Grid();
    const int entry = id - kFirstColumnCommand;
    if (entry <= 0 || entry >= grid.GetColumnCount() || entry >= static_cast<int>(kColumns.size())) return;
    const int col = grid.GetColumnIndex(kColumns[static_cast<std::size_t>(entry)].key);
    if (col < 0) return;
    grid.SetColumnHidden(col, !grid.IsColumnHidden(col));
    emit columnVisibilityChanged();
}

void CTagListGrid::MoveFocusOut(bool forward) {
    gridctl::GridControl& grid = Grid();
    QWidget* candidate = &grid;
    // The next (or previous) widget of the dialog that takes Tab focus, outside the grid itself.
    for (;;) {
        candidate = forward ? candidate->nextInFocusChain() : candidate->previousInFocusChain();
        if (candidate == nullptr || candidate == &grid) return;
        if (grid.isAncestorOf(candidate)) continue;
        if ((candidate->focusPolicy() & Qt::TabFocus) != 0 && candidate->isEnabled() &&
            candidate->isVisibleTo(grid.window()) && candidate->window() == grid.window()) {
            candidate->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

bool CTagListGrid::eventFilter(QObject* watched, QEvent* event) {
    // A control being destroyed is no longer a GridControl: its last events are not looked at.
    if (qobject_cast<gridctl::GridControl*>(watched) == nullptr || watched != grid_.data()) return false;
    bool handled = false;
    RunGuarded(grid_.data(), [&] { handled = FilterGridEvent(event); });
    return handled;
}

bool CTagListGrid::FilterGridEvent(QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const bool plain = (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) == 0;
    // F1 inside the grid stays with the grid: it never reaches the dialog's help forwarding, not
    // even as a shortcut.
    if (key->key() == Qt::Key_F1) {
        key->accept();
        return true;
    }
    // A letter or digit typed in the grid jumps to the next tag whose name starts with it.
    if (event->type() == QEvent::KeyPress && plain && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !key->text().at(0).isSpace()) {
        JumpToTypedName(key->text());
        return true;
    }
    // Tab and Shift+Tab leave the grid for the dialog's next (previous) control.
    if (event->type() == QEvent::KeyPress && plain &&
        (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
        MoveFocusOut(key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier) == 0);
        return true;
    }
    return false;
}

}  // namespace devodi2
