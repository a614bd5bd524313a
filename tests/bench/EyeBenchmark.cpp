// The statistical eye beside the engine it replaced (a fixed grid with each
// cursor rounded to it), on the same pulse responses: band-limited links of
// growing loss. Prints each engine's time per eye, the ratio, and both
// heights with the current engine's error bound.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

#include "LegacyStatisticalEye.h"
#include "PulseResponse.h"
#include "StatisticalEye.h"

using namespace QuorvelZenthLink;

namespace {

// The pulse of a third-order low-pass of time constant tau with a small
// reflection, 64 samples per bit of 1.953125 ps.
std::vector<double> Pulse(double tau) {
    const double dt = 1.953125e-12;
    const std::size_t spb = 64, rows = 2048;
    std::vector<double> impulse(rows);
    for (std::size_t n = 0; n < rows; ++n) {
        const auto shape = [&](double t) {
            return t < 0 ? 0.0 : t * t / (2 * tau * tau * tau) * std::exp(-t / tau);
        };
        const double t = static_cast<double>(n) * dt - 100e-12;
        impulse[n] = 0.8 * shape(t) + 0.05 * shape(t - 600e-12);
    }
    return QuorvelZenthSignal::PulseResponse(impulse.data(), rows, spb, dt);
}

template <typename Make>
double MillisecondsPerEye(Make make) {
    const auto start = std::chrono::steady_clock::now();
    int count = 0;
    do {
        make();
        ++count;
    } while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(500));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() * 1e3 /
           count;
}

}  // namespace

int main() {
    const double dt = 1.953125e-12;
    std::printf("%-10s %12s %12s %7s %14s %14s %12s\n", "tau", "current ms", "legacy ms", "ratio",
                "height V", "legacy V", "bound V");
    for (double tau : {10e-12, 20e-12, 35e-12}) {
        const std::vector<double> pulse = Pulse(tau);
        EyeSettings settings;
        settings.voltageBins = 1024;  // as the sweep
        const StatisticalEye current(pulse, 64, dt, settings);
        const LegacyStatisticalEye legacy(pulse, 64, dt, settings.ber, 1024);
        const double currentMs =
            MillisecondsPerEye([&] { StatisticalEye eye(pulse, 64, dt, settings); });
        const double legacyMs = MillisecondsPerEye(
            [&] { LegacyStatisticalEye eye(pulse, 64, dt, settings.ber, 1024); });
        std::printf("%-10g %12.3f %12.3f %7.2f %14.6g %14.6g %12.3g\n", tau, currentMs, legacyMs,
                    currentMs / legacyMs, current.opening().height, legacy.opening().height,
                    current.heightErrorBound());
    }
}
