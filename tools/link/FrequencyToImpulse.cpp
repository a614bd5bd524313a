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
// The grid's period in units of 1 / (the data's mean step). Magnitude and
// unwrapped phase interpolated between the points carry a delay of up to
// half of 1 / step (the most the phase's steps can show) and the response
// after it; a period of 4 / step leaves the causal window 2 / step for them.
constexpr double periodsPerStep = 4;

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
// first one (linear towards the 0 Hz anchor; a passive channel's magnitude
// stays at most 1 there, unless the data itself is above).
std::complex<double> Interpolate(const std::vector<double>& f, const Polar& polar,
                                 double frequency) {
    double magnitude, phase;
    if (frequency < f[0]) {
        const double slope = (polar.magnitude[1] - polar.magnitude[0]) / (f[1] - f[0]);
        magnitude = std::clamp(polar.magnitude[0] + slope * (frequency - f[0]), 0.0,
                               std::max(1.0, polar.magnitude[0]));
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

// The samples of h[0, limit) that hold all but 1 - keptEnergy of its energy.
std::size_t EnergyLength(const std::vector<double>& h, std::size_t limit) {
    double total = 0;
    for (std::size_t n = 0; n < limit; ++n) total += h[n] * h[n];
    double sum = 0;
    std::size_t length = 0;
    while (length < limit && sum < keptEnergy * total) {
        sum += h[length] * h[length];
        ++length;
    }
    return length;
}

}  // namespace

double WorstCursorSum(const std::vector<double>& impulse, double dt, double bitTime) {
    const std::size_t samplesPerBit =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(bitTime / dt)));
    std::vector<double> sums(samplesPerBit, 0.0);
    double window = 0;  // a running sum over one bit of samples
    for (std::size_t n = 0; n < impulse.size() + samplesPerBit - 1; ++n) {
        if (n < impulse.size()) window += impulse[n];
        if (n >= samplesPerBit) window -= impulse[n - samplesPerBit];
        sums[n % samplesPerBit] += std::fabs(dt * window);
    }
    return *std::max_element(sums.begin(), sums.end());
}

double ZeroHertzValue(const std::vector<double>& frequencies,
                      const std::vector<std::complex<double>>& response) {
    if (frequencies.size() < 2 || response.size() != frequencies.size()) {
        throw std::invalid_argument("a frequency response needs at least two points");
    }
    // Only the two lowest points decide it.
    const std::vector<double> f(frequencies.begin(), frequencies.begin() + 2);
    const std::vector<std::complex<double>> h(response.begin(), response.begin() + 2);
    return Interpolate(f, ToPolar(f, h), 0.0).real();
}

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
    const double periodSamples = std::ceil(periodsPerStep / (meanStep * dt));
    std::size_t half =
        static_cast<std::size_t>(std::min(periodSamples / 2, static_cast<double>(largestFft / 2)));
    if (conversion.longestResponse > 0) half = std::min(half, conversion.longestResponse);
    half = std::max({half, conversion.samples, std::size_t{16}});

    ConvertedImpulse result;
    RealFft fft(2 * RealFft::FastSize(half));
    const std::size_t n = fft.size();
    result.fftSize = n;
    result.dataStep = meanStep;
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
    result.resolvedSamples = n / 2;
    std::size_t length = conversion.samples;
    if (length == 0) {
        const std::size_t energyLength = EnergyLength(h, result.resolvedSamples);
        result.spanLimited = energyLength == result.resolvedSamples;
        result.responseSamples = energyLength;
        length = energyLength + static_cast<std::size_t>(marginBits * samplesPerBit);
    }
    // The causal window: keep [0, kept), fade out its last part, and drop
    // the rest of the period, which holds the response's non-causal part;
    // zeros after it give the models their room.
    const std::size_t kept = std::min(length, result.resolvedSamples);
    result.keptSamples = kept;
    const std::size_t taper =
        std::min(kept / 4, static_cast<std::size_t>(taperBits * samplesPerBit));
    double total = 0, outside = 0;
    for (std::size_t i = 0; i < n; ++i) {
        total += h[i] * h[i];
        if (i >= kept) outside += h[i] * h[i];
    }
    result.discardedEnergy = total > 0 ? outside / total : 0;
    result.impulse.assign(h.begin(), h.begin() + static_cast<std::ptrdiff_t>(kept));
    const std::size_t bit = std::max<std::size_t>(1, static_cast<std::size_t>(samplesPerBit + 0.5));
    double lastBit = 0;
    for (std::size_t i = kept - taper >= bit ? kept - taper - bit : 0; i < kept - taper; ++i)
        lastBit += h[i];
    result.tailPulse = std::fabs(lastBit * dt);
    for (std::size_t i = 0; i < taper; ++i) {
        const double x = (static_cast<double>(i) + 0.5) / static_cast<double>(taper);
        double& value = result.impulse[kept - taper + i];
        const double faded = value * 0.5 * (1 + std::cos(pi * x));
        h[kept - taper + i] = value - faded;
        value = faded;
    }
    // What the window dropped, from the start of the taper on.
    const std::vector<double> dropped(h.begin() + static_cast<std::ptrdiff_t>(kept - taper),
                                      h.end());
    result.droppedCursors = WorstCursorSum(dropped, dt, conversion.bitTime);
    result.impulse.resize(length, 0.0);
    return result;
}

}  // namespace QuorvelZenthLink
