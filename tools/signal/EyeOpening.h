// What the eye measures of both tools share: the opening they report and
// the extremes gathered at one sampling offset.
#pragma once

#include <algorithm>
#include <cstddef>

namespace QuorvelZenthSignal {

// The opening of an eye, the same quantities for both flows.
struct EyeOpening {
    double height = 0;      // V: span of decision thresholds that keep the error ratio in bounds
    double width = 0;       // s: open sampling phases times the sample interval
    double widthStart = 0;  // s: the first open phase, after cursor 0
    double phase = 0;       // s: the sampling phase, after cursor 0 (the pulse response's peak)
    double threshold = 0;   // V: the middle of the vertical opening at that phase
};

// The samples taken at one offset from the instants the bits are expected:
// the lowest of a 1 and the highest of a 0.
struct DecisionExtremes {
    double lowestOne = 1e300;
    double highestZero = -1e300;
    std::size_t ones = 0, zeros = 0;

    void Add(bool one, double value) {
        if (one) {
            lowestOne = std::min(lowestOne, value);
            ++ones;
        } else {
            highestZero = std::max(highestZero, value);
            ++zeros;
        }
    }
    // Both kinds of bit seen: only then is there an opening to speak of.
    bool decided() const { return ones > 0 && zeros > 0; }
    // The vertical opening; negative when the levels overlap.
    double height() const { return lowestOne - highestZero; }
};

}  // namespace QuorvelZenthSignal
