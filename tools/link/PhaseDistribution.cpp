#include "PhaseDistribution.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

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
    : mainCursor(main), sigma(noiseRms > 0 ? noiseRms : 0), gridStep(step) {
    std::sort(others.begin(), others.end(),
              [](double a, double b) { return std::fabs(a) < std::fabs(b); });
    std::vector<long> shifts;
    long total = 0;
    double sum = 0;
    for (double cursor : others) {
        const double half = 0.5 * std::fabs(cursor);
        sum += half;
        const long shift = std::lround(half / step);
        roundingSlack += std::fabs(half - static_cast<double>(shift) * step);
        if (shift > 0) shifts.push_back(shift);
        total += shift;
    }
    span = 0.5 * std::fabs(main) + sum + kNoiseReach * sigma;

    std::vector<double> pmf(static_cast<std::size_t>(2 * total + 1), 0.0), next(pmf.size(), 0.0);
    pmf[static_cast<std::size_t>(total)] = 1;
    long reachSoFar = 0;
    for (long shift : shifts) {
        const long from = total - reachSoFar, to = total + reachSoFar;
        std::fill(next.begin() + (from - shift), next.begin() + (to + shift + 1), 0.0);
        for (long x = from; x <= to; ++x) {
            const double share = 0.5 * pmf[static_cast<std::size_t>(x)];
            next[static_cast<std::size_t>(x - shift)] += share;
            next[static_cast<std::size_t>(x + shift)] += share;
        }
        pmf.swap(next);
        reachSoFar += shift;
    }
    low = -total;

    if (sigma > 0) {
        // Gather onto a grid of `factor` steps, each bin to its nearest point.
        const long factor = std::max(1L, static_cast<long>(sigma / kNoiseSteps / step));
        if (factor > 1) {
            const long coarseLow = -((total + factor / 2) / factor);
            const long coarseHigh = (total + factor / 2) / factor;
            std::vector<double> coarse(static_cast<std::size_t>(coarseHigh - coarseLow + 1), 0.0);
            long moved = 0;  // the farthest any probability moved, in steps
            for (long x = -total; x <= total; ++x) {
                const long nearest = static_cast<long>(
                    std::floor(static_cast<double>(x) / static_cast<double>(factor) + 0.5));
                const double mass = pmf[static_cast<std::size_t>(x + total)];
                coarse[static_cast<std::size_t>(nearest - coarseLow)] += mass;
                if (mass > 0) moved = std::max(moved, std::labs(x - nearest * factor));
            }
            pmf.swap(coarse);
            low = coarseLow;
            gridStep = step * static_cast<double>(factor);
            roundingSlack += static_cast<double>(moved) * step;
        }
    }
    cumulative.resize(pmf.size());
    double running = 0;
    for (std::size_t i = 0; i < pmf.size(); ++i) cumulative[i] = running += pmf[i];
    if (sigma == 0) return;

    // A at thresholds t G: sum over grid points X of p(X) LowerTail((t G +
    // delta - X G) / sigma), delta = -c0/2 -+ slack; with delta = D G + r,
    // the Gaussian's weights depend on d = t + D - X only.
    const double G = gridStep;
    const long K = static_cast<long>(std::ceil(kNoiseReach * sigma / G)) + 1;
    const long high = low + static_cast<long>(pmf.size()) - 1;
    for (int bound = 0; bound < 2; ++bound) {
        const double delta = -0.5 * main + (bound == 0 ? roundingSlack : -roundingSlack);
        const long D = std::lround(delta / G);
        const double r = delta - static_cast<double>(D) * G;
        std::vector<double> weight(static_cast<std::size_t>(2 * K + 1));
        for (long d = -K; d <= K; ++d)
            weight[static_cast<std::size_t>(d + K)] = LowerTail((static_cast<double>(d) * G + r) / sigma);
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
            table.values[static_cast<std::size_t>(t - first)] = std::min(1.0, value + table.outside);
        }
    }
}

double PhaseDistribution::Cumulative(long index) const {
    if (index < low) return 0;
    const long i = std::min(index - low, static_cast<long>(cumulative.size()) - 1);
    return cumulative[static_cast<std::size_t>(i)];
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
