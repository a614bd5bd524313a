#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthSignal {

// The response to one bit of amplitude 1 (a rectangle of samplesPerBit
// samples) of a sampled impulse response: dt times the sum of the last
// samplesPerBit impulse samples, rows + samplesPerBit - 1 values.
std::vector<double> PulseResponse(const double* impulse, std::size_t rows,
                                  std::size_t samplesPerBit, double dt);

// The largest value of that response (0 when none is positive), each value
// summed afresh: the figure the host reports.
double PulsePeak(const double* impulse, std::size_t rows, std::size_t samplesPerBit, double dt);

}  // namespace QuorvelZenthSignal
