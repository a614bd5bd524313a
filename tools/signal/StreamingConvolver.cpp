/*
 * Filters a stream block by block with overlap-save. The constructor stores the impulse's
 * spectrum, prescaled by dt and by 1 / FFT size to cancel the unnormalised inverse. Each Process
 * call transforms the history plus the block, multiplies by that spectrum, inverts, and keeps the
 * outputs after the first history samples, which the circular wrap spoils. frame carries the input
 * history between calls, so blocks must come in stream order.
 */
#include "StreamingConvolver.h"

#include <algorithm>
#include <stdexcept>

namespace QuorvelZenthSignal {

StreamingConvolver::StreamingConvolver(const double* impulse, std::size_t length, double dt,
                                       std::size_t blockSize)
    : history(length == 0 ? 0 : length - 1),
      block(blockSize),
      fft(RealFft::FastSize(std::max<std::size_t>(length, 1) + blockSize)),
      response(fft.bins()),
      frame(fft.size(), 0.0),
      spectrum(fft.bins()) {
    std::vector<double> padded(fft.size(), 0.0);
    const double scale = dt / static_cast<double>(fft.size());
    for (std::size_t k = 0; k < length; ++k) padded[k] = impulse[k] * scale;
    fft.Forward(padded.data(), response.data());
}

void StreamingConvolver::Process(double* samples, std::size_t count) {
    if (count > block) throw std::invalid_argument("block longer than the convolver's");
    // frame = the last `history` input samples, then this block, then zeros.
    std::copy(samples, samples + count, frame.begin() + static_cast<std::ptrdiff_t>(history));
    std::fill(frame.begin() + static_cast<std::ptrdiff_t>(history + count), frame.end(), 0.0);
    fft.Forward(frame.data(), spectrum.data());
    for (std::size_t m = 0; m < spectrum.size(); ++m) spectrum[m] *= response[m];
    std::vector<double>& output = scratch;
    output.resize(fft.size());
    fft.Inverse(spectrum.data(), output.data());
    // Move the newest `history` input samples to the front for the next block.
    std::copy(frame.begin() + static_cast<std::ptrdiff_t>(count),
              frame.begin() + static_cast<std::ptrdiff_t>(count + history), frame.begin());
    std::copy(output.begin() + static_cast<std::ptrdiff_t>(history),
              output.begin() + static_cast<std::ptrdiff_t>(history + count), samples);
}

}  // namespace QuorvelZenthSignal
