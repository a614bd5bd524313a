#pragma once

#include <complex>
#include <cstddef>
#include <vector>

namespace QuorvelZenthLink {

struct ImpulseConversion {
    double sampleInterval = 0;  // s, the models' sample interval
    double bitTime = 0;         // s, sets the margin of the automatic length
    std::size_t samples = 0;    // length of the impulse; 0 chooses it from the energy
    // With `samples` 0: the longest response resolved, in samples (0: all
    // the data's step resolves); a longer one fills the span (spanLimited).
    std::size_t longestResponse = 0;
    double taperFraction = 0.1;  // top part of the band that the window rolls off
};

struct ConvertedImpulse {
    std::vector<double> impulse;  // 1/s, one value per sample interval
    std::size_t fftSize = 0;
    double frequencyStep = 0;    // Hz, of the uniform grid
    double bandLimit = 0;        // Hz, where the windowed response reaches zero
    double dcValue = 0;          // the response extrapolated to 0 Hz
    double discardedEnergy = 0;  // fraction of the energy outside the causal window
    // The samples of the response the grid's period holds after 0 (half
    // of it: the other half holds what comes before 0), the samples kept
    // of it (the rest of the impulse is zeros, room for the models' own
    // responses), and whether the automatic length wanted more than that
    // span holds: the data's frequency step then limits the response.
    std::size_t resolvedSamples = 0;
    std::size_t keptSamples = 0;
    bool spanLimited = false;
    // The automatic length's share of it: the samples that hold the
    // response's energy, before the models' room (0 for a length given).
    std::size_t responseSamples = 0;
    double dataStep = 0;  // Hz: the data's mean frequency step in the band
    // What the causal window and its taper drop, as cursors of a pulse
    // response (WorstCursorSum): the most it moves the channel's eye.
    double droppedCursors = 0;
    // |pulse response| (one bit of 1) where the taper starts: how far the
    // response is from over where the window cuts it.
    double tailPulse = 0;
};

// A sampled impulse response from a frequency response known at increasing
// frequencies (at least two): magnitude and unwrapped phase interpolated
// linearly onto a uniform grid, extrapolated to a real value at 0 Hz, rolled
// off by a raised-cosine window towards the last frequency (or the Nyquist
// frequency of the sample interval), brought to the time domain by an
// inverse real FFT, and cut by a causal window that keeps the first samples
// and tapers their end. The automatic length is what holds the response's
// energy within the span the data resolves plus a margin for the models,
// zeros where the margin runs past that span. docs/zenth-link.md gives the
// formulas.
// The largest sum of |cursors| of the pulse response (one bit of 1 over
// bitTime) of `impulse`, sampled at dt, over the sampling phases.
double WorstCursorSum(const std::vector<double>& impulse, double dt, double bitTime);

// The real value at 0 Hz that the conversion takes: a file's own value at
// 0 Hz (its real part), else the magnitude on the line through the two
// lowest points (at least 0, at most 1 or the lowest point's magnitude if
// larger), positive or inverted as the phase line through them says.
double ZeroHertzValue(const std::vector<double>& frequencies,
                      const std::vector<std::complex<double>>& response);

ConvertedImpulse ImpulseFromFrequencyResponse(const std::vector<double>& frequencies,
                                              const std::vector<std::complex<double>>& response,
                                              const ImpulseConversion& conversion);

}  // namespace QuorvelZenthLink
