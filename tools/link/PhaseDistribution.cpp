#include "PhaseDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace QuorvelZenthLink {

namespace {

// Grid steps per noise rms, and the noise's reach in rms: the Gaussian's
// probability beyond it (below 1e-25) is left out.
constexpr double kNoiseSteps = 128;
constexpr double kNoiseReach = 10.5;
// Floating-point slop when a threshold falls on a grid point: rounded the
// way that keeps each bound a bound.
constexpr double kTie = 1e-9;

// P(X < x) for a standard Gaussian, accurate far into the lower tail.
double LowerTail(double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); }

}  // namespace

PhaseDistribution::PhaseDistribution(double main, std::vector<double> others, double step,
                                     double noiseRms)
    : mainCursor(main), sigma(noiseRms > 0 ? noiseRms : 0), cursorGrid(step), gridStep(step) {
    std::sort(others.begin(), others.end(),
              [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    std::vector<long> shifts;
    double sum = 0;
    for (double cursor : others) {
        const double half = 0.5 * std::fabs(cursor);
        sum += half;
        const long shift = std::lround(half / step);
        roundingSlack += std::fabs(half - static_cast<double>(shift) * step);
        if (shift > 0) shifts.push_back(shift);
    }
    span = 0.5 * std::fabs(main) + sum + kNoiseReach * sigma;

    // The distribution as sorted (grid index, probability) points: with few
    // cursors far fewer than the grid's points.
    struct Point {
        long x;
        double p;
    };
    std::vector<Point> points, next;
    points.assign(1, Point{0, 1.0});
    for (long shift : shifts) {
        next.clear();
        std::size_t down = 0, up = 0;
        const std::size_t n = points.size();
        while (down < n || up < n) {
            const long a = down < n ? points[down].x - shift : std::numeric_limits<long>::max();
            const long b = up < n ? points[up].x + shift : std::numeric_limits<long>::max();
            const long x = std::min(a, b);
            double p = 0;
            if (a == x) p += 0.5 * points[down++].p;
            if (b == x) p += 0.5 * points[up++].p;
            next.push_back({x, p});
        }
        points.swap(next);
    }

    if (sigma > 0) {
        // Gather onto a grid of `factor` steps, each point to its nearest.
        const long factor = std::max(1L, static_cast<long>(sigma / kNoiseSteps / step));
        gridStep = step * static_cast<double>(factor);
        long moved = 0;  // the farthest any probability moved, in steps
        next.clear();
        for (const Point& point : points) {
            const long nearest = static_cast<long>(
                std::floor(static_cast<double>(point.x) / static_cast<double>(factor) + 0.5));
            moved = std::max(moved, std::labs(point.x - nearest * factor));
            if (!next.empty() && next.back().x == nearest)
                next.back().p += point.p;
            else
                next.push_back({nearest, point.p});
        }
        points.swap(next);
        roundingSlack += static_cast<double>(moved) * step;
    }
    positions.resize(points.size());
    cumulative.resize(points.size());
    double running = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        positions[i] = points[i].x;
        cumulative[i] = running += points[i].p;
    }
    if (sigma == 0) return;

    // A at thresholds t G: sum over grid points X of p(X) LowerTail((t G +
    // delta - X G) / sigma), delta = -c0/2 -+ slack; with delta = D G + r,
    // the Gaussian's weights depend on d = t + D - X only.
    const double G = gridStep;
    const long K = static_cast<long>(std::ceil(kNoiseReach * sigma / G)) + 1;
    const long low = positions.front(), high = positions.back();
    std::vector<double> pmf(static_cast<std::size_t>(high - low + 1), 0.0);
    for (const Point& point : points) pmf[static_cast<std::size_t>(point.x - low)] = point.p;
    for (int bound = 0; bound < 2; ++bound) {
        const double delta = -0.5 * main + (bound == 0 ? roundingSlack : -roundingSlack);
        const long D = std::lround(delta / G);
        const double r = delta - static_cast<double>(D) * G;
        std::vector<double> weight(static_cast<std::size_t>(2 * K + 1));
        for (long d = -K; d <= K; ++d)
            weight[static_cast<std::size_t>(d + K)] =
                LowerTail((static_cast<double>(d) * G + r) / sigma);
        const long first = low - D - K, last = high - D + K;
        Table& table = bound == 0 ? upper : lower;
        table.first = first;
        // The Gaussian's tail beyond the window, for the upper bound.
        table.outside = bound == 0 ? LowerTail(-static_cast<double>(K - 1) * G / sigma) : 0.0;
        table.values.assign(static_cast<std::size_t>(last - first + 1), 0.0);
        for (long t = first; t <= last; ++t) {
            // Points X below t + D - K count whole.
            const long center = t + D;
            double value = Cumulative(center - K - 1);
            const long xFrom = std::max(low, center - K), xTo = std::min(high, center + K);
            for (long X = xFrom; X <= xTo; ++X)
                value += pmf[static_cast<std::size_t>(X - low)] *
                         weight[static_cast<std::size_t>(center - X + K)];
            table.values[static_cast<std::size_t>(t - first)] =
                std::min(1.0, value + table.outside);
        }
    }
}

double PhaseDistribution::Cumulative(long index) const {
    const auto after = std::upper_bound(positions.begin(), positions.end(), index);
    return after == positions.begin()
               ? 0.0
               : cumulative[static_cast<std::size_t>(after - positions.begin()) - 1];
}

double PhaseDistribution::Lookup(const Table& table, long t) {
    if (t < table.first) return table.outside;
    const long i = std::min(t - table.first, static_cast<long>(table.values.size()) - 1);
    return table.values[static_cast<std::size_t>(i)];
}

double PhaseDistribution::OneBelowAtMost(double v) const {
    if (sigma > 0) return Lookup(upper, static_cast<long>(std::ceil(v / gridStep - kTie)));
    // P(grid value <= v - c0/2 + slack)
    const double x = (v - 0.5 * mainCursor + roundingSlack) / gridStep;
    return Cumulative(static_cast<long>(std::floor(x + kTie)));
}

double PhaseDistribution::OneBelowAtLeast(double v) const {
    if (sigma > 0) return Lookup(lower, static_cast<long>(std::floor(v / gridStep + kTie)));
    // P(grid value < v - c0/2 - slack)
    const double x = (v - 0.5 * mainCursor - roundingSlack) / gridStep;
    return Cumulative(static_cast<long>(std::ceil(x - kTie)) - 1);
}

}  // namespace QuorvelZenthLink
