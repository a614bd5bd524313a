#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthLink {

// The response to one bit of amplitude 1 (a rectangle of samplesPerBit
// samples) of a sampled impulse response: dt times the sum of the last
// samplesPerBit impulse samples, rows + samplesPerBit - 1 values.
std::vector<double> PulseResponse(const double* impulse, std::size_t rows,
                                  std::size_t samplesPerBit, double dt);

}  // namespace QuorvelZenthLink
