#pragma once

#include <cstddef>
#include <vector>

namespace QuorvelZenthSignal {

// dt x (wave * impulse), truncated to the wave's length, summed directly in
// the order of the impulse samples: the same bits on every target, and the
// reference the streaming (FFT) convolution is checked against.
std::vector<double> Convolve(const std::vector<double>& wave, const double* impulse,
                             std::size_t impulseLength, double dt);

}  // namespace QuorvelZenthSignal
