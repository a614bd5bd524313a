// The column arithmetic of the linear-mode shaping: a one-bit pulse through
// the filtered impulse response, the limiter's compression at its peak.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "Engine.h"
#include "ModelDescription.h"

namespace QuorvelZenth {

// The bit pattern 0, 1, 0 at levels -0.5 / +0.5, samplesPerBit samples each.
std::vector<double> MakePulse(std::int32_t samplesPerBit);

// y[n] = dt x sum over k of pulse[n - k] x column[k], summed in increasing k
// over the terms that exist; length pulse + rows - 1.
std::vector<double> ConvolvePulse(const std::vector<double>& pulse, const double* column,
                                  std::size_t rows, double dt);

// The largest value, starting from -1e12; a NaN never wins.
double PeakOf(const std::vector<double>& values);

// One value per line. With the block engine, formatted many at a time to
// the same bytes (see WriteNumberLines).
void WriteValues(std::ostream& log, const double* values, std::size_t count,
                 Engine engine = Engine::PerSample());

// Scales a filtered column by curve(peak) / peak of its pulse response,
// logging every intermediate result. With the block engine the
// convolution, the curve and the log's numbers are computed in blocks, to
// the same bits and bytes; per sample, one by one as written above.
void ScaleByPulseCompression(std::ostream& log, double* column, std::size_t rows,
                             std::int32_t samplesPerBit, double dt, const LimiterCurve& curve,
                             Engine engine = Engine::PerSample());

}  // namespace QuorvelZenth
