// A matched differential line on a printed circuit board, the channel of a
// serial link: per metre, the conductors' skin-effect loss, growing as the
// root of the frequency, and the dielectric's loss, from a permittivity
// that follows the wideband Debye model (a loss tangent nearly constant
// from kHz to beyond 100 GHz).
//
// Both parts are causal, so the line's transfer function
// H(f) = exp(-gamma(f) length) is a causal system's, delay and dispersion
// included: the skin effect enters as skin sqrt(f / 1 GHz) (1 + j), a
// constant times sqrt(j f), and the dielectric through j (2 pi f / c) sqrt(eps(f))
// with eps(f) = eps_inf + delta / (m2 - m1) log10((w2 + j w) / (w1 + j w)),
// w = 2 pi f, w1 = 10^m1 and w2 = 10^m2 rad/s, analytic for Re(j w) > 0.
//
//   const BoardLine line = BoardLine::WithLoss(20, 4e9);  // 20 dB at 4 GHz
//   std::complex<double> s21 = line.Transfer(1e9);
#pragma once

#include <complex>

namespace QuorvelZenthSignal {

class BoardLine {
public:
    // The material of the lines, at 1 GHz: a mid-loss glass-epoxy laminate
    // and copper traces of a 100 ohm pair.
    struct Material {
        double skinLossAt1GHz;  // Np/m
        double permittivity;    // relative, real part
        double lossTangent;
    };
    static constexpr Material kMidLossBoard{0.65, 3.8, 0.015};

    // The line of `material` long enough to lose `decibels` at `frequency`
    // (Hz). Both must be positive.
    static BoardLine WithLoss(double decibels, double frequency,
                              const Material& material = kMidLossBoard);

    double length() const { return metres; }  // m
    // Per metre: attenuation (Np/m) + j phase (rad/m).
    std::complex<double> Propagation(double frequency) const;
    // S21 of the whole line: exp(-Propagation(f) length); 1 at 0 Hz.
    std::complex<double> Transfer(double frequency) const;
    // 20 log10 |S21|, positive.
    double LossDb(double frequency) const;

    // The wideband Debye model's decades (rad/s).
    static constexpr double kLowestDecade = 4;
    static constexpr double kHighestDecade = 12;

private:
    BoardLine(const Material& material, double length);

    double skin;  // Np/m at 1 GHz
    double permittivityAtInfinity;
    double relaxation;  // the model's delta
    double metres;
};

}  // namespace QuorvelZenthSignal
