#pragma once

#include <complex>
#include <cstddef>
#include <vector>

#include "RealFft.h"

namespace QuorvelZenthSignal {

// dt x (stream * impulse), one block after the other, by overlap-save FFT
// convolution: the output of each block is what one direct convolution of
// the whole stream gives at those samples.
class StreamingConvolver {
public:
    StreamingConvolver(const double* impulse, std::size_t length, double dt, std::size_t block);

    // Replaces the next `count` (at most `block`) samples of the stream by
    // their filtered values.
    void Process(double* samples, std::size_t count);

private:
    std::size_t history;  // impulse length - 1: the input samples each output still needs
    std::size_t block;
    RealFft fft;
    std::vector<std::complex<double>> response;  // spectrum of dt x impulse / size
    std::vector<double> frame;
    std::vector<std::complex<double>> spectrum;
    std::vector<double> scratch;
};

}  // namespace QuorvelZenthSignal
