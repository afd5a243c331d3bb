#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QFontMetrics;
class QWidget;

namespace devodi2 {

// The tooltip that shows a whole source path over its edit: at most 500 pixels wide (longer paths
// break into lines, preferably after a folder separator) and hidden again after 20 seconds. While
// inactive the edit shows no tooltip at all.
class PathToolTip : public QObject {
    Q_OBJECT
public:
    static constexpr int kMaxWidth = 500;
    static constexpr int kHideDelayMs = 20000;

    explicit PathToolTip(QWidget* tool);

    // A non-empty path activates the tooltip with that text; an empty one deactivates it.
    void SetPath(const QString& path);
    bool IsActive() const { return !path_.isEmpty(); }
    const QString& Path() const { return path_; }

    // The text as shown: broken into lines no wider than maxWidth pixels.
    static QString WrapToWidth(const QString& text, const QFontMetrics& metrics, int maxWidth);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> tool_;
    QString path_;
};

}  // namespace devodi2
