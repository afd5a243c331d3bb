/*
 * Converts the test PLC's routes to and from text of the form network-station, with an optional
 * "/1" for bit 0 of field4. It also answers the route dialog through an optional callback.
 */
#include "fakes.h"

#include <cwchar>

namespace tagmanagertest {

int TestPlc::RouteToText(const vxcore::RouteAddress* route, std::wstring* text) const {
    if (route->IsZero() && !zeroRouteHasText) return 1;
    // The station is stored plus one, with 0 as the default: field1 2, field2 6, field4 1 reads
    // "2-5/1", and field2 0 gives "FF".
    std::wstring station = route->field2 == 0 ? L"FF" : std::to_wstring(route->field2 - 1);
    *text = std::to_wstring(route->field1) + L"-" + station + ((route->field4 & 1U) != 0 ? L"/1" : L"");
    return 0;
}

int TestPlc::TextToRoute(const std::wstring* text, vxcore::RouteAddress* route) const {
    unsigned network = 0;
    wchar_t station[8] = {};
    unsigned flag = 0;
    const int fields = std::swscanf(text->c_str(), L"%u-%7l[0-9Ff]/%u", &network, station, &flag);
    if (fields < 2 || network > 255) return 1;
    vxcore::RouteAddress parsed;
    parsed.field1 = static_cast<std::int16_t>(network);
    const std::wstring stationText = station;
    if (stationText == L"FF" || stationText == L"ff") {
        parsed.field2 = 0;
    } else {
        const unsigned long value = std::wcstoul(station, nullptr, 10);
        if (value > 254) return 1;
        parsed.field2 = static_cast<std::int16_t>(value + 1);
    }
    parsed.field4 = flag;
    *route = parsed;
    return 0;
}

int TestPlc::ShowRouteDialog(int, vxcore::RouteAddress* route, std::wstring* text, int channelIndex, int) {
    if (!routeDialog) return 0;
    const std::wstring answer = routeDialog(*route, channelIndex);
    if (answer.empty()) return 0;
    *text = answer;
    // The answer is written to text even when it does not parse. Only a parsed answer sets the
    // route and returns 1.
    return TextToRoute(text, route) == 0 ? 1 : 0;
}

}  // namespace tagmanagertest
