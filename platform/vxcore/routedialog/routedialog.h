#pragma once

// The route editor of the host model's PLC interfaces: a small dialog in which the user sets the
// network and station of the route to a channel's PLC (and, where the PLC allows it, a route through
// a gateway), with the route's text shown as it will be stored.

#include <QDialog>

#include "platform/vxcore/vxcore.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vxcore {

class RouteDialog : public QDialog {
    Q_OBJECT
public:
    // Starts from route; a route that has no text starts from the default route instead.
    RouteDialog(const VxPlcIF& plc, int channelIndex, const RouteAddress& route, QWidget* parent = nullptr);

    // The route the controls describe.
    RouteAddress Route() const;
    QString RouteText() const;

private:
    void ShowRoute(const RouteAddress& route);
    void UpdateText();

    QSpinBox* network_ = nullptr;
    QCheckBox* defaultStation_ = nullptr;
    QSpinBox* station_ = nullptr;
    QCheckBox* gateway_ = nullptr;
    QLabel* text_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Makes RouteDialog the editor behind VxPlcIF::ShowRouteDialog of the host model's PLC interfaces.
void InstallRouteDialog();

}  // namespace vxcore
