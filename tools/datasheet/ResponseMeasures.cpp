/*
 * Turns a sampled impulse response into plot points: magnitudes in dB from a direct DFT sum at
 * each requested frequency, logarithmic frequency grids, and a step response by running sum. The
 * evenly spaced MagnitudeDb only builds its frequency list and hands it to the list version.
 */
#include "ResponseMeasures.h"

#include <algorithm>
#include <cmath>
#include <complex>

namespace QuorvelZenthDatasheet {

CurvePoints MagnitudeDb(const std::vector<double>& impulse, double dt, double topHz, int points) {
    std::vector<double> frequencies;
    // Includes both ends: points 4 with topHz 40e9 gives 0, 10, 20, 30 and 40 GHz.
    for (int step = 0; step <= points; ++step) frequencies.push_back(topHz * step / points);
    return MagnitudeDb(impulse, dt, frequencies);
}

CurvePoints MagnitudeDb(const std::vector<double>& impulse, double dt,
                        const std::vector<double>& frequencies) {
    const double pi = std::acos(-1.0);
    CurvePoints curve;
    for (double f : frequencies) {
        std::complex<double> sum = 0;
        for (std::size_t n = 0; n < impulse.size(); ++n) {
            // The phase is reduced modulo one turn before it is scaled, so
            // long responses keep their accuracy.
            const double turns = std::fmod(f * dt * static_cast<double>(n), 1.0);
            sum += impulse[n] * std::polar(1.0, -2 * pi * turns);
        }
        // Impulse samples are in 1/s, so scaling the sum by dt makes the magnitude dimensionless.
        const double magnitude = std::abs(sum) * dt;
        // The 1e-12 floor keeps log10 finite when the sum is zero.
        curve.emplace_back(f / 1e9, 20 * std::log10(std::max(magnitude, 1e-12)));
    }
    return curve;
}

std::vector<double> LogFrequencies(double lowHz, double topHz, int points) {
    std::vector<double> frequencies;
    for (int step = 0; step <= points; ++step) {
        // Low 1e8, top 1e11 and points 3 give 1e8, 1e9, 1e10 and 1e11.
        frequencies.push_back(lowHz * std::pow(topHz / lowHz, static_cast<double>(step) / points));
    }
    return frequencies;
}

CurvePoints StepResponse(const std::vector<double>& impulse, double dt, std::size_t samples) {
    CurvePoints curve;
    double sum = 0;
    // Stops at the shorter of `samples` and the impulse. The point at n includes h[n], so the
    // first point is dt·h[0] at 0 ps.
    for (std::size_t n = 0; n < std::min(samples, impulse.size()); ++n) {
        sum += impulse[n] * dt;
        curve.emplace_back(static_cast<double>(n) * dt * 1e12, sum);
    }
    return curve;
}

}  // namespace QuorvelZenthDatasheet
