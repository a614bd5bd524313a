#pragma once

#include <complex>
#include <string>
#include <vector>

#include "ThroughResponse.h"
#include "TouchstoneFile.h"

namespace QuorvelZenthLink {

// A through response whose largest magnitude is below this (-60 dB) carries
// no link: the port order or the file is wrong.
constexpr double negligibleThrough = 1e-3;
// A pairing passes low frequencies when its gain at 0 Hz is at least this:
// a channel's is near +1, the wrong pairing of coupled lines near 0 (their
// coupling vanishes there), one with swapped far ends near -1.
constexpr double passesLowFrequencies = 0.5;
// A through response that never reaches this (-20 dB) is no channel's.
constexpr double faintThrough = 0.1;

// Where a through response comes from, for its check and its messages.
struct ThroughSource {
    std::string file;
    std::string option = "--lines";  // or "--aggressor-lines"
    std::vector<int> taken;          // ports of the other pairs given
    // False when the data starts so far above 0 Hz that its value there is
    // extrapolated: a wrong pairing is then warned about, not refused.
    bool lowBandMeasured = true;
};

// Checks the through response of the pairing `order` (of a 2-port: S21).
// Throws an InputError naming the file, the likely cause and the pairing to
// try when the response is not finite, below -60 dB at every frequency, or
// (with the low band measured) passes low frequencies inverted or hardly at
// all where another pairing passes them with a gain near +1. Returns the
// warnings: such a pairing with the low band extrapolated; another pairing
// whose lines each pass more than 10 times as much; one line of the pair
// dead; a response that never reaches -20 dB (reflections only?).
//
// The pairings tried: of a 4-port, every way to make two lines of its
// ports; of more ports, the same near ports, each to the port outside
// `taken` it passes the most to (at 0 Hz for the gain, over all
// frequencies for the lines' strength).
std::vector<std::string> CheckThrough(const TouchstoneData& data, const PortOrder& order,
                                      const std::vector<std::complex<double>>& through,
                                      const ThroughSource& source);

}  // namespace QuorvelZenthLink
