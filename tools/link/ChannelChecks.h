#pragma once

#include <complex>
#include <string>
#include <vector>

#include "ChannelSource.h"
#include "FrequencyToImpulse.h"
#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

// A network whose S matrix has a singular value above this makes energy.
constexpr double passiveLimit = 1 + 1e-6;
// More than this fraction of the energy outside the causal window.
constexpr double causalEnergyLimit = 1e-3;
// S(i, j) and S(j, i) of a reciprocal network agree; measured data differs
// by its noise, far less than this, unless the values are out of order.
constexpr double reciprocityLimit = 0.05;
// Estimated errors of the pulse response, relative to its peak, above which
// a warning is given: from the band above the data, from the window in time.
constexpr double warnedPulseError = 0.01;
// The share of the pulse response's peak that the band below the first
// frequency may carry before its extrapolation is warned about.
constexpr double extrapolatedLowBandLimit = 0.05;
// A channel's response (its energy, without the models' room) is read up
// to this many bits; more is not a channel of this link, and its work
// would take hours.
constexpr std::size_t longestResponseBits = 2048;

struct Passivity {
    double largestSingularValue = 0;
    double frequency = 0;  // Hz, where the largest one is
};

// The largest singular value of the S matrix over all frequencies.
Passivity WorstPassivity(const TouchstoneData& data);

struct Reciprocity {
    double difference = 0;  // the largest |S(i, j) - S(j, i)|
    std::size_t to = 0, from = 0;
    double frequency = 0;  // Hz
};

// Where S differs most from its transpose. Only differences larger than a
// tenth of the larger of the two magnitudes count: a small relative one is
// a measurement's noise.
Reciprocity WorstReciprocity(const TouchstoneData& data);

// The loss beyond the data: |H(f)| = exp(c - a sqrt(f) - b f), a and b at
// least 0 (skin and dielectric loss), fitted to ln |H| over the top half of
// the band (f in GHz); held at its last value where the data shows no loss.
struct LossExtension {
    double constant = 0, skin = 0, dielectric = 0;
    double from = 0;  // Hz: the band edge it continues
    double Magnitude(double hertz) const;
};

LossExtension FitLossExtension(const std::vector<double>& frequencies,
                               const std::vector<std::complex<double>>& through, double bandEdge);

// The peak of |pulse response| (one bit of 1) of an impulse sampled at dt.
double PulsePeak(const std::vector<double>& impulse, double dt, double bitTime);

// An estimate of the largest error of the channel's pulse response that the
// band limit of the conversion leaves, relative to the pulse response's
// peak: 2 * integral of |H(f)| (1 - w(f)) |P(f)| df from the start of the
// roll-off to the Nyquist frequency of the sample interval, with w the
// roll-off window (0 beyond the band limit), P the spectrum of one bit, and
// |H| continued beyond the data by `extension`.
double BandLimitErrorEstimate(const std::vector<double>& frequencies,
                              const std::vector<std::complex<double>>& through,
                              const ImpulseConversion& conversion,
                              const ConvertedImpulse& converted, const LossExtension& extension);

// The share of the pulse response's peak that the band below the first
// frequency carries, as the conversion extrapolates it: 2 * integral from
// 0 to f1 of |H(f)| |P(f)| df over the peak (0 when the data starts at 0 Hz).
double ExtrapolatedLowBandShare(const std::vector<double>& frequencies,
                                const std::vector<std::complex<double>>& through, double bitTime,
                                double pulsePeak);

// The longest response read (longestResponseBits, and the impulse with the
// models' room within largestImpulseSamples), in samples of the conversion:
// its ImpulseConversion::longestResponse, which bounds the work.
std::size_t LongestResponseSamples(const ImpulseConversion& conversion);

// Refuses, before any conversion, data that ends below a tenth of the
// link's Nyquist frequency 1 / (2 bitTime): it cannot describe the link's
// channel, and its response would run for thousands of bits.
void CheckBandCoversLink(const TouchstoneData& data, double bitTime, const std::string& file);

// The checks of a converted through response: refuses a response longer
// than longestResponseBits, records the figures in `info` (the extrapolated
// low band's share among them, which decides whether a wrong pairing is
// refused) and adds a warning for each that matters (not passive, not
// reciprocal, low band extrapolated, data ending below the link's Nyquist
// frequency, band limit, causal window).
void CheckConverted(const TouchstoneData& data, const std::vector<std::complex<double>>& through,
                    const ImpulseConversion& conversion, const ConvertedImpulse& converted,
                    const std::string& file, ChannelInfo& info);

}  // namespace QuorvelZenthLink
