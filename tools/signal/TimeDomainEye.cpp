/*
 * Gathers, sample by sample, a density histogram folded onto two bit periods, and the extremes of
 * the 1 and 0 samples for each trial offset around the expected delay. BestOffset picks the offset
 * with the largest height, and Opening and decidedBits read their results from it. Add takes
 * consecutive blocks, and the results may be queried between any two calls.
 */
#include "TimeDomainEye.h"

#include <algorithm>
#include <cmath>

namespace QuorvelZenthSignal {

TimeDomainEye::TimeDomainEye(std::size_t samplesPerBit, double sampleInterval, std::size_t delay_,
                             std::size_t settleBits, double range, std::size_t voltageBins)
    : spb(samplesPerBit),
      dt(sampleInterval),
      delay(static_cast<long>(delay_)),
      settle(settleBits),
      limit(range),
      bins(voltageBins),
      reach(static_cast<long>(5 * samplesPerBit / 2)),
      offsets(static_cast<std::size_t>(2 * reach)),
      counts(2 * samplesPerBit * voltageBins, 0) {}

void TimeDomainEye::Add(const double* samples, std::size_t count, std::size_t first,
                        const std::vector<std::uint8_t>& bits) {
    const long period = static_cast<long>(spb);
    const long settled = static_cast<long>(settle) * period;
    for (std::size_t i = 0; i < count; ++i) {
        const long n = static_cast<long>(first + i);
        if (n < settled) continue;
        const double value = samples[i];
        low = std::min(low, value);
        high = std::max(high, value);

        // The double modulo keeps C++'s negative remainders in range, and column 0 falls one
        // period before the expected instant: with period 4 and delay 6, n 2 maps to (2 - 6 + 4)
        // mod 8 = 0 and n 6 maps to 4.
        const long column = ((n - delay + period) % (2 * period) + 2 * period) % (2 * period);
        const double scaled = (value + limit) / (2 * limit) * static_cast<double>(bins);
        long row = static_cast<long>(std::floor(scaled));
        if (row < 0 || row >= static_cast<long>(bins)) {
            ++outside;
            row = std::clamp(row, 0L, static_cast<long>(bins) - 1);
        }
        ++counts[static_cast<std::size_t>(row) * 2 * spb + static_cast<std::size_t>(column)];

        // Every offset o with n = d x period + delay + o decides bit d here.
        const long residue = ((n - delay) % period + period) % period;
        // Starts at the smallest offset of at least -reach that is congruent to n - delay modulo
        // the period: with period 4, reach 10 and residue 1, this is 1 - (11 / 4) x 4 = -7, and
        // the loop then visits -3, 1, 5 and 9.
        long offset = residue - ((residue + reach) / period) * period;
        for (; offset < reach; offset += period) {
            const long bit = (n - delay - offset) / period;
            if (bit < static_cast<long>(settle) || bit >= static_cast<long>(bits.size())) continue;
            offsets[static_cast<std::size_t>(offset + reach)].Add(
                bits[static_cast<std::size_t>(bit)] != 0, value);
        }
    }
}

long TimeDomainEye::BestOffset() const {
    long best = 0;
    double bestHeight = -1e300;
    for (long offset = -reach; offset < reach; ++offset) {
        const DecisionExtremes& at = offsets[static_cast<std::size_t>(offset + reach)];
        if (!at.decided()) continue;
        const double height = at.height();
        // Ties keep the offset nearest the expected delay; when no offset is decided, the result
        // stays 0.
        if (height > bestHeight || (height == bestHeight && std::labs(offset) < std::labs(best))) {
            bestHeight = height;
            best = offset;
        }
    }
    return best;
}

std::size_t TimeDomainEye::decidedBits() const {
    const DecisionExtremes& at = offsets[static_cast<std::size_t>(BestOffset() + reach)];
    return at.ones + at.zeros;
}

EyeOpening TimeDomainEye::Opening() const {
    EyeOpening eye;
    const long best = BestOffset();
    const DecisionExtremes& at = offsets[static_cast<std::size_t>(best + reach)];
    eye.phase = static_cast<double>(best) * dt;
    // An eye that is closed, or never saw both a 1 and a 0, is returned with only the phase set.
    if (!at.decided() || at.height() <= 0) return eye;
    eye.height = at.height();
    eye.threshold = 0.5 * (at.lowestOne + at.highestZero);
    const auto open = [&](long offset) {
        const DecisionExtremes& e = offsets[static_cast<std::size_t>(offset + reach)];
        return e.decided() && e.lowestOne > eye.threshold && e.highestZero < eye.threshold;
    };
    // The width grows outward from the best offset in both directions, one offset at a time, and
    // stops at the first offset whose levels reach the threshold or that lacks both bit values.
    long first = best, last = best;
    while (first > -reach && open(first - 1)) --first;
    while (last + 1 < reach && open(last + 1)) ++last;
    eye.width = static_cast<double>(last - first + 1) * dt;
    eye.widthStart = static_cast<double>(first) * dt;
    return eye;
}

}  // namespace QuorvelZenthSignal
