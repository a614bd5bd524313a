#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "EyeOpening.h"

namespace QuorvelZenthSignal {

// The eye of a received waveform against the bits that made it, gathered
// block by block. Bit d is expected at sample d x samplesPerBit + delay (the
// pulse response's peak); every offset within +-2.5 bits of that is tried,
// and the one with the largest opening between the lowest 1 and the highest
// 0 is the sampling phase. Bits before `settleBits` are left out while the
// filters fill. The density picture folds the waveform onto the two bits
// around the expected instant.
class TimeDomainEye {
public:
    TimeDomainEye(std::size_t samplesPerBit, double sampleInterval, std::size_t delay,
                  std::size_t settleBits, double range, std::size_t voltageBins);

    // `count` received samples starting at stream index `first`; `bits` are
    // all bits sent so far.
    void Add(const double* samples, std::size_t count, std::size_t first,
             const std::vector<std::uint8_t>& bits);

    // Height: lowest 1 minus highest 0 at the sampling phase (0 when they
    // overlap); width: the phases in a row around it at which every 1 stays
    // above and every 0 below the middle between them.
    EyeOpening Opening() const;
    std::size_t decidedBits() const;  // bits seen at the sampling phase

    // Counts per voltage bin (rows, from -range up) and sample of the two
    // bits (columns, from one bit before the expected instant).
    const std::vector<std::uint32_t>& density() const { return counts; }
    std::size_t columns() const { return 2 * spb; }
    std::size_t rows() const { return bins; }
    double range() const { return limit; }
    std::size_t clipped() const { return outside; }
    double lowest() const { return low; }
    double highest() const { return high; }

private:
    long BestOffset() const;

    std::size_t spb;
    double dt;
    long delay;
    std::size_t settle;
    double limit;
    std::size_t bins;
    long reach;  // offsets run from -reach to reach - 1 samples
    std::vector<DecisionExtremes> offsets;
    std::vector<std::uint32_t> counts;
    std::size_t outside = 0;
    double low = 1e300, high = -1e300;
};

}  // namespace QuorvelZenthSignal
