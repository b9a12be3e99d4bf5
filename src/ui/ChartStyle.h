#pragma once

#include <QColor>

#include <cmath>

// What the charts share: the chart page's and the comparison with chance.
namespace kk::chart {

/// Counted bars of every statistic the chart page does not colour bar by bar.
inline const QColor kCounted(0x00, 0x80, 0x00);
/// What chance alone would give: a dark line for the expected count and a light band around it.
inline const QColor kExpected(0x1A, 0x23, 0x7E);
inline const QColor kBandFill(0x30, 0x5C, 0xDE, 0x40);
inline const QColor kBandEdge(0x30, 0x5C, 0xDE);

/// The step between two ticks of an axis: the smallest 1, 2 or 5 times a power of ten that is at
/// least `raw`, and never below 1.
inline double niceStep(double raw) {
    if (raw <= 1) {
        return 1;
    }
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) {
            return factor * power;
        }
    }
    return 10 * power;
}

} // namespace kk::chart
