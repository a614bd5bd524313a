#include "ExampleSignals.h"

#include <cmath>

#include "PortableMathKernels.h"

namespace QuorvelZenthHost {

namespace {

// The models' own exp, so the example channel has the same bits on every
// target and the targets' outputs can be compared exactly.
double ThroughResponse(double t) {
    const double tau = 25e-12;
    const double dcGain = 0.7;
    return dcGain * t / (tau * tau) * QuorvelZenth::MathKernels::ExpKernel(-t / tau);
}

}  // namespace

ImpulseMatrix ExampleChannel(double sampleInterval, std::size_t rows, std::size_t aggressors) {
    ImpulseMatrix matrix;
    matrix.rows = rows;
    matrix.columns = 1 + aggressors;
    matrix.values.assign(rows * matrix.columns, 0.0);
    for (std::size_t i = 0; i < rows; ++i) {
        const double t = static_cast<double>(i) * sampleInterval;
        matrix.column(0)[i] = ThroughResponse(t);
        for (std::size_t a = 1; a <= aggressors; ++a) {
            // Near-end crosstalk looks like a scaled, delayed derivative.
            const double delay = 10e-12 * static_cast<double>(a);
            const double step = sampleInterval;
            const double later = ThroughResponse(std::fmax(t - delay, 0.0));
            const double earlier = ThroughResponse(std::fmax(t - delay - step, 0.0));
            matrix.column(a)[i] = 2e-12 * (later - earlier) / step;
        }
    }
    return matrix;
}

}  // namespace QuorvelZenthHost
