#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

#include "JitterNoise.h"

namespace QuorvelZenthLink {

// The time-domain flow's stimulus and noise. Each transition between bits
// moves by one draw of the jitter (transmitter and receiver together: the
// receiver's sampling jitter taken as the same move of the data's edges):
// Gaussian Rj, uniform Dj, and DCD late on rising and early on falling
// edges. A sample is the mean of the NRZ signal of +-0.5 over its
// interval. The receiver's noise is added to AMI_GetWave's output. The
// draws come from a fixed seed, so a run repeats.
class JitteredStimulus {
public:
    JitteredStimulus(const JitterNoise& jitterNoise, std::size_t samplesPerBit,
                     double sampleInterval);

    // Sample n of the stream; `bits` holds bits up to n / samplesPerBit + 1.
    double Sample(std::size_t n, const std::vector<std::uint8_t>& bits);
    double Noise();

private:
    double Edge(std::size_t d, const std::vector<std::uint8_t>& bits);  // in samples

    JitterNoise settings;
    double spb;
    double dt;
    std::mt19937_64 random{20261212};
    std::vector<double> edges;  // the move of the edge before bit d, in samples
};

}  // namespace QuorvelZenthLink
