/*
 * Converts between RouteAddress and its canonical text: parsing strips an optional "/G", splits at
 * the first '-' and reads the network and then either "FF" or a station number; formatting refuses
 * any route outside the mapping and otherwise rebuilds that same text.
 */
#include "platform/vxcore/routetext.h"

namespace vxcore {
namespace {

constexpr int kMaxNetwork = 255;
constexpr int kMaxStation = 254;

// A decimal number in canonical form ("0", or a non-zero digit followed by digits) up to max.
std::optional<int> ParseCanonicalNumber(std::wstring_view text, int max) {
    // At most three digits, so the value stays below 1000 before the max check; "07" is refused
    // but "0" passes.
    if (text.empty() || text.size() > 3) return std::nullopt;
    if (text.size() > 1 && text[0] == L'0') return std::nullopt;
    int value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return std::nullopt;
        value = value * 10 + (c - L'0');
    }
    if (value > max) return std::nullopt;
    return value;
}

}  // namespace

std::optional<RouteAddress> ParseRouteText(std::wstring_view text) {
    RouteAddress route;
    constexpr std::wstring_view kGateway = L"/G";
    // For "2-5/G" the flag is set and "2-5" remains, giving field1 2, field2 5, field3 1, field4
    // 1.
    if (text.size() >= kGateway.size() && text.substr(text.size() - kGateway.size()) == kGateway) {
        route.field4 = kRouteGatewayFlag;
        text.remove_suffix(kGateway.size());
    }
    const auto dash = text.find(L'-');
    // Everything after the first dash is the station, so "2-5-1" fails on the second '-'.
    if (dash == std::wstring_view::npos) return std::nullopt;
    const auto network = ParseCanonicalNumber(text.substr(0, dash), kMaxNetwork);
    if (!network) return std::nullopt;
    route.field1 = static_cast<std::int16_t>(*network);
    const std::wstring_view station = text.substr(dash + 1);
    if (station == L"FF") return route;
    const auto number = ParseCanonicalNumber(station, kMaxStation);
    if (!number) return std::nullopt;
    route.field2 = static_cast<std::int16_t>(*number);
    route.field3 = 1;
    return route;
}

std::optional<std::wstring> FormatRouteText(const RouteAddress& route) {
    if (route.field1 < 0 || route.field1 > kMaxNetwork) return std::nullopt;
    // Any bit besides the gateway flag leaves the route without text.
    if ((route.field4 & ~kRouteGatewayFlag) != 0) return std::nullopt;
    std::wstring text = std::to_wstring(route.field1) + L'-';
    if (route.field3 == 0) {
        if (route.field2 != 0) return std::nullopt;
        text += L"FF";
    } else if (route.field3 == 1 && route.field2 >= 0 && route.field2 <= kMaxStation) {
        text += std::to_wstring(route.field2);
    } else {
        return std::nullopt;
    }
    if ((route.field4 & kRouteGatewayFlag) != 0) text += L"/G";
    return text;
}

}  // namespace vxcore
