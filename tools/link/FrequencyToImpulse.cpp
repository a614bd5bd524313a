#include "FrequencyToImpulse.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "RealFft.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::RealFft;

namespace {

constexpr double pi = 3.14159265358979323846;
// Beyond this the grid is coarser than the data: microseconds of response
// are more than any channel needs.
constexpr std::size_t largestFft = std::size_t{1} << 22;
// The automatic length keeps the samples that hold all but this fraction of
// the energy, plus a margin of bits for the models' own responses.
constexpr double keptEnergy = 1.0 - 1e-6;
constexpr double marginBits = 16;
constexpr double taperBits = 8;

struct Polar {
    std::vector<double> magnitude;
    std::vector<double> phase;  // unwrapped, anchored so that 0 Hz is 0 or pi
    double dcPhase = 0;
};

Polar ToPolar(const std::vector<double>& f, const std::vector<std::complex<double>>& h) {
    Polar polar;
    const std::size_t count = f.size();
    polar.magnitude.resize(count);
    polar.phase.resize(count);
    for (std::size_t k = 0; k < count; ++k) {
        polar.magnitude[k] = std::abs(h[k]);
        double phase = std::arg(h[k]);
        if (k > 0) phase += 2 * pi * std::round((polar.phase[k - 1] - phase) / (2 * pi));
        polar.phase[k] = phase;
    }
    // The phase line through the two lowest points meets 0 Hz near a whole
    // number of half turns: a real response there, positive or inverted.
    const double slope = (polar.phase[1] - polar.phase[0]) / (f[1] - f[0]);
    double intercept = polar.phase[0] - slope * f[0];
    const double turns = 2 * pi * std::round(intercept / (2 * pi));
    for (double& phase : polar.phase) phase -= turns;
    intercept -= turns;
    polar.dcPhase = std::fabs(intercept) <= pi / 2 ? 0.0 : std::copysign(pi, intercept);
    return polar;
}

// Magnitude and phase at `frequency`, between the data points or below the
// first one (linear towards the 0 Hz anchor).
std::complex<double> Interpolate(const std::vector<double>& f, const Polar& polar,
                                 double frequency) {
    double magnitude, phase;
    if (frequency < f[0]) {
        const double slope = (polar.magnitude[1] - polar.magnitude[0]) / (f[1] - f[0]);
        magnitude = std::max(0.0, polar.magnitude[0] + slope * (frequency - f[0]));
        phase = polar.dcPhase + (polar.phase[0] - polar.dcPhase) * frequency / f[0];
    } else {
        const std::size_t upper =
            static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), frequency) - f.begin());
        const std::size_t k = std::min(upper, f.size() - 1);
        const double weight = (frequency - f[k - 1]) / (f[k] - f[k - 1]);
        magnitude = polar.magnitude[k - 1] + weight * (polar.magnitude[k] - polar.magnitude[k - 1]);
        phase = polar.phase[k - 1] + weight * (polar.phase[k] - polar.phase[k - 1]);
    }
    return std::polar(magnitude, phase);
}

std::size_t AutomaticLength(const std::vector<double>& h, std::size_t limit, std::size_t margin) {
    double total = 0;
    for (std::size_t n = 0; n < limit; ++n) total += h[n] * h[n];
    double sum = 0;
    std::size_t length = 0;
    while (length < limit && sum < keptEnergy * total) {
        sum += h[length] * h[length];
        ++length;
    }
    return std::min(limit, length + margin);
}

}  // namespace

ConvertedImpulse ImpulseFromFrequencyResponse(const std::vector<double>& frequencies,
                                              const std::vector<std::complex<double>>& response,
                                              const ImpulseConversion& conversion) {
    const std::vector<double>& f = frequencies;
    if (f.size() < 2 || response.size() != f.size()) {
        throw std::invalid_argument("a frequency response needs at least two points");
    }
    const double dt = conversion.sampleInterval;
    // The grid follows the data the band uses: points far above the Nyquist
    // frequency of the sample interval must not make it coarse.
    const std::size_t belowNyquist =
        static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), 0.5 / dt) - f.begin());
    const std::size_t inBand = belowNyquist >= 2 ? belowNyquist - 1 : 1;
    const double meanStep = (f[inBand] - f.front()) / static_cast<double>(inBand);
    const double periodSamples = std::ceil(1.0 / (meanStep * dt));
    std::size_t half =
        static_cast<std::size_t>(std::min(periodSamples / 2, static_cast<double>(largestFft / 2)));
    half = std::max({half, conversion.samples, std::size_t{16}});

    ConvertedImpulse result;
    RealFft fft(2 * RealFft::FastSize(half));
    const std::size_t n = fft.size();
    result.fftSize = n;
    result.frequencyStep = 1.0 / (static_cast<double>(n) * dt);
    result.bandLimit = std::min(f.back(), 0.5 / dt);
    const double taperStart = (1.0 - conversion.taperFraction) * result.bandLimit;

    const Polar polar = ToPolar(f, response);
    std::vector<std::complex<double>> spectrum(fft.bins());
    for (std::size_t m = 0; m < spectrum.size(); ++m) {
        const double frequency = static_cast<double>(m) * result.frequencyStep;
        if (frequency > result.bandLimit) break;
        double window = 1.0;
        if (frequency > taperStart) {
            window =
                0.5 *
                (1 + std::cos(pi * (frequency - taperStart) / (result.bandLimit - taperStart)));
        }
        spectrum[m] = window * Interpolate(f, polar, frequency);
    }
    spectrum[0] = spectrum[0].real();
    spectrum.back() = spectrum.back().real();
    result.dcValue = spectrum[0].real();

    std::vector<double> h(n);
    fft.Inverse(spectrum.data(), h.data());
    const double scale = 1.0 / (static_cast<double>(n) * dt);
    for (double& value : h) value *= scale;

    const double samplesPerBit = conversion.bitTime / dt;
    std::size_t length = conversion.samples;
    if (length == 0) {
        length = AutomaticLength(h, n / 2, static_cast<std::size_t>(marginBits * samplesPerBit));
    }
    length = std::min(length, n);
    // The causal window: keep [0, length), fade out its last part, and drop
    // the rest of the period, which holds the response's non-causal part.
    const std::size_t taper =
        std::min(length / 4, static_cast<std::size_t>(taperBits * samplesPerBit));
    double total = 0, outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += h[i] * h[i];
        if (i >= length) outside += h[i] * h[i];
    }
    result.discardedEnergy = total > 0 ? outside / total : 0;
    result.impulse.assign(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(length));
    for (std::size_t i = 0; i < taper; ++i) {
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(taper);
        result.impulse[length - taper + i] *= 0.5 * (1 + std::cos(pi * x));
    }
    return result;
}

}  // namespace QuorvelZenthLink
