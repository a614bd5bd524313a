#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthLink {

// Noise and jitter as the reserved parameters of the models name them: Rj
// Gaussian (rms, s), Dj uniform on [-Dj, +Dj] (s), DCD dual-Dirac at +-DCD
// (s), and Gaussian noise at the decision point (rms, V). Transmitter and
// receiver jitter are independent and add.
struct JitterNoise {
    double txRj = 0, txDj = 0, txDcd = 0;
    double rxRj = 0, rxDj = 0, rxDcd = 0;
    double rxNoise = 0;

    bool HasJitter() const;
    double TotalRj() const;  // the rms of both Rj together
};

// The sampling instant moved by the jitter S acts on the error ratio, taken
// linear between sample phases, as the mixture
//     BER_J(j) = sum over k of weight[k] BER(j + k),
//     weight[k] = E[max(0, 1 - |S / dt - k|)].
// `weights` runs from offset `first` on; `dropped` is the mass of the
// weights left out because each is below 1e-24, to be added to an upper
// bound on the error ratio.
struct JitterKernel {
    long first = 0;
    std::vector<double> weights{1.0};
    double dropped = 0;

    long last() const { return first + static_cast<long>(weights.size()) - 1; }
};

// The kernel for sample interval dt: the distribution of S on a grid of
// dt/32 (each part's probability over a cell put at its centre, the
// Dirac lines split between their two grid points), then the weights.
JitterKernel MakeJitterKernel(const JitterNoise& jitter, double dt);

}  // namespace QuorvelZenthLink
