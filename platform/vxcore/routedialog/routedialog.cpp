/*
 * Builds the route editor dialog from a PLC's capabilities and a starting route, keeps the route
 * text label in step with the controls through their change signals, and registers a modal run of
 * it as the PLC interfaces' route editor. ShowRoute loads a route into the controls and Route
 * reads it back; both map the default station to field3 0 and the gateway to bit 0 of field4.
 */
#include "platform/vxcore/routedialog/routedialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <string>

#include "platform/langmgr/langstring.h"
#include "platform/vxcore/plcinterface.h"
#include "platform/vxcore/routetext.h"

namespace vxcore {
namespace {

// The dialog's texts come from the host's language manager, as every dialog's do.
enum RouteMessage {
    msg_caption = 95001,  // %1: the channel
    msg_network = 95002,
    msg_default_station = 95003,
    msg_station = 95004,
    msg_gateway = 95005,
    msg_route = 95006,
    msg_ok = 393217000,
    msg_cancel = 393217001,
};

QString LangString(int message) {
    return QString::fromStdWString(LoadLangString(message));
}

}  // namespace

RouteDialog::RouteDialog(const VxPlcIF& plc, int channelIndex, const RouteAddress& route, QWidget* parent)
    : QDialog(parent) {
    // The caption shows channelIndex + 1, so index 0 reads as channel 1.
    setWindowTitle(LangString(msg_caption).arg(channelIndex + 1));

    network_ = new QSpinBox(this);
    network_->setObjectName("network");
    // The spin box ranges match the route text limits (network 0..255, station 0..254), so every
    // route Route() builds has a text.
    network_->setRange(0, 255);
    network_->setEnabled(plc.HasRouteCapability1());

    defaultStation_ = new QCheckBox(LangString(msg_default_station), this);
    defaultStation_->setObjectName("defaultStation");
    station_ = new QSpinBox(this);
    station_->setObjectName("station");
    station_->setRange(0, 254);
    const bool stations = plc.HasRouteCapability2();
    // Only the checkbox follows the station capability here; the station spin box's enabled state
    // is set by ShowRoute and the checkbox's toggle handler.
    defaultStation_->setEnabled(stations);

    gateway_ = new QCheckBox(LangString(msg_gateway), this);
    gateway_->setObjectName("gateway");
    gateway_->setEnabled(plc.AcceptsFlaggedRoute() != 0);

    text_ = new QLabel(this);
    text_->setObjectName("routeText");
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    ok_ = buttons->button(QDialogButtonBox::Ok);
    ok_->setText(LangString(msg_ok));
    buttons->button(QDialogButtonBox::Cancel)->setText(LangString(msg_cancel));

    auto* form = new QFormLayout;
    form->addRow(LangString(msg_network), network_);
    form->addRow(QString(), defaultStation_);
    form->addRow(LangString(msg_station), station_);
    form->addRow(QString(), gateway_);
    form->addRow(LangString(msg_route), text_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    // The dialog takes its fixed size from its fields; the title bar must still show the whole caption
    // (with room for the window manager's icon and buttons), or the channel is cut off.
    constexpr int kTitleBarExtras = 140;
    // Makes the fixed-size dialog at least as wide as the caption text plus 140 pixels.
    layout->addItem(new QSpacerItem(fontMetrics().horizontalAdvance(windowTitle()) + kTitleBarExtras, 0,
                                    QSizePolicy::Fixed, QSizePolicy::Minimum));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // A route without text starts from the all-zero route, shown as "0-FF".
    ShowRoute(FormatRouteText(route) ? route : RouteAddress{});

    // Signals are connected after ShowRoute, so loading the start route does not update the label
    // per control; ShowRoute updates it once at its end.
    connect(network_, &QSpinBox::valueChanged, this, &RouteDialog::UpdateText);
    connect(station_, &QSpinBox::valueChanged, this, &RouteDialog::UpdateText);
    connect(defaultStation_, &QCheckBox::toggled, this, [this, stations](bool useDefault) {
        station_->setEnabled(stations && !useDefault);
        UpdateText();
    });
    connect(gateway_, &QCheckBox::toggled, this, &RouteDialog::UpdateText);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RouteDialog::ShowRoute(const RouteAddress& route) {
    network_->setValue(route.field1);
    defaultStation_->setChecked(route.field3 == 0);
    // With the default station the spin box shows 0, as field2 is 0 for such routes.
    station_->setValue(route.field3 == 0 ? 0 : route.field2);
    station_->setEnabled(defaultStation_->isEnabled() && route.field3 != 0);
    gateway_->setChecked((route.field4 & kRouteGatewayFlag) != 0);
    UpdateText();
}

RouteAddress RouteDialog::Route() const {
    RouteAddress route;
    route.field1 = static_cast<std::int16_t>(network_->value());
    // The default station leaves field2 and field3 at 0, giving "FF"; network 2 with station 5
    // gives {2, 5, 1, 0}, text "2-5".
    if (!defaultStation_->isChecked()) {
        route.field2 = static_cast<std::int16_t>(station_->value());
        route.field3 = 1;
    }
    route.field4 = gateway_->isChecked() ? kRouteGatewayFlag : 0;
    return route;
}

QString RouteDialog::RouteText() const {
    const auto text = FormatRouteText(Route());
    return text ? QString::fromStdWString(*text) : QString();
}

void RouteDialog::UpdateText() {
    text_->setText(RouteText());
}

void InstallRouteDialog() {
    SetRouteEditor([](const VxPlcIF& plc, int channelIndex, RouteAddress& route) {
        RouteDialog dialog(plc, channelIndex, route, QApplication::activeWindow());
        // On cancel the route is left alone and 0 reports it, so ShowRouteDialog keeps its own
        // route and text.
        if (dialog.exec() != QDialog::Accepted) return 0;
        route = dialog.Route();
        return 1;
    });
}

}  // namespace vxcore
