#pragma once

#include <complex>
#include <string>
#include <vector>

#include "FrequencyToImpulse.h"
#include "ThroughResponse.h"
#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

// A through response whose largest magnitude is below this (-60 dB) carries
// no link: the port order or the file is wrong.
constexpr double negligibleThrough = 1e-3;
// Data that stops while the through response is above this (-20 dB) leaves
// out a part of the response that shows in the pulse.
constexpr double bandLimitedThrough = 0.1;
// A network whose S matrix has a singular value above this makes energy.
constexpr double passiveLimit = 1 + 1e-6;
// More than this fraction of the energy outside the causal window.
constexpr double causalEnergyLimit = 1e-3;

// Refuses a through response that is not finite, zero or negligible at
// every frequency, with an InputError naming `file`, the likely cause and,
// for a 4-port, the pairing whose lines pass the most on their own (of more
// ports: the same near ports, each to the port outside `taken` it passes
// most to), given as `option` ("--lines", "--aggressor-lines"). Returns a
// warning (or "") when that pairing's lines pass more than 10 times what
// the lines of `order` pass.
std::string CheckThrough(const TouchstoneData& data, const PortOrder& order,
                         const std::vector<std::complex<double>>& through, const std::string& file,
                         const std::string& option = "--lines",
                         const std::vector<int>& taken = {});

struct Passivity {
    double largestSingularValue = 0;
    double frequency = 0;  // Hz, where the largest one is
};

// The largest singular value of the S matrix over all frequencies.
Passivity WorstPassivity(const TouchstoneData& data);

// |H| interpolated linearly between the data points, at `frequency` within
// the data or the last value beyond it.
double ThroughMagnitude(const std::vector<double>& frequencies,
                        const std::vector<std::complex<double>>& through, double frequency);

// An estimate of the largest error of the channel's pulse response (one bit
// of 1) that the band limit of the conversion leaves, relative to the pulse
// response's peak: 2 * integral of |H(f)| (1 - w(f)) |P(f)| df from the
// start of the roll-off to the Nyquist frequency of the sample interval,
// with w the roll-off window (0 beyond the band limit), P the spectrum of
// one bit, and |H| taken as staying at its last value beyond the data.
double BandLimitErrorEstimate(const std::vector<double>& frequencies,
                              const std::vector<std::complex<double>>& through,
                              const ImpulseConversion& conversion,
                              const ConvertedImpulse& converted);

}  // namespace QuorvelZenthLink
