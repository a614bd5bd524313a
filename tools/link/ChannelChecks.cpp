#include "ChannelChecks.h"

#include <Eigen/Dense>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "InputError.h"

namespace QuorvelZenthLink {

namespace {

constexpr double pi = 3.14159265358979323846;

// One pairing of each way to split the four ports into two lines and to
// put their ends at the near side, the usual ones first; the others differ
// only in sign or direction, which leaves |Sdd21| as it is for a
// reciprocal network.
const char* const pairings[] = {"1-3,2-4", "1-2,3-4", "1-4,2-3", "1-3,4-2", "1-2,4-3", "1-4,3-2"};

double Peak(const std::vector<std::complex<double>>& through) {
    double peak = 0;
    for (const std::complex<double>& value : through) peak = std::max(peak, std::abs(value));
    return peak;
}

// How well both lines of a pairing pass a signal on their own: the largest
// over frequency of the weaker line's |S(far, near)|. Lines paired across
// the real ones pass only crosstalk, even where their Sdd21 does not show it.
double LineStrength(const TouchstoneData& data, const PortOrder& order) {
    const auto port = [](int p) { return static_cast<std::size_t>(p); };
    double strength = 0;
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        const double positive =
            std::abs(data.S(k, port(order.farPositive), port(order.nearPositive)));
        const double negative =
            std::abs(data.S(k, port(order.farNegative), port(order.nearNegative)));
        strength = std::max(strength, std::min(positive, negative));
    }
    return strength;
}

// The lines from the near ports of `order` to the ports other than `taken`
// that pass the most from each (the positive line's first), in a file of
// more than four ports.
PortOrder StrongestFrom(const TouchstoneData& data, const PortOrder& order,
                        const std::vector<int>& taken) {
    const auto strongest = [&](int from, int skip) {
        int best = 0;
        double bestValue = -1;
        for (int to = 1; to <= static_cast<int>(data.ports); ++to) {
            if (to == order.nearPositive || to == order.nearNegative || to == skip ||
                std::find(taken.begin(), taken.end(), to) != taken.end())
                continue;
            double value = 0;
            for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
                value = std::max(value, std::abs(data.S(k, static_cast<std::size_t>(to),
                                                        static_cast<std::size_t>(from))));
            }
            if (value > bestValue) {
                bestValue = value;
                best = to;
            }
        }
        return best;
    };
    PortOrder result = order;
    result.farPositive = strongest(order.nearPositive, 0);
    result.farNegative = strongest(order.nearNegative, result.farPositive);
    return result;
}

std::string Decibels(double magnitude) {
    if (magnitude <= 0) return "-inf dB";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", 20 * std::log10(magnitude));
    return text;
}

}  // namespace

std::string CheckThrough(const TouchstoneData& data, const PortOrder& order,
                         const std::vector<std::complex<double>>& through, const std::string& file,
                         const std::string& option, const std::vector<int>& taken) {
    for (const std::complex<double>& value : through) {
        if (!std::isfinite(value.real()) || !std::isfinite(value.imag())) {
            throw InputError(file, "the through response is not finite at every frequency");
        }
    }
    const double peak = Peak(through);
    const std::string name =
        data.ports == 2 ? "S21"
                        : "the through response of " + option + " " + order.Text() + " (Sdd21)";
    std::string best;
    double bestStrength = 0, strength = 0;
    if (data.ports == 4) {
        strength = LineStrength(data, order);
        for (const char* pairing : pairings) {
            const double other = LineStrength(data, PortOrder::Parse(pairing));
            if (other > bestStrength) {
                bestStrength = other;
                best = pairing;
            }
        }
    } else if (data.ports > 4) {
        strength = LineStrength(data, order);
        const PortOrder other = StrongestFrom(data, order, taken);
        bestStrength = LineStrength(data, other);
        best = other.Text();
    }
    const bool betterPairing =
        !best.empty() && bestStrength >= negligibleThrough && bestStrength > 10 * strength;
    const std::string advice = betterPairing ? option + " " + best + " passes up to " +
                                                   Decibels(bestStrength) + " on each line"
                                             : "";
    if (peak < negligibleThrough) {
        std::string text = name + (peak == 0 ? " is zero at every frequency"
                                             : " peaks at " + Decibels(peak) +
                                                   ", below -60 dB: no link passes it");
        if (data.ports == 2) {
            text += "; a channel's S21 is its through response: is this a channel?";
        } else if (betterPairing) {
            text += "; the ports are likely paired otherwise: " + advice +
                    " (1-3,2-4: ports 1 and 2 at the near end; 1-2,3-4: ports 1 and 3)";
        } else {
            text += "; no pairing of the ports passes a signal on both lines: is this a channel?";
        }
        throw InputError(file, text);
    }
    if (betterPairing) {
        return name + " peaks at " + Decibels(peak) + " and its lines pass up to " +
               Decibels(strength) + ", while " + advice + ": are the ports paired right?";
    }
    return "";
}

Passivity WorstPassivity(const TouchstoneData& data) {
    Passivity worst;
    const Eigen::Index n = static_cast<Eigen::Index>(data.ports);
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        Eigen::MatrixXcd s(n, n);
        for (Eigen::Index to = 0; to < n; ++to) {
            for (Eigen::Index from = 0; from < n; ++from) {
                s(to, from) =
                    data.S(k, static_cast<std::size_t>(to) + 1, static_cast<std::size_t>(from) + 1);
            }
        }
        // The largest singular value, as the root of the largest eigenvalue
        // of the Hermitian S^H S: far quicker than a full SVD for many ports.
        const Eigen::MatrixXcd gram = s.adjoint() * s;
        const double eigenvalue =
            Eigen::SelfAdjointEigenSolver<Eigen::MatrixXcd>(gram, Eigen::EigenvaluesOnly)
                .eigenvalues()
                .maxCoeff();
        const double largest = std::sqrt(std::max(0.0, eigenvalue));
        if (largest > worst.largestSingularValue) {
            worst.largestSingularValue = largest;
            worst.frequency = data.frequencies[k];
        }
    }
    return worst;
}

double ThroughMagnitude(const std::vector<double>& f,
                        const std::vector<std::complex<double>>& through, double frequency) {
    if (frequency >= f.back()) return std::abs(through.back());
    if (frequency <= f.front()) return std::abs(through.front());
    const std::size_t k =
        static_cast<std::size_t>(std::upper_bound(f.begin(), f.end(), frequency) - f.begin());
    const double weight = (frequency - f[k - 1]) / (f[k] - f[k - 1]);
    return std::abs(through[k - 1]) + weight * (std::abs(through[k]) - std::abs(through[k - 1]));
}

double BandLimitErrorEstimate(const std::vector<double>& frequencies,
                              const std::vector<std::complex<double>>& through,
                              const ImpulseConversion& conversion,
                              const ConvertedImpulse& converted) {
    const double dt = conversion.sampleInterval;
    const double bit = conversion.bitTime;
    const double nyquist = 0.5 / dt;
    const double band = converted.bandLimit;
    const double taperStart = (1.0 - conversion.taperFraction) * band;

    // The peak of the pulse response the conversion gave: a running sum
    // over one bit of samples.
    const std::size_t samplesPerBit =
        std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(bit / dt)));
    const std::vector<double>& h = converted.impulse;
    double window = 0, pulsePeak = 0;
    for (std::size_t n = 0; n < h.size() + samplesPerBit; ++n) {
        if (n < h.size()) window += h[n];
        if (n >= samplesPerBit && n - samplesPerBit < h.size()) window -= h[n - samplesPerBit];
        pulsePeak = std::max(pulsePeak, std::fabs(dt * window));
    }
    if (!(pulsePeak > 0) || !(nyquist > taperStart)) return 0;

    // Trapezoids fine enough for the bit spectrum's ripple, 1 / bit wide.
    const std::size_t steps =
        std::max<std::size_t>(4096, static_cast<std::size_t>(64 * (nyquist - taperStart) * bit));
    const double step = (nyquist - taperStart) / static_cast<double>(steps);
    double integral = 0;
    for (std::size_t i = 0; i <= steps; ++i) {
        const double f = taperStart + static_cast<double>(i) * step;
        double left = 1;  // the part of H the window removes
        if (f < band && band > taperStart) {
            left = 1 - 0.5 * (1 + std::cos(pi * (f - taperStart) / (band - taperStart)));
        }
        const double bitSpectrum = f > 0 ? std::fabs(std::sin(pi * f * bit) / (pi * f)) : bit;
        const double term = ThroughMagnitude(frequencies, through, f) * left * bitSpectrum;
        integral += (i == 0 || i == steps ? 0.5 : 1.0) * term * step;
    }
    return 2 * integral / pulsePeak;
}

}  // namespace QuorvelZenthLink
