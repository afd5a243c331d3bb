/*
 * Splits a client width into four column widths at cumulative percentage edges, so the widths add
 * up to the last edge.
 */
#include "manager/columnwidths.h"

#include "dialogbase/muldiv.h"

namespace devodi2 {

std::array<int, 4> TagManagerColumnWidths(int clientWidth) {
    static constexpr std::array<int, 4> kCumulativePercent = {12, 35, 60, 100};
    std::array<int, 4> widths{};
    int previousEdge = 0;
    for (std::size_t i = 0; i < widths.size(); ++i) {
        // For 500 pixels the edges are 60, 175, 300 and 500, giving widths 60, 115, 125 and 200.
        const int edge = MulDiv(clientWidth, kCumulativePercent[i], 100);
        widths[i] = edge - previousEdge;
        previousEdge = edge;
    }
    return widths;
}

}  // namespace devodi2
