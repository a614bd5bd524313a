#pragma once

#include <cstddef>

#include "ImpulseMatrix.h"

namespace QuorvelZenthHost {

// The host's channels are the signal module's impulse matrices.
using QuorvelZenthSignal::ImpulseMatrix;

// A lossy backplane-like channel: through response (t / tau^2) exp(-t / tau)
// with a DC gain of 0.7, and each aggressor a small crosstalk response.
ImpulseMatrix ExampleChannel(double sampleInterval, std::size_t rows, std::size_t aggressors);

}  // namespace QuorvelZenthHost
