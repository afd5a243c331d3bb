// The tag browser's placement kept for the next browser of the process: size, maximized state,
// column widths and hidden columns, and the splitter's position; the dialog opens centred over its
// owner's window (or the screen).

#include <QGuiApplication>
#include <QScreen>

#include "browser/browserplacement.h"
#include "browser/taglistdlg.h"
#include "browser/taglistgrid.h"

namespace devodi2 {

void CTagListDlg::RestorePlacement() {
    const TagBrowserPlacement& placement = RememberedBrowserPlacement();
    resize(placement.width, placement.height);
    // A hidden dialog gets its resize event only when it shows; lay it out now.
    ApplyAnchors();
    LayoutSplitArea();

    QRect over;
    if (QWidget* owner = parentWidget()) {
        over = owner->window()->frameGeometry();
    } else if (QScreen* screen = QGuiApplication::primaryScreen()) {
        over = screen->availableGeometry();
    }
    if (over.isValid()) move(over.center() - QPoint(width() / 2, height() / 2));
    if (placement.maximized != 0) setWindowState(windowState() | Qt::WindowMaximized);

    for (int column = 0; column < 3; ++column) {
        grid_->SetColumnWidthAt(column, placement.columnWidths[static_cast<std::size_t>(column)]);
        grid_->SetColumnHiddenAt(column, placement.columnHidden[static_cast<std::size_t>(column)] != 0);
    }
    SetSplitPosition(placement.splitterPosition);
}

void CTagListDlg::SavePlacement() {
    TagBrowserPlacement& placement = RememberedBrowserPlacement();
    const bool maximized = isMaximized();
    const QSize normal = maximized && normalGeometry().isValid() ? normalGeometry().size() : size();
    placement.width = normal.width();
    placement.height = normal.height();
    placement.maximized = maximized ? 1 : 0;
    if (gridCreated_) {
        for (int column = 0; column < 3; ++column) {
            placement.columnWidths[static_cast<std::size_t>(column)] = grid_->ColumnWidthAt(column);
            placement.columnHidden[static_cast<std::size_t>(column)] = grid_->ColumnHiddenAt(column) ? 1 : 0;
        }
    }
    if (Root() != nullptr) placement.splitterPosition = Root()->PaneExtent();
}

}  // namespace devodi2
