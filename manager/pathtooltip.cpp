/*
 * Shows a path edit's full text as a tooltip wrapped to a maximum width, by filtering the tool
 * widget's tooltip events; SetPath sets the text the filter shows.
 */
#include "manager/pathtooltip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

namespace devodi2 {

PathToolTip::PathToolTip(QWidget* tool) : QObject(tool), tool_(tool) {
    tool->installEventFilter(this);
}

void PathToolTip::SetPath(const QString& path) {
    path_ = path;
    // An emptied path also hides a tooltip already on screen.
    if (path_.isEmpty() && QToolTip::isVisible()) QToolTip::hideText();
}

QString PathToolTip::WrapToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth) {
    QString wrapped;
    QString line;
    qsizetype lastBreak = -1;  // position in line after its last separator
    for (const QChar ch : text) {
        line += ch;
        // The size check keeps a single wide character from producing an empty line.
        if (metrics.horizontalAdvance(line) > maxWidth && line.size() > 1) {
            // Cuts after the last "/" or space inside the line, else before the overflowing
            // character; "ab/cd" overflowing at "d" wraps into "ab/" and "cd".
            const qsizetype cut = lastBreak > 0 && lastBreak < line.size() ? lastBreak : line.size() - 1;
            wrapped += line.left(cut) + QLatin1Char('\n');
            line = line.mid(cut);
            lastBreak = -1;
        }
        if (ch == QLatin1Char('/') || ch == QLatin1Char(' ')) lastBreak = line.size();
    }
    return wrapped + line;
}

bool PathToolTip::eventFilter(QObject* watched, QEvent* event) {
    if (watched != tool_ || event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    if (!IsActive()) {
        QToolTip::hideText();
        event->ignore();
        // Consuming the event keeps any default tooltip from appearing while inactive.
        return true;
    }
    const auto* help = static_cast<QHelpEvent*>(event);
    const QString text = WrapToWidth(path_, QFontMetrics(QToolTip::font()), kMaxWidth);
    QToolTip::showText(help->globalPos(), text, tool_, tool_->rect(), kHideDelayMs);
    return true;
}

}  // namespace devodi2
