#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ThroughResponse.h"

namespace QuorvelZenthLink {

// One aggressor pair of a multi-port channel: its lines written from its
// own transmitter (near = driven), and whether that transmitter sits at the
// victim transmitter's end (far-end crosstalk at the victim's receiver) or
// at the victim receiver's end (near-end crosstalk).
struct AggressorPair {
    PortOrder lines;
    bool farEnd = true;
    std::string Kind() const { return farEnd ? "far-end" : "near-end"; }
};

// The ends of a multi-port's ports follow one of the usual numberings:
//   pairs:    1 2 | 3 4, 5 6 | 7 8, ...  (ports 4k+1, 4k+2 at one end)
//   odd-even: odd ports at one end, even ports at the other
//   halves:   ports 1 .. N/2 at one end, N/2+1 .. N at the other.
// The numberings the victim's lines fit (each line from one end to the
// other, both near ports at one end) are the candidates; each aggressor's
// lines must fit one of them too, and where several fit they must agree on
// which end the aggressor is driven from. It is driven from the victim's
// near end (far-end crosstalk) when its near ports lie at the end of the
// victim's near ports.
//
// Checks the victim's lines and each aggressor's against the file's port
// count and one another (no port beyond the file, none used twice), and
// returns the aggressors in the order given. Throws InputError with one
// line naming the option, the lines and `file` at the first fault.
std::vector<AggressorPair> PairLines(const PortOrder& victim,
                                     const std::vector<std::string>& aggressorLines,
                                     std::size_t ports, const std::string& file);

}  // namespace QuorvelZenthLink
