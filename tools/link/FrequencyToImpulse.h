#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace QuorvelZenthLink {

struct ImpulseConversion {
    double sampleInterval = 0;   // s, the models' sample interval
    double bitTime = 0;          // s, sets the margin of the automatic length
    std::size_t samples = 0;     // length of the impulse; 0 chooses it from the energy
    double taperFraction = 0.1;  // top part of the band that the window rolls off
};

struct ConvertedImpulse {
    std::vector<double> impulse;  // 1/s, one value per sample interval
    std::size_t fftSize = 0;
    double frequencyStep = 0;    // Hz, of the uniform grid
    double bandLimit = 0;        // Hz, where the windowed response reaches zero
    double dcValue = 0;          // the response extrapolated to 0 Hz
    double discardedEnergy = 0;  // fraction of the energy outside the causal window
};

// A sampled impulse response from a frequency response known at increasing
// frequencies (at least two): magnitude and unwrapped phase interpolated
// linearly onto a uniform grid, extrapolated to a real value at 0 Hz, rolled
// off by a raised-cosine window towards the last frequency (or the Nyquist
// frequency of the sample interval), brought to the time domain by an
// inverse real FFT, and cut by a causal window that keeps the first samples
// and tapers their end. docs/zenth-link.md gives the formulas.
ConvertedImpulse ImpulseFromFrequencyResponse(const std::vector<double>& frequencies,
                                              const std::vector<std::complex<double>>& response,
                                              const ImpulseConversion& conversion);

}  // namespace QuorvelZenthLink
