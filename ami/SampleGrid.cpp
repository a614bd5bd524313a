/*
 * Checks a simulator's sample interval and bit time and derives the samples per bit from them. The
 * result is either a valid grid or a notice that explains the refusal. TruncateToInt32 clamps a
 * double into the int32 range.
 */
#include "SampleGrid.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "PortableNumberFormat.h"

namespace QuorvelZenth {

namespace {

bool PositiveNumber(double value) { return std::isfinite(value) && value > 0; }

// A simulator that picks the interval as bit time / N gets N back only to
// within a few units of the last place.
constexpr double WholeBitTolerance = 1e-9;

}  // namespace

std::int32_t TruncateToInt32(double value) {
    const double low = std::numeric_limits<std::int32_t>::min();
    const double high = std::numeric_limits<std::int32_t>::max();
    // The negated comparison also catches NaN, which fails every comparison.
    if (!(value >= low)) return std::numeric_limits<std::int32_t>::min();
    if (value > high) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(value);
}

SampleGrid MakeSampleGrid(const char* model, double sampleInterval, double bitTime) {
    SampleGrid grid;
    std::ostringstream notice;
    UsePortableNumberFormat(notice);
    notice << "The IBIS-AMI model, " << model << ", cannot run with ";
    if (!PositiveNumber(sampleInterval)) {
        notice << "the sample interval " << sampleInterval
               << ": it must be a positive number of seconds. ";
    } else if (!PositiveNumber(bitTime)) {
        notice << "the bit time " << bitTime << ": it must be a positive number of seconds. ";
    } else {
        const double quotient = bitTime / sampleInterval;
        // A 100 ps bit sampled every 1 ps gives 100.5, truncated to 100. The bounds admit
        // quotients from 0.5 to just under 16384.5, and an infinite quotient fails them.
        const double samples = quotient + 0.5;
        if (samples >= 1 && samples < MaxSamplesPerBit + 1.0) {
            grid.valid = true;
            grid.samplesPerBit = static_cast<std::int32_t>(samples);
            const double whole = grid.samplesPerBit;
            // For 62.5 ps sampled every picosecond, samplesPerBit is 63 and the difference 0.5
            // exceeds 63e-9, so the exact quotient is kept.
            grid.bitInSamples = std::fabs(quotient - whole) <= WholeBitTolerance * whole
                                    ? whole
                                    : quotient;
            return grid;
        }
        notice << "a bit time of " << bitTime << " s sampled every " << sampleInterval
               << " s: that gives " << quotient
               << " samples per bit, and the model needs 1 to " << MaxSamplesPerBit << ". ";
    }
    grid.notice = notice.str();
    return grid;
}

}  // namespace QuorvelZenth
