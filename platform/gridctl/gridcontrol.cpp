#include "platform/gridctl/gridcontrol.h"

#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QToolTip>

#include <algorithm>
#include <limits>

#include "platform/gridctl/gridrowmodel.h"

namespace gridctl {

namespace {

// What a failure's code means, for people.
const char* GridErrorText(HResult code) {
    switch (code) {
        case kEPointer:
            return "grid control error E_POINTER: the control is gone";
        case kEInvalidArg:
            return "grid control error E_INVALIDARG: a row, column or value out of range";
        case kEOutOfMemory:
            return "grid control error E_OUTOFMEMORY: not enough memory for rows or texts";
        default:
            return "grid control error";
    }
}

}  // namespace

GridError::GridError(HResult code) : std::runtime_error(GridErrorText(code)), code_(code) {}

namespace {

constexpr int kInitialRows = 50;
constexpr int kInitialColumns = 10;
constexpr int kInitialFixedRows = 1;
// Room for the outline box before a node's text, and the indent of a child's text.
constexpr int kNodeIndent = 16;
constexpr int kChildIndent = 28;
constexpr int kCellPadding = 3;
constexpr int kResizeGrip = 3;

int ShiftState(Qt::KeyboardModifiers modifiers) {
    int shift = 0;
    if (modifiers & Qt::ShiftModifier) shift |= kShiftMask;
    if (modifiers & Qt::ControlModifier) shift |= kControlMask;
    if (modifiers & Qt::AltModifier) shift |= kAltMask;
    return shift;
}

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
        case Qt::LeftButton:
            return kLeftButton;
        case Qt::RightButton:
            return kRightButton;
        case Qt::MiddleButton:
            return kMiddleButton;
        default:
            return 0;
    }
}

// The key code of a key press, or 0 for a key without one.
int KeyCode(int key) {
    switch (key) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return kKeyTab;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kKeyReturn;
        case Qt::Key_Escape:
            return kKeyEscape;
        case Qt::Key_PageUp:
            return kKeyPageUp;
        case Qt::Key_PageDown:
            return kKeyPageDown;
        case Qt::Key_End:
            return kKeyEnd;
        case Qt::Key_Home:
            return kKeyHome;
        case Qt::Key_Left:
            return kKeyLeft;
        case Qt::Key_Up:
            return kKeyUp;
        case Qt::Key_Right:
            return kKeyRight;
        case Qt::Key_Down:
            return kKeyDown;
        case Qt::Key_Space:
            return 0x20;
        case Qt::Key_Delete:
            return 0x2E;
        default:
            break;
    }
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return kKeyF1 + (key - Qt::Key_F1);
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
    return 0;
}

Qt::Alignment QtAlignment(int alignment) {
    static constexpr Qt::Alignment kHorizontal[] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    static constexpr Qt::Alignment kVertical[] = {Qt::AlignTop, Qt::AlignVCenter, Qt::AlignBottom};
    return kHorizontal[alignment / 3] | kVertical[alignment % 3];
}

int ClampToInt(std::int64_t value) {
    return static_cast<int>(std::clamp<std::int64_t>(value, 0, std::numeric_limits<int>::max()));
}

}  // namespace

GridControl::GridControl(QWidget* parent)
    : QAbstractScrollArea(parent),
      model_(std::make_unique<GridRowModel>(kInitialRows, kInitialColumns, kInitialFixedRows)) {
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setBackgroundRole(QPalette::Base);
    UpdateDefaultRowHeight();
    Relayout();
}

GridControl::~GridControl() = default;

int GridControl::GetRowCount() const {
    return model_->RowCount();
}

void GridControl::SetRowCount(int rows) {
    model_->SetRowCount(rows);
    if (currentRow_ >= rows) currentRow_ = currentColumn_ = -1;
    if (mouseRow_ >= rows) mouseRow_ = -1;
    if (pendingShowRow_ >= rows) pendingShowRow_ = -1;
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

void GridControl::ShowCell(int row, int column) {
    model_->CheckRow(row);
    model_->CheckColumn(column);
    pendingShowRow_ = row;
    pendingShowColumn_ = column;
    // An element is shown with its node when both fit: the reader sees which array it belongs to.
    pendingShowTopRow_ = row >= model_->FixedRowCount() ? model_->NodeOf(row) : -1;
    Relayout();
}

void GridControl::ShowRows(int topRow, int bottomRow) {
    model_->CheckRow(topRow);
    model_->CheckRow(bottomRow);
    pendingShowRow_ = bottomRow;
    pendingShowColumn_ = -1;
    pendingShowTopRow_ = topRow;
    Relayout();
}

void GridControl::ShowNodeChildren(int node) {
    model_->CheckRow(node);
    if (!model_->IsNode(node) || !model_->HasChildren(node)) return;
    // Only as many as a page holds: a node of 65,535 elements is not walked to its end.
    const int rows = model_->RowCount();
    int last = node;
    for (int steps = PageRows(); steps > 0 && last + 1 < rows && !model_->IsNode(last + 1); --steps) ++last;
    ShowRows(node, last);
}

int GridControl::FitColumnWidth(int column) {
    model_->CheckColumn(column);
    int widest = 0;
    for (int row = 0; row < model_->FixedRowCount(); ++row)
        widest = std::max(widest, CellContentWidth(row, column));
    const auto [first, last] = RowsOnScreen();
    for (int visible = first; visible >= 0 && visible <= last; ++visible) {
        widest = std::max(widest, CellContentWidth(model_->VisibleRow(visible), column));
    }
    if (widest == 0) return model_->ColumnWidth(column);
    const int twips = TwipsFromPixels(widest + 1);
    SetColumnWidth(column, twips);
    return twips;
}

void GridControl::SetStretchLastColumn(bool stretch) {
    stretchLastColumn_ = stretch;
    Relayout();
}

void GridControl::SetEmptyText(const QString& text) {
    emptyText_ = text;
    Repaint();
}

QString GridControl::EmptyText() const {
    return emptyText_;
}

QString GridControl::ShownCellText(int row, int column) const {
    model_->CheckRow(row);
    model_->CheckColumn(column);
    const std::u16string_view text = model_->Text(row, column);
    const QRect cell(0, 0, ColumnPixels(column), model_->RowHeight(row));
    return ShownText(QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())),
                     TextRect(row, column, cell).width());
}

QString GridControl::CutTextAt(QPoint pos) const {
    const Hit hit = HitTest(viewport()->mapFrom(this, pos));
    if (hit.row < 0 || hit.column < 0) return {};
    const std::u16string_view text = model_->Text(hit.row, hit.column);
    const QString whole = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    return ShownCellText(hit.row, hit.column) == whole ? QString() : whole;
}

std::pair<int, int> GridControl::RowsOnScreen() const {
    const int scroll = verticalScrollBar()->value();
    const int first = model_->VisibleIndexAt(scroll);
    if (first < 0) return {-1, -1};
    const int bodyView = std::max(0, viewport()->height() - model_->FixedRowsHeight());
    int last = model_->VisibleIndexAt(static_cast<std::int64_t>(scroll) + std::max(0, bodyView - 1));
    if (last < 0) last = model_->VisibleCount() - 1;
    return {first, last};
}

int GridControl::CellContentWidth(int row, int column) const {
    const std::u16string_view text = model_->Text(row, column);
    if (text.empty()) return 0;
    const QRect cell(0, 0, 1 << 20, model_->RowHeight(row));
    const int indent = TextRect(row, column, cell).left() + kCellPadding;
    const QString whole = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                               static_cast<qsizetype>(text.size()));
    const QFontMetrics metrics = fontMetrics();
    int widest = 0;
    for (const QString& line : whole.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest + indent;
}

QRect GridControl::RowRect(int row) const {
    model_->CheckRow(row);
    if (layoutPending_) UpdateScrollBars();
    ApplyPendingShow();
    const int fixedHeight = model_->FixedRowsHeight();
    const int viewHeight = viewport()->height();
    int top = 0;
    if (row < model_->FixedRowCount()) {
        for (int r = 0; r < row; ++r) top += model_->RowHeight(r);
    } else {
        const int visible = model_->VisibleIndexOf(row);
        if (visible < 0) return {};
        const std::int64_t bodyTop = model_->VisibleTop(visible) - verticalScrollBar()->value();
        if (bodyTop + model_->RowHeight(row) <= 0 || bodyTop >= viewHeight - fixedHeight) return {};
        top = fixedHeight + static_cast<int>(bodyTop);
    }
    const int width = std::min(TotalWidth() - horizontalScrollBar()->value(), viewport()->width());
    if (width <= 0 || model_->RowHeight(row) == 0) return {};
    return QRect(0, top, width, model_->RowHeight(row)).translated(viewport()->pos());
}

void GridControl::Relayout() {
    layoutPending_ = true;
    if (!redraw_ || layoutPosted_) return;
    // One layout for a burst of changes: when events are next processed, or at the next paint.
    layoutPosted_ = true;
    QCoreApplication::postEvent(this, new QEvent(QEvent::LayoutRequest));
    viewport()->update();
}

void GridControl::Repaint() {
    if (redraw_) viewport()->update();
}

void GridControl::UpdateScrollBars() const {
    layoutPending_ = false;
    const int bodyView = std::max(0, viewport()->height() - model_->FixedRowsHeight());
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, ClampToInt(model_->BodyHeight() - bodyView));
    vertical->setPageStep(std::max(1, bodyView));
    vertical->setSingleStep(model_->DefaultRowHeight());
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, TotalWidth() - viewport()->width()));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(model_->DefaultRowHeight());
}

void GridControl::ApplyPendingShow() const {
    if (pendingShowRow_ < 0) return;
    const int row = pendingShowRow_;
    const int column = pendingShowColumn_;
    const int context = pendingShowTopRow_;
    pendingShowRow_ = pendingShowColumn_ = pendingShowTopRow_ = -1;
    if (layoutPending_) UpdateScrollBars();
    if (row >= model_->FixedRowCount()) {
        // A hidden row is shown by way of its node.
        int visible = model_->VisibleIndexOf(row);
        if (visible < 0) {
            const int node = model_->NodeOf(row);
            visible = node < 0 ? -1 : model_->VisibleIndexOf(node);
        }
        if (visible >= 0) {
            const int bodyView = std::max(0, viewport()->height() - model_->FixedRowsHeight());
            std::int64_t top = model_->VisibleTop(visible);
            const std::int64_t bottom = top + model_->RowHeight(model_->VisibleRow(visible));
            // The row above it for context (its node), when both fit on the page.
            const int contextVisible = context >= 0 ? model_->VisibleIndexOf(context) : -1;
            if (contextVisible >= 0 && contextVisible < visible &&
                bottom - model_->VisibleTop(contextVisible) <= bodyView) {
                top = model_->VisibleTop(contextVisible);
            }
            QScrollBar* vertical = verticalScrollBar();
            if (top < vertical->value()) {
                vertical->setValue(ClampToInt(top));
            } else if (bottom > vertical->value() + bodyView) {
                vertical->setValue(ClampToInt(std::min(top, bottom - bodyView)));
            }
        }
    }
    if (column >= 0 && column < model_->ColumnCount()) {
        int left = 0;
        for (int c = 0; c < column; ++c) left += ColumnPixels(c);
        const int right = left + ColumnPixels(column);
        QScrollBar* horizontal = horizontalScrollBar();
        if (left < horizontal->value()) {
            horizontal->setValue(left);
        } else if (right > horizontal->value() + viewport()->width()) {
            horizontal->setValue(std::min(left, right - viewport()->width()));
        }
    }
}

bool GridControl::event(QEvent* event) {
    // No failure leaves an event handler: it stops the handler and is reported.
    try {
        if (event->type() == QEvent::LayoutRequest) layoutPosted_ = false;
        if (event->type() == QEvent::LayoutRequest && redraw_) {
            if (layoutPending_) UpdateScrollBars();
            ApplyPendingShow();
        }
        return QAbstractScrollArea::event(event);
    } catch (...) {
        ReportFailure(std::current_exception());
        return true;
    }
}

bool GridControl::viewportEvent(QEvent* event) {
    try {
        if (event->type() == QEvent::ToolTip) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const QString text = CutTextAt(viewport()->mapTo(this, help->pos()));
            if (text.isEmpty()) {
                QToolTip::hideText();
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
    try {
        try {
            std::rethrow_exception(std::move(failure));
        } catch (const std::exception& error) {
            emit operationFailed(QString::fromLocal8Bit(error.what()));
        } catch (...) {
            emit operationFailed(QString());
        }
    } catch (...) {
        // Nothing more can be reported without memory.
    }
}

int GridControl::PixelsFromTwips(int twips) const {
    return static_cast<int>((static_cast<std::int64_t>(twips) * logicalDpiX() + 720) / 1440);
}

int GridControl::TwipsFromPixels(int pixels) const {
    const int dpi = std::max(1, logicalDpiX());
    return static_cast<int>((static_cast<std::int64_t>(pixels) * 1440 + dpi / 2) / dpi);
}

int GridControl::ColumnPixels(int column) const {
    if (model_->IsColumnHidden(column)) return 0;
    const int own = PixelsFromTwips(model_->ColumnWidth(column));
    if (!stretchLastColumn_) return own;
    int others = 0;
    for (int c = model_->ColumnCount() - 1; c > column; --c) {
        if (!model_->IsColumnHidden(c)) return own;  // not the last shown column
    }
    for (int c = 0; c < column; ++c) {
        if (!model_->IsColumnHidden(c)) others += PixelsFromTwips(model_->ColumnWidth(c));
    }
    return std::max(own, viewport()->width() - others);
}

int GridControl::TotalWidth() const {
    int width = 0;
    for (int c = 0; c < model_->ColumnCount(); ++c) width += ColumnPixels(c);
    return width;
}

GridControl::Hit GridControl::HitTest(QPoint pos) const {
    Hit hit;
    const int fixedHeight = model_->FixedRowsHeight();
    if (pos.y() < 0 || pos.y() >= viewport()->height()) return hit;
    if (pos.y() < fixedHeight) {
        int top = 0;
        for (int r = 0; r < model_->FixedRowCount(); ++r) {
            top += model_->RowHeight(r);
            if (pos.y() < top) {
                hit.row = r;
                break;
            }
        }
    } else {
        const int visible = model_->VisibleIndexAt(pos.y() - fixedHeight + verticalScrollBar()->value());
        if (visible >= 0) hit.row = model_->VisibleRow(visible);
    }
    if (hit.row < 0) return hit;
    int x = pos.x() + horizontalScrollBar()->value();
    for (int c = 0; c < model_->ColumnCount(); ++c) {
        const int width = ColumnPixels(c);
        if (x < width) {
            hit.column = c;
            break;
        }
        x -= width;
    }
    return hit;
}

int GridControl::ResizeEdgeAt(QPoint pos) const {
    if (pos.y() < 0 || pos.y() >= model_->FixedRowsHeight()) return -1;
    int right = -horizontalScrollBar()->value();
    for (int c = 0; c < model_->ColumnCount(); ++c) {
        const int width = ColumnPixels(c);
        if (width == 0) continue;
        right += width;
        if (std::abs(pos.x() - right) <= kResizeGrip) return c;
    }
    return -1;
}

void GridControl::SetCurrent(int row, int column, bool notify) {
    if (row == currentRow_ && column == currentColumn_) return;
    currentRow_ = row;
    currentColumn_ = column;
    Repaint();
    if (notify) emit rowOrSelectionChanged();
}

int GridControl::PageRows() const {
    const int bodyView = viewport()->height() - model_->FixedRowsHeight();
    return std::max(1, bodyView / model_->DefaultRowHeight());
}

void GridControl::MoveCurrentBy(int steps) {
    const int count = model_->VisibleCount();
    if (count == 0) return;
    int visible = -1;
    if (currentRow_ >= model_->FixedRowCount()) {
        visible = model_->VisibleIndexOf(currentRow_);
        if (visible < 0) {
            const int node = model_->NodeOf(currentRow_);
            visible = node < 0 ? -1 : model_->VisibleIndexOf(node);
        }
    }
    // Without a current row every move starts at the first row; End still reaches the last.
    const int target = visible < 0 ? (steps >= count ? count - 1 : 0)
                                   : static_cast<int>(std::clamp<std::int64_t>(
                                         static_cast<std::int64_t>(visible) + steps, 0, count - 1));
    const int row = model_->VisibleRow(target);
    const int column = std::max(0, currentColumn_);
    SetCurrent(row, column, true);
    ShowCell(row, column);
}

void GridControl::UpdateDefaultRowHeight() {
    model_->SetDefaultRowHeight(fontMetrics().height() + 4);
}

void GridControl::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) {
        UpdateDefaultRowHeight();
        Relayout();
    }
    QAbstractScrollArea::changeEvent(event);
}

void GridControl::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollBars();
}

void GridControl::scrollContentsBy(int, int) {
    viewport()->update();
}

void GridControl::paintEvent(QPaintEvent* event) {
    if (layoutPending_) UpdateScrollBars();
    ApplyPendingShow();
    QPainter painter(viewport());
    const QRect dirty = event->rect();
    painter.fillRect(dirty, palette().base());
    const int fixedHeight = model_->FixedRowsHeight();
    const int viewHeight = viewport()->height();

    painter.save();
    painter.setClipRect(QRect(0, fixedHeight, viewport()->width(), std::max(0, viewHeight - fixedHeight)));
    const int scroll = verticalScrollBar()->value();
    const int first = model_->VisibleIndexAt(scroll);
    if (first >= 0) {
        int top = fixedHeight + static_cast<int>(model_->VisibleTop(first) - scroll);
        const int count = model_->VisibleCount();
        for (int visible = first; visible < count && top < viewHeight; ++visible) {
            const int row = model_->VisibleRow(visible);
            const int height = model_->RowHeight(row);
            if (top + height > dirty.top() && top < dirty.bottom() + 1)
                PaintRow(painter, row, top, height, false);
            top += height;
        }
    }
    painter.restore();

    if (model_->VisibleCount() == 0) PaintEmptyText(painter);
    if (hasFocus()) PaintFocusMarker(painter);

    int top = 0;
    for (int row = 0; row < model_->FixedRowCount(); ++row) {
        const int height = model_->RowHeight(row);
        PaintRow(painter, row, top, height, true);
        top += height;
    }
}

void GridControl::PaintEmptyText(QPainter& painter) const {
    if (emptyText_.isEmpty()) return;
    const int fixedHeight = model_->FixedRowsHeight();
    const QRect body(0, fixedHeight, viewport()->width(), std::max(0, viewport()->height() - fixedHeight));
    const int margin = 2 * model_->DefaultRowHeight();
    const QRect room = body.adjusted(margin, margin, -margin, -margin);
    if (room.width() <= 0 || room.height() <= 0) return;
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    painter.drawText(room, static_cast<int>(Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap), emptyText_);
}

void GridControl::PaintFocusMarker(QPainter& painter) const {
    // A dotted frame round the current row, or round the rows' area when no row is current, so that
    // the keyboard's place is seen even in the inactive colours.
    QRect marker;
    if (currentRow_ >= model_->FixedRowCount() && currentRow_ < model_->RowCount()) {
        const QRect row = RowRect(currentRow_);
        if (!row.isEmpty()) marker = row.translated(-viewport()->pos());
    }
    const int fixedHeight = model_->FixedRowsHeight();
    if (marker.isEmpty() && (currentRow_ < 0 || model_->VisibleCount() == 0)) {
        marker = QRect(0, fixedHeight, viewport()->width(), std::max(0, viewport()->height() - fixedHeight));
    }
    if (marker.width() < 3 || marker.height() < 3) return;
    painter.save();
    painter.setClipRect(
        QRect(0, fixedHeight, viewport()->width(), std::max(0, viewport()->height() - fixedHeight)));
    const bool onHighlight = marker.top() >= fixedHeight && currentRow_ >= model_->FixedRowCount();
    QPen pen(onHighlight ? palette().color(QPalette::Active, QPalette::HighlightedText)
                         : palette().color(QPalette::Active, QPalette::Highlight));
    pen.setStyle(Qt::DotLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(marker.adjusted(1, 1, -2, -2));
    painter.restore();
}

QRect GridControl::TextRect(int row, int column, const QRect& cell) const {
    QRect textRect = cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
    if (column == 0 && row >= model_->FixedRowCount()) {
        if (model_->IsNode(row)) {
            textRect.setLeft(cell.left() + kNodeIndent);
        } else if (model_->NodeOf(row) >= 0) {
            textRect.setLeft(cell.left() + kChildIndent);
        }
    }
    return textRect;
}

QString GridControl::ShownText(const QString& text, int width) const {
    const QFontMetrics metrics = fontMetrics();
    if (!text.contains(QLatin1Char('\n')))
        return metrics.elidedText(text, Qt::ElideRight, std::max(0, width));
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) line = metrics.elidedText(line, Qt::ElideRight, std::max(0, width));
    return lines.join(QLatin1Char('\n'));
}

void GridControl::PaintRow(QPainter& painter, int row, int top, int height, bool fixed) const {
    const QPalette& colors = palette();
    const bool current = !fixed && row == currentRow_;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor lines = colors.color(QPalette::Mid);
    int x = -horizontalScrollBar()->value();
    const int viewWidth = viewport()->width();
    for (int column = 0; column < model_->ColumnCount() && x < viewWidth; ++column) {
        const int width = ColumnPixels(column);
        if (width == 0) continue;
        const QRect cell(x, top, width, height);
        x += width;
        if (cell.right() < 0) continue;
        if (fixed) {
            painter.fillRect(cell, colors.button());
        } else if (current) {
            painter.fillRect(cell, colors.brush(group, QPalette::Highlight));
        }
        const QRect textRect = TextRect(row, column, cell);
        if (column == 0 && !fixed) {
            if (model_->IsNode(row)) {
                if (model_->HasChildren(row)) {
                    const int box = 9;
                    const QRect mark(cell.left() + 3, top + (height - box) / 2, box - 1, box - 1);
                    painter.setPen(current ? colors.color(group, QPalette::HighlightedText) : lines);
                    painter.drawRect(mark);
                    const int middle = mark.top() + mark.height() / 2;
                    painter.drawLine(mark.left() + 2, middle, mark.right() - 2, middle);
                    if (model_->OutlineState(row) == kOutlineCollapsed) {
                        const int centre = mark.left() + mark.width() / 2;
                        painter.drawLine(centre, mark.top() + 2, centre, mark.bottom() - 2);
                    }
                }
            }
        }
        const std::u16string_view text = model_->Text(row, column);
        if (!text.empty()) {
            painter.setPen(fixed     ? colors.color(QPalette::ButtonText)
                           : current ? colors.color(group, QPalette::HighlightedText)
                                     : colors.color(QPalette::Text));
            const QString shown = QString::fromRawData(reinterpret_cast<const QChar*>(text.data()),
                                                       static_cast<qsizetype>(text.size()));
            // A text cut by its column ends in "…"; the tooltip shows it whole.
            painter.drawText(textRect, static_cast<int>(QtAlignment(model_->Alignment(column))),
                             ShownText(shown, textRect.width()));
        }
        painter.setPen(lines);
        painter.drawLine(cell.right(), cell.top(), cell.right(), cell.bottom());
        painter.drawLine(cell.left(), cell.bottom(), cell.right(), cell.bottom());
    }
}

void GridControl::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    const Hit hit = HitTest(pos);
    mouseRow_ = hit.row;
    if (event->button() != Qt::LeftButton) return;
    const int edge = ResizeEdgeAt(pos);
    if (edge >= 0) {
        resizingColumn_ = edge;
        resizeStartX_ = pos.x();
        resizeStartWidth_ = ColumnPixels(edge);
        return;
    }
    if (hit.row >= model_->FixedRowCount()) SetCurrent(hit.row, std::max(0, hit.column), true);
}

void GridControl::mouseDoubleClickEvent(QMouseEvent* event) {
    // A double-click on a column's border in the heading fits the column to its texts on screen.
    const int edge = event->button() == Qt::LeftButton ? ResizeEdgeAt(event->position().toPoint()) : -1;
    if (edge >= 0) {
        mouseRow_ = HitTest(event->position().toPoint()).row;
        resizingColumn_ = -1;
        FitColumnWidth(edge);
        return;
    }
    mousePressEvent(event);
}

void GridControl::mouseMoveEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mouseRow_ = HitTest(pos).row;
    if (resizingColumn_ >= 0) {
        const int width = std::max(0, resizeStartWidth_ + pos.x() - resizeStartX_);
        model_->SetColumnWidth(resizingColumn_, TwipsFromPixels(width));
        Relayout();
        return;
    }
    if (ResizeEdgeAt(pos) >= 0) {
        viewport()->setCursor(Qt::SplitHCursor);
    } else {
        viewport()->unsetCursor();
    }
}

void GridControl::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    mouseRow_ = HitTest(pos).row;
    const bool resized = resizingColumn_ >= 0;
    resizingColumn_ = -1;
    const QPointF at = viewport()->mapTo(this, event->position());
    emit mouseUp(ButtonCode(event->button()), ShiftState(event->modifiers()), static_cast<float>(at.x()),
                 static_cast<float>(at.y()));
    if (event->button() == Qt::LeftButton && !resized && mouseRow_ >= 0) emit click();
}

void GridControl::keyPressEvent(QKeyEvent* event) {
    int code = KeyCode(event->key());
    if (code != 0) emit keyDown(&code, ShiftState(event->modifiers()));
    switch (code) {
        case kKeyUp:
            MoveCurrentBy(-1);
            break;
        case kKeyDown:
            MoveCurrentBy(1);
            break;
        case kKeyPageUp:
            MoveCurrentBy(-PageRows());
            break;
        case kKeyPageDown:
            MoveCurrentBy(PageRows());
            break;
        case kKeyHome:
            MoveCurrentBy(std::numeric_limits<int>::min() / 2);
            break;
        case kKeyEnd:
            MoveCurrentBy(std::numeric_limits<int>::max() / 2);
            break;
        case kKeyLeft:
        case kKeyRight: {
            // Left collapses the current row's node (and makes it current), Right expands it.
            if (currentRow_ < model_->FixedRowCount()) break;
            const int node = model_->NodeOf(currentRow_);
            if (node < 0) break;
            if (code == kKeyLeft) {
                SetOutlineState(node, kOutlineCollapsed);
                SetCurrent(node, std::max(0, currentColumn_), true);
                ShowCell(node, std::max(0, currentColumn_));
            } else if (model_->OutlineState(node) == kOutlineCollapsed) {
                SetOutlineState(node, kOutlineExpanded);
                ShowNodeChildren(node);
            }
            break;
        }
        case 0:
            // Dropped by the handler when the key had a code.
            if (KeyCode(event->key()) != 0) break;
            [[fallthrough]];
        default:
            // Enter, Esc and the rest go on to the parent (the dialog's default buttons).
            event->ignore();
            return;
    }
    event->accept();
}

}  // namespace gridctl
