#include "JitterNoise.h"

#include <algorithm>
#include <cmath>

namespace QuorvelZenthLink {

namespace {

constexpr long kCellsPerSample = 32;
constexpr double kNegligible = 1e-24;

// P(X > x) for a standard Gaussian, accurate far into the tail.
double UpperTail(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// A distribution on the grid i * cell, i from `first` on.
struct GridPmf {
    long first = 0;
    std::vector<double> mass{1.0};
};

GridPmf Convolve(const GridPmf& a, const GridPmf& b) {
    GridPmf result;
    result.first = a.first + b.first;
    result.mass.assign(a.mass.size() + b.mass.size() - 1, 0.0);
    for (std::size_t i = 0; i < a.mass.size(); ++i) {
        for (std::size_t j = 0; j < b.mass.size(); ++j) result.mass[i + j] += a.mass[i] * b.mass[j];
    }
    return result;
}

// Uniform on [-d, d]: the share of each cell [i - 1/2, i + 1/2] (in cells).
GridPmf Uniform(double d) {
    GridPmf result;
    if (!(d > 0)) return result;
    const long reach = static_cast<long>(std::ceil(d + 0.5));
    result.first = -reach;
    result.mass.assign(static_cast<std::size_t>(2 * reach + 1), 0.0);
    for (long i = -reach; i <= reach; ++i) {
        const double low = std::max(-d, static_cast<double>(i) - 0.5);
        const double high = std::min(d, static_cast<double>(i) + 0.5);
        if (high > low) result.mass[static_cast<std::size_t>(i + reach)] = (high - low) / (2 * d);
    }
    return result;
}

// Half at -d and half at +d, each split between its two grid points so that
// the mean stays where it is.
GridPmf DualDirac(double d) {
    GridPmf result;
    if (!(d > 0)) return result;
    const long below = static_cast<long>(std::floor(d));
    const double fraction = d - static_cast<double>(below);
    result.first = -(below + 1);
    result.mass.assign(static_cast<std::size_t>(2 * below + 3), 0.0);
    auto add = [&](long i, double m) {
        result.mass[static_cast<std::size_t>(i - result.first)] += m;
    };
    add(below, 0.5 * (1 - fraction));
    add(below + 1, 0.5 * fraction);
    add(-below, 0.5 * (1 - fraction));
    add(-below - 1, 0.5 * fraction);
    return result;
}

// Gaussian of rms s: the probability of each cell, from tail sums so that
// far cells keep their small values.
GridPmf Gaussian(double s) {
    GridPmf result;
    if (!(s > 0)) return result;
    long reach = 0;
    while (UpperTail((static_cast<double>(reach) + 0.5) / s) > kNegligible) ++reach;
    result.first = -reach;
    result.mass.assign(static_cast<std::size_t>(2 * reach + 1), 0.0);
    for (long i = 0; i <= reach; ++i) {
        const double low = (static_cast<double>(i) - 0.5) / s;
        const double high = (static_cast<double>(i) + 0.5) / s;
        const double m = i == 0 ? 1 - 2 * UpperTail(high) : UpperTail(low) - UpperTail(high);
        result.mass[static_cast<std::size_t>(reach + i)] = m;
        result.mass[static_cast<std::size_t>(reach - i)] = m;
    }
    return result;
}

}  // namespace

bool JitterNoise::HasJitter() const {
    return txRj > 0 || txDj > 0 || txDcd > 0 || rxRj > 0 || rxDj > 0 || rxDcd > 0;
}

double JitterNoise::TotalRj() const { return std::hypot(txRj, rxRj); }

JitterKernel MakeJitterKernel(const JitterNoise& jitter, double dt) {
    JitterKernel kernel;
    if (!jitter.HasJitter() || !(dt > 0)) return kernel;
    const double cell = dt / kCellsPerSample;
    GridPmf total = Gaussian(jitter.TotalRj() / cell);
    for (double dj : {jitter.txDj, jitter.rxDj}) total = Convolve(total, Uniform(dj / cell));
    for (double dcd : {jitter.txDcd, jitter.rxDcd}) total = Convolve(total, DualDirac(dcd / cell));

    const long lastCell = total.first + static_cast<long>(total.mass.size()) - 1;
    const long from =
        static_cast<long>(std::floor(static_cast<double>(total.first) / kCellsPerSample));
    const long to = static_cast<long>(std::ceil(static_cast<double>(lastCell) / kCellsPerSample));
    std::vector<double> weights(static_cast<std::size_t>(to - from + 1), 0.0);
    for (std::size_t i = 0; i < total.mass.size(); ++i) {
        const double at = static_cast<double>(total.first + static_cast<long>(i)) / kCellsPerSample;
        const long below = static_cast<long>(std::floor(at));
        const double fraction = at - static_cast<double>(below);
        weights[static_cast<std::size_t>(below - from)] += total.mass[i] * (1 - fraction);
        if (fraction > 0)
            weights[static_cast<std::size_t>(below + 1 - from)] += total.mass[i] * fraction;
    }
    // Trim negligible ends, keeping their mass for the upper bounds.
    std::size_t begin = 0, end = weights.size();
    while (begin + 1 < end && weights[begin] < kNegligible) kernel.dropped += weights[begin++];
    while (end > begin + 1 && weights[end - 1] < kNegligible) kernel.dropped += weights[--end];
    kernel.first = from + static_cast<long>(begin);
    kernel.weights.assign(weights.begin() + static_cast<long>(begin),
                          weights.begin() + static_cast<long>(end));
    return kernel;
}

}  // namespace QuorvelZenthLink
