#include "ResponseArea.h"

#include <algorithm>

namespace QuorvelZenth {

namespace {

// The polynomial of degree n - 1 through (x[k], y[k]), k < n, at t.
double ThroughPoints(std::size_t n, const double* x, const double* y, double t) {
    double sum = 0.0;
    for (std::size_t k = 0; k < n; ++k) {
        double weight = y[k];
        for (std::size_t m = 0; m < n; ++m) {
            if (m != k) weight *= (t - x[m]) / (x[k] - x[m]);
        }
        sum += weight;
    }
    return sum;
}

}  // namespace

ResponseArea::ResponseArea(const double* stamps, const double* values, std::size_t count,
                           bool step)
    : timeStamps(stamps), responseValues(values), pointCount(count), stepResponse(step) {
    if (stepResponse) return;
    before.assign(pointCount, 0.0);
    for (std::size_t k = 1; k < pointCount; ++k) {
        before[k] = before[k - 1] + ImpulseAreaWithin(k - 1, timeStamps[k]);
    }
}

double ResponseArea::UpTo(double t) {
    const std::size_t lastPiece = pointCount - 2;
    t = std::clamp(t, 0.0, timeStamps[pointCount - 1]);
    while (cursor < lastPiece && timeStamps[cursor + 1] <= t) ++cursor;
    if (stepResponse) return StepValueWithin(cursor, t) - responseValues[0];
    return before[cursor] + ImpulseAreaWithin(cursor, t);
}

// The piece between stamps k and k + 1 follows the cubic through the points
// k - 1 ... k + 2, moved inward at the ends: the cubic the sampled taps take
// there. Simpson's rule integrates a cubic exactly.
double ResponseArea::ImpulseAreaWithin(std::size_t piece, double t) const {
    const std::size_t first = std::clamp<std::size_t>(piece + 1, 1, pointCount - 3) - 1;
    const double* x = timeStamps + first;
    const double* y = responseValues + first;
    const double start = timeStamps[piece];
    const double middle = 0.5 * (start + t);
    const double sum = ThroughPoints(4, x, y, start) + 4.0 * ThroughPoints(4, x, y, middle) +
                       ThroughPoints(4, x, y, t);
    return (t - start) / 6.0 * sum;
}

// The piece between stamps k and k + 1 follows the parabola through the
// points k ... k + 2, the last piece the one through the last three points,
// so that the step reaches its last tabulated value.
double ResponseArea::StepValueWithin(std::size_t piece, double t) const {
    const std::size_t first = std::min(piece, pointCount - 3);
    return ThroughPoints(3, timeStamps + first, responseValues + first, t);
}

}  // namespace QuorvelZenth
