// The grid control's properties (rows, columns, texts, outline, the settings a host sets) and the
// guard that keeps failures inside its event handlers. Layout, painting and input are in
// gridlayout.cpp, gridpaint.cpp and gridinput.cpp.

#include "platform/gridctl/gridcontrol.h"

#include <QHelpEvent>
#include <QToolTip>

#include "platform/gridctl/gridrowmodel.h"

namespace gridctl {

namespace {

constexpr int kInitialRows = 50;
constexpr int kInitialColumns = 10;
constexpr int kInitialFixedRows = 1;

}  // namespace

GridControl::GridControl(QWidget* parent)
    : QAbstractScrollArea(parent),
      model_(std::make_unique<GridRowModel>(kInitialRows, kInitialColumns, kInitialFixedRows)) {
    setFocusPolicy(Qt::StrongFocus);
    // Tracking delivers moves with no button held, so the mouse row and the resize cursor over the
    // heading follow the pointer.
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // The default row height comes from the font before the first Relayout, since the body height
    // and the scroll ranges are measured with it.
    UpdateDefaultRowHeight();
    Relayout();
}

GridControl::~GridControl() = default;

int GridControl::GetRowCount() const {
    return model_->RowCount();
}

void GridControl::SetRowCount(int rows) {
    model_->SetRowCount(rows);
    // Only a current row past the new end is dropped, and the column goes with it; a current row
    // still in range keeps both.
    if (currentRow_ >= rows) currentRow_ = currentColumn_ = -1;
    if (mouseRow_ >= rows) mouseRow_ = -1;
    // A scroll request for a removed row is dropped so the next layout does not scroll to a row
    // that no longer exists.
    if (pendingShowRow_ >= rows) pendingShowRow_ = -1;
    // Other rows: the row kept in view is no longer the one the user was shown.
    keptRow_ = keptContextRow_ = -1;
    Relayout();
}

int GridControl::GetVisibleRowCount() const {
    return model_->VisibleCount();
}

int GridControl::GetColumnCount() const {
    return model_->ColumnCount();
}

void GridControl::SetColumnCount(int columns) {
    model_->SetColumnCount(columns);
    // A current column past the new end moves to the new last column rather than being cleared;
    // with zero columns that is -1.
    if (currentColumn_ >= columns) currentColumn_ = columns - 1;
    Relayout();
}

int GridControl::GetFixedRowCount() const {
    return model_->FixedRowCount();
}

void GridControl::SetFixedRowCount(int rows) {
    model_->SetFixedRowCount(rows);
    Relayout();
}

int GridControl::GetCurrentRow() const {
    return currentRow_;
}

int GridControl::GetCurrentColumn() const {
    return currentColumn_;
}

void GridControl::SetRedraw(bool on) {
    if (on == redraw_) return;
    redraw_ = on;
    viewport()->setUpdatesEnabled(on);
    if (on) {
        // Scroll ranges are settled before any waiting scroll, so ApplyPendingShow clamps against
        // the sizes as they are now; while painting was off, Relayout only marked the layout
        // pending.
        UpdateScrollBars();
        ApplyPendingShow();
        viewport()->update();
    }
}

bool GridControl::GetRedraw() const {
    return redraw_;
}

int GridControl::GetMouseRow() const {
    return mouseRow_;
}

int GridControl::GetColumnWidth(int column) const {
    return model_->ColumnWidth(column);
}

void GridControl::SetColumnWidth(int column, int twips) {
    model_->SetColumnWidth(column, twips);
    Relayout();
}

int GridControl::GetRowHeight(int row) const {
    return model_->RowHeight(row);
}

void GridControl::SetRowHeight(int row, int pixels) {
    model_->SetRowHeight(row, pixels);
    Relayout();
}

void GridControl::SetColumnAlignment(int column, int alignment) {
    model_->SetAlignment(column, alignment);
    Repaint();
}

int GridControl::GetColumnAlignment(int column) const {
    return model_->Alignment(column);
}

std::int64_t GridControl::GetRowData(int row) const {
    return model_->Data(row);
}

void GridControl::SetRowData(int row, std::int64_t value) {
    model_->SetData(row, value);
}

std::wstring GridControl::GetCellText(int row, int column) const {
    return model_->WideText(row, column);
}

void GridControl::SetCellText(int row, int column, const std::wstring& text) {
    model_->SetText(row, column, text);
    // Texts change neither column widths nor row heights, so a repaint is enough where row and
    // column settings call Relayout.
    Repaint();
}

void GridControl::Clear() {
    model_->ClearContents();
    Repaint();
}

bool GridControl::GetOutlineNode(int row) const {
    return model_->IsNode(row);
}

void GridControl::SetOutlineNode(int row, bool node) {
    model_->SetNode(row, node);
    // Making a row a node changes which rows a collapsed node hides, and so the body height and
    // the scroll range.
    Relayout();
}

int GridControl::GetOutlineState(int row) const {
    return model_->OutlineState(row);
}

void GridControl::SetOutlineState(int row, int state) {
    model_->SetOutlineState(row, state);
    Relayout();
}

void GridControl::SelectRange(int row, int column) {
    model_->CheckRow(row);
    model_->CheckColumn(column);
    // The checks come first because SetCurrent takes any values; rowOrSelectionChanged is emitted
    // only when the cell differs from the current one.
    SetCurrent(row, column, true);
}

int GridControl::FindRowByData(std::int64_t value) const {
    return model_->FindRowByData(value);
}

bool GridControl::IsRowHidden(int row) const {
    return model_->IsHidden(row);
}

bool GridControl::IsColumnHidden(int column) const {
    return model_->IsColumnHidden(column);
}

void GridControl::SetColumnHidden(int column, bool hidden) {
    model_->SetColumnHidden(column, hidden);
    Relayout();
}

void GridControl::SetColumnKey(int column, const std::wstring& key) {
    model_->SetColumnKey(column, key);
}

int GridControl::GetColumnIndex(const std::wstring& key) const {
    return model_->ColumnIndex(key);
}

void GridControl::SetStretchLastColumn(bool stretch) {
    stretchLastColumn_ = stretch;
    Relayout();
}

void GridControl::SetColumnStretch(int column, int weight) {
    model_->CheckColumn(column);
    if (weight < 0) throw GridError(kEInvalidArg);
    const auto at = static_cast<std::size_t>(column);
    // The weights grow only up to the highest column given one; a column past their end counts as
    // 0, as GetColumnStretch and ColumnEdges read it.
    if (stretchWeights_.size() <= at) stretchWeights_.resize(at + 1, 0);
    stretchWeights_[at] = weight;
    Relayout();
}

int GridControl::GetColumnStretch(int column) const {
    model_->CheckColumn(column);
    const auto at = static_cast<std::size_t>(column);
    return at < stretchWeights_.size() ? stretchWeights_[at] : 0;
}

void GridControl::SetEmptyText(const QString& text) {
    emptyText_ = text;
    Repaint();
}

QString GridControl::EmptyText() const {
    return emptyText_;
}

bool GridControl::event(QEvent* event) {
    // No failure leaves an event handler: it stops the handler and is reported.
    try {
        // Every layout request clears the posted flag, even with painting off, so the next
        // Relayout can post again.
        if (event->type() == QEvent::LayoutRequest) layoutPosted_ = false;
        // With painting off the request only ends the post; the layout stays pending until
        // SetRedraw(true).
        if (event->type() == QEvent::LayoutRequest && redraw_) {
            if (layoutPending_) UpdateScrollBars();
            ApplyPendingShow();
        }
        return QAbstractScrollArea::event(event);
    } catch (...) {
        ReportFailure(std::current_exception());
        // The event counts as handled once its handler has failed.
        return true;
    }
}

bool GridControl::viewportEvent(QEvent* event) {
    try {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            // The help event's position is in viewport coordinates, while CutTextAt takes the
            // widget's own.
            const QString text = CutTextAt(viewport()->mapTo(this, help->pos()));
            if (text.isEmpty()) {
                QToolTip::hideText();
                // An empty text hides a tooltip still shown from another cell and leaves the event
                // unaccepted.
                event->ignore();
            } else {
                QToolTip::showText(help->globalPos(), text, viewport());
            }
            return true;
        }
        return QAbstractScrollArea::viewportEvent(event);
    } catch (...) {
        ReportFailure(std::current_exception());
        return true;
    }
}

void GridControl::ReportFailure(std::exception_ptr failure) noexcept {
    // The outer try is there because building the message or emitting it may itself throw, and
    // this function is noexcept.
    try {
        try {
            std::rethrow_exception(std::move(failure));
        } catch (const std::exception& error) {
            // what() is read as the local 8-bit encoding.
            emit operationFailed(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            emit operationFailed(QString());
        }
    } catch (...) {
        // Nothing more can be reported without memory.
    }
}

}  // namespace gridctl
