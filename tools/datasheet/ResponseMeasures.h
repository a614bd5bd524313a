#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace QuorvelZenthDatasheet {

using CurvePoints = std::vector<std::pair<double, double>>;

// The magnitude in dB of the response whose impulse response is `impulse`
// (samples `dt` apart, in 1/s as AMI_Init returns it) at `points` + 1
// frequencies evenly from 0 to `topHz`: 20 log10 |dt sum h[n] exp(-j 2 pi f n dt)|,
// summed directly at each frequency; x in GHz. Magnitudes below 1e-12 show
// as -240 dB.
CurvePoints MagnitudeDb(const std::vector<double>& impulse, double dt, double topHz, int points);
// The same at the given frequencies (Hz).
CurvePoints MagnitudeDb(const std::vector<double>& impulse, double dt,
                        const std::vector<double>& frequencies);

// `points` + 1 frequencies from `lowHz` to `topHz`, evenly on a logarithmic
// scale.
std::vector<double> LogFrequencies(double lowHz, double topHz, int points);

// The response to a unit step over the first `samples` samples: the running
// sum of dt h[n]; x in ps.
CurvePoints StepResponse(const std::vector<double>& impulse, double dt, std::size_t samples);

}  // namespace QuorvelZenthDatasheet
