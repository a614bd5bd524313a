/*
 * Builds the time-domain stimulus one sample at a time. Sample averages the ±0.5 NRZ level of each
 * bit over a one-sample interval, with each bit's boundaries shifted by Edge, which draws one
 * jitter move per transition, in order, and caches it. Noise draws the receiver's noise on its
 * own. Both draw from the same engine, so the sequence of values depends on the order of the
 * calls.
 */
#include "JitteredStimulus.h"

#include <algorithm>
#include <cmath>

namespace QuorvelZenthLink {

JitteredStimulus::JitteredStimulus(const JitterNoise& jitterNoise, std::size_t samplesPerBit,
                                   double sampleInterval)
    : settings(jitterNoise), spb(static_cast<double>(samplesPerBit)), dt(sampleInterval) {}

double JitteredStimulus::Edge(std::size_t d, const std::vector<std::uint8_t>& bits) {
    // The edge after the last known bit stays put: its direction is unknown.
    if (d >= bits.size()) return 0;
    // Edges are drawn strictly in index order and kept, so asking again for an edge returns the
    // move it already has; edge 0, before the first bit, never moves.
    while (edges.size() <= d) {
        const std::size_t e = edges.size();
        double move = 0;
        if (e > 0 && settings.HasJitter()) {
            std::normal_distribution<double> gaussian(0, 1);
            std::uniform_real_distribution<double> uniform(-1, 1);
            move = settings.TotalRj() * gaussian(random) + settings.txDj * uniform(random) +
                   settings.rxDj * uniform(random);
            // Only a 0-to-1 change counts as rising; a falling edge, and a boundary between equal
            // bits, takes the DCD early.
            const bool rising = bits[e] && !bits[e - 1];
            move += (rising ? 1 : -1) * (settings.txDcd + settings.rxDcd);
            // Edges never pass each other.
            move = std::clamp(move / dt, -0.45 * spb, 0.45 * spb);
        }
        edges.push_back(move);
    }
    return edges[d];
}

double JitteredStimulus::Sample(std::size_t n, const std::vector<std::uint8_t>& bits) {
    const std::size_t d = n / static_cast<std::size_t>(spb);
    if (!settings.HasJitter()) return bits[d] ? 0.5 : -0.5;
    const double from = static_cast<double>(n), to = from + 1;
    double value = 0;
    // Edges move at most 0.45 bit, so only bits d-1 to d+1 can overlap the interval; e.g. with spb
    // 8 and n 17, d is 2 and bits 1, 2 and 3 are tried.
    for (std::size_t b = d == 0 ? 0 : d - 1; b <= d + 1 && b < bits.size(); ++b) {
        // Bit 0 has no edge before it, so -1e300 stands in for its start.
        const double start = b == 0 ? -1e300 : static_cast<double>(b) * spb + Edge(b, bits);
        const double end = static_cast<double>(b + 1) * spb + Edge(b + 1, bits);
        const double overlap = std::min(to, end) - std::max(from, start);
        if (overlap > 0) value += (bits[b] ? 0.5 : -0.5) * overlap;
    }
    return value;
}

double JitteredStimulus::Noise() {
    if (!(settings.rxNoise > 0)) return 0;
    std::normal_distribution<double> gaussian(0, settings.rxNoise);
    return gaussian(random);
}

}  // namespace QuorvelZenthLink
