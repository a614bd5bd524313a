/*
 * Computes the response of a sampled impulse response to one rectangular bit, which is dt times a
 * sliding sum over the last samplesPerBit impulse samples. PulseResponse keeps that sum running,
 * and PulsePeak sums each window afresh and keeps only the largest value.
 */
#include "PulseResponse.h"

#include <algorithm>

namespace QuorvelZenthSignal {

std::vector<double> PulseResponse(const double* impulse, std::size_t rows,
                                  std::size_t samplesPerBit, double dt) {
    if (rows == 0 || samplesPerBit == 0) return {};
    std::vector<double> pulse(rows + samplesPerBit - 1);
    double sum = 0;
    for (std::size_t n = 0; n < pulse.size(); ++n) {
        if (n % samplesPerBit == 0) {
            // Summed afresh once a bit, so that rounding does not build up
            // along a long response.
            sum = 0;
            // With samplesPerBit 2 and impulse a, b, c: n 0 gives a, n 1 adds b, n 2 resums b + c,
            // and n 3 drops b to leave c, giving four values.
            const std::size_t first = n + 1 >= samplesPerBit ? n + 1 - samplesPerBit : 0;
            for (std::size_t k = first; k <= std::min(n, rows - 1); ++k) sum += impulse[k];
        } else {
            if (n < rows) sum += impulse[n];
            if (n >= samplesPerBit) sum -= impulse[n - samplesPerBit];
        }
        pulse[n] = sum * dt;
    }
    return pulse;
}

double PulsePeak(const double* impulse, std::size_t rows, std::size_t samplesPerBit, double dt) {
    double peak = 0;
    for (std::size_t n = 0; n < rows + samplesPerBit; ++n) {
        double sum = 0;
        for (std::size_t k = n >= samplesPerBit ? n - samplesPerBit + 1 : 0; k <= n && k < rows;
             ++k) {
            sum += impulse[k];
        }
        peak = std::max(peak, dt * sum);
    }
    return peak;
}

}  // namespace QuorvelZenthSignal
