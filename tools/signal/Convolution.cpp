/*
 * Direct causal convolution: the k <= n bound treats input before the wave as zero, and only the
 * first wave.size() outputs are kept, each scaled by dt.
 */
#include "Convolution.h"

namespace QuorvelZenthSignal {

std::vector<double> Convolve(const std::vector<double>& wave, const double* impulse,
                             std::size_t impulseLength, double dt) {
    std::vector<double> out(wave.size(), 0.0);
    for (std::size_t n = 0; n < wave.size(); ++n) {
        double sum = 0;
        for (std::size_t k = 0; k < impulseLength && k <= n; ++k) sum += impulse[k] * wave[n - k];
        out[n] = dt * sum;
    }
    return out;
}

}  // namespace QuorvelZenthSignal
