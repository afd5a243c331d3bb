#pragma once

// gridctl::GridControl: a grid widget with its own row model, for lists of a million rows. Rows have
// cell texts, an integer of data, an optional height and a one-level outline (a node row owns the
// rows below it up to the next node; the children of a collapsed node are hidden). The view paints
// only the rows on screen and finds them through the model's index of visible rows.
//
// Operations take rows and columns counted from 0; the fixed rows (the heading) come first. An
// operation given a row or column out of range throws GridError(kEInvalidArg); a lack of memory
// throws GridError(kEOutOfMemory). Column widths are in twips (1/1440 inch), row heights in pixels.
// A new control has 50 rows, 10 columns and one fixed row, as grid controls customarily start.

#include <QAbstractScrollArea>
#include <QRect>

#include <cstdint>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "gridctl_export.h"
#include "griderror.h"
#include "gridtypes.h"

namespace gridctl {

class GridRowModel;

// Key codes of the keyDown signal (the virtual-key codes that hosts of grid controls know).
inline constexpr int kKeyTab = 0x09;
inline constexpr int kKeyReturn = 0x0D;
inline constexpr int kKeyEscape = 0x1B;
inline constexpr int kKeyPageUp = 0x21;
inline constexpr int kKeyPageDown = 0x22;
inline constexpr int kKeyEnd = 0x23;
inline constexpr int kKeyHome = 0x24;
inline constexpr int kKeyLeft = 0x25;
inline constexpr int kKeyUp = 0x26;
inline constexpr int kKeyRight = 0x27;
inline constexpr int kKeyDown = 0x28;
inline constexpr int kKeyF1 = 0x70;

// Shift states of keyDown and mouseUp.
inline constexpr int kShiftMask = 1;
inline constexpr int kControlMask = 2;
inline constexpr int kAltMask = 4;

// Buttons of mouseUp.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;

class GRIDCTL_API GridControl : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit GridControl(QWidget* parent = nullptr);
    ~GridControl() override;

    int GetRowCount() const;
    // Rows are added or removed at the end.
    void SetRowCount(int rows);
    int GetColumnCount() const;
    void SetColumnCount(int columns);
    int GetFixedRowCount() const;
    void SetFixedRowCount(int rows);

    // The current row, or -1 when no row is current.
    int GetCurrentRow() const;
    int GetCurrentColumn() const;
    // Painting is suspended while off; turning it on lays out and repaints once.
    void SetRedraw(bool on);
    bool GetRedraw() const;
    // The row under the mouse at the last mouse event; -1 outside the rows.
    int GetMouseRow() const;

    int GetColumnWidth(int column) const;
    void SetColumnWidth(int column, int twips);
    // A row's height in pixels (its own, or the default height).
    int GetRowHeight(int row) const;
    // -1 gives the row the default height back.
    void SetRowHeight(int row, int pixels);
    // Cell text alignment (ColumnAlignment); column -1 sets every column.
    void SetColumnAlignment(int column, int alignment);
    int GetColumnAlignment(int column) const;

    std::int64_t GetRowData(int row) const;
    void SetRowData(int row, std::int64_t value);
    std::wstring GetCellText(int row, int column) const;
    void SetCellText(int row, int column, const std::wstring& text);
    // Empties every cell and sets every row's data to 0 (fixed rows included); the rows, the outline,
    // heights and column settings stay.
    void Clear();

    bool GetOutlineNode(int row) const;
    // The row becomes (or stops being) a node; the rows below it up to the next node are its children.
    void SetOutlineNode(int row, bool node = true);
    // kOutlineExpanded (0) or kOutlineCollapsed (2). For a child row, the state of its node.
    int GetOutlineState(int row) const;
    // For a child row, sets the state of its node (so expanding a hidden child shows it).
    void SetOutlineState(int row, int state);

    // Makes the cell current and selected.
    void SelectRange(int row, int column);
    // The first row below the fixed rows whose data equals the value, or -1.
    int FindRowByData(std::int64_t value) const;
    // True for a child of a collapsed node.
    bool IsRowHidden(int row) const;
    bool IsColumnHidden(int column) const;
    void SetColumnHidden(int column, bool hidden);
    void SetColumnKey(int column, const std::wstring& key);
    // The first column with the key, or -1.
    int GetColumnIndex(const std::wstring& key) const;
    // Scrolls the cell into view: whole, with a little room around it, and with its node above it
    // when both fit; a row that was off screen comes to the middle. Applied when the view is next
    // laid out, so a hidden row shown right after the call (by expanding its node) is scrolled to as
    // well; the row stays shown so while the view changes size, until the view is scrolled.
    void ShowCell(int row, int column);

    // Scrolls so that bottomRow is in view and, where both fit, topRow as well (a node above its
    // elements). Applied when the view is next laid out, as ShowCell.
    void ShowRows(int topRow, int bottomRow);
    // Scrolls an expanded node's element rows into view, as many as fit below the node.
    void ShowNodeChildren(int node);
    // Fits a column to the widest of its texts on screen (heading included); the new width in twips.
    int FitColumnWidth(int column);
    // The last shown column also takes the room left on the right (its own width stays as set).
    void SetStretchLastColumn(bool stretch);
    // The column's share of the room left on the right (0: none, the default). Once a shown column
    // has a share, the room goes to such columns instead of the last one. Widths stay as set.
    void SetColumnStretch(int column, int weight);
    int GetColumnStretch(int column) const;
    // The column's width on screen in pixels, with its share of the room (0 when hidden).
    int ShownColumnWidth(int column) const;
    // A text shown in the middle of the rows' area while no row is shown (why the grid is empty).
    void SetEmptyText(const QString& text);
    QString EmptyText() const;
    // A cell's text as drawn in its column now: each line that does not fit ends in "…".
    QString ShownCellText(int row, int column) const;
    // The whole text of a cell at pos (this widget's coordinates) when it is shown cut; else empty.
    // This is the cell's tooltip.
    QString CutTextAt(QPoint pos) const;

    // The row's rectangle in this widget's coordinates; empty when the row is not on screen. A layout
    // or a scroll still waiting for the next event is done first, so the rectangle is where the row
    // will be drawn.
    QRect RowRect(int row);
    // How many rows below the fixed rows are shown (not hidden under a collapsed node).
    int GetVisibleRowCount() const;

signals:
    // A left click on the rows (after the mouse button is released).
    void click();
    // A key press; the handler may change *keyCode (0 drops the key).
    void keyDown(int* keyCode, int shift);
    // A mouse button released over the control: button kLeftButton, kRightButton or kMiddleButton,
    // shift state, position in pixels of the control.
    void mouseUp(int button, int shift, float x, float y);
    // The current row or the selection changed.
    void rowOrSelectionChanged();
    // Notification 15 of the grid's event set, answered in *answer. Reserved for hosts of the
    // original control; this control never raises it itself.
    void event15(int value, int* answer);
    // One of the control's own event handlers failed (a lack of memory, an operation a handler
    // connected to its signals let fail) and stopped; what() of the failure. The control goes on.
    void operationFailed(const QString& what);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    // The walk over the column edges reads the widths and converts them as the control does.
    friend class ColumnEdges;

    void ReportFailure(std::exception_ptr failure) noexcept;
    struct Hit {
        int row = -1;
        int column = -1;
    };

    // Lays out after a change: scroll ranges now, or when painting is turned on again.
    void Relayout();
    void UpdateScrollBars();
    void ApplyPendingShow();
    // RowRect on the layout as it stands (a paint has settled it already).
    QRect SettledRowRect(int row) const;
    // Asks for a row (and column, or -1) to be scrolled to, with room around it or with the least
    // scrolling, and from which row on it has context; applied at the next layout.
    void RequestShow(int row, int column, int contextRow, bool withRoom);
    void Repaint();

    int PixelsFromTwips(int twips) const;
    int TwipsFromPixels(int pixels) const;
    int ColumnPixels(int column) const;
    int TotalWidth() const;
    Hit HitTest(QPoint viewportPos) const;
    // The column whose right edge is at x in the heading, for resizing, or -1.
    int ResizeEdgeAt(QPoint viewportPos) const;
    void SetCurrent(int row, int column, bool notify);
    void MoveCurrentBy(int visibleSteps);
    int PageRows() const;
    void UpdateDefaultRowHeight();
    void PaintRow(class QPainter& painter, int row, int top, int height, bool fixed) const;
    void PaintEmptyText(class QPainter& painter) const;
    void PaintFocusMarker(class QPainter& painter) const;
    // Where a cell's text goes inside the cell (after padding and the outline marks).
    QRect TextRect(int row, int column, const QRect& cell) const;
    // The text as drawn in width pixels: each line ended by "…" where it is cut.
    QString ShownText(const QString& text, int width) const;
    // The widest line of a cell's text in pixels, with its padding and indent.
    int CellContentWidth(int row, int column) const;
    // The rows on screen (visible indices), for fitting a column.
    std::pair<int, int> RowsOnScreen() const;

    std::unique_ptr<GridRowModel> model_;
    int currentRow_ = -1;
    int currentColumn_ = -1;
    int mouseRow_ = -1;
    bool redraw_ = true;
    bool layoutPending_ = false;
    bool layoutPosted_ = false;
    int pendingShowRow_ = -1;
    int pendingShowColumn_ = -1;
    int pendingShowTopRow_ = -1;
    bool pendingShowRoom_ = false;
    // The row last shown with room and its context row, kept in view while the view changes size
    // until the view is scrolled otherwise; -1 for none.
    int keptRow_ = -1;
    int keptContextRow_ = -1;
    bool scrollingToShow_ = false;
    bool stretchLastColumn_ = false;
    std::vector<int> stretchWeights_;
    QString emptyText_;
    int resizingColumn_ = -1;
    int resizeStartX_ = 0;
    int resizeStartWidth_ = 0;
};

}  // namespace gridctl
