#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthSignal {

struct EyeSummary {
    double low = 0, high = 0;  // extremes of the waveform
    double height = 0;         // best vertical opening: lowest 1 minus highest 0
    std::size_t phase = 0;     // sample after the start of a bit where it is best
};

// The eye of a whole waveform against the bits that made it, with no pulse
// response to say where the bits arrive: bit b is looked for at
// b x samplesPerBit + phase for every phase within the first four bits
// (a channel delays the waveform by up to a few), skipping the first
// `settle` bits while the filters fill; the first phase with the largest
// opening wins. Height is negative when the levels overlap, and 0 (phase
// 0) when no phase saw both a 1 and a 0. TimeDomainEye measures the same
// quantity block by block, around a known delay.
EyeSummary Eye(const std::vector<double>& wave, const std::vector<int>& bits,
               std::size_t samplesPerBit, std::size_t settle);

}  // namespace QuorvelZenthSignal
