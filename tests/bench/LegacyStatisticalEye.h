// The statistical eye as the link tool computed it before its error bound:
// kept for the benchmark that times the current engine beside it.
#pragma once

#include <cstddef>
#include <vector>

#include "EyeOpening.h"

namespace QuorvelZenthLink {

using LegacyEyeOpening = QuorvelZenthSignal::EyeOpening;

// The statistical eye of a link from its pulse response. With bits of +-0.5
// the signal at phase j is y = a0 c0 + sum over k != 0 of ak ck, with the
// cursors ck = pulse[peak + j + k samplesPerBit] (peak: the pulse's largest
// value, the middle of a flat top) and independent equally
// likely ak. The distribution of the intersymbol part is built exactly on a
// voltage grid (one convolution per cursor); the error ratio of a decision
// threshold v is BER(v) = (P(y < v | a0 = +0.5) + P(y > v | a0 = -0.5)) / 2.
// At each phase the height is the span of thresholds around the best one
// with BER <= the target; the sampling phase is the one of largest height
// (nearest cursor 0 among equals); the width counts the phases in a row
// around it whose BER at the sampling phase's middle threshold is <= the
// target.
class LegacyStatisticalEye {
public:
    // `bins` voltage steps cover the largest signal swing; one phase per
    // sample, samplesPerBit of them from -samplesPerBit/2 samples around the
    // peak.
    LegacyStatisticalEye(std::vector<double> pulse, std::size_t samplesPerBit,
                         double sampleInterval, double ber, std::size_t bins);

    const LegacyEyeOpening& opening() const { return eye; }
    const std::vector<double>& pulse() const { return pulseResponse; }
    std::size_t peak() const { return peakIndex; }
    std::size_t samplesPerBit() const { return phases; }
    // First phase, in samples after the peak (-samplesPerBit/2).
    long firstPhase() const { return -static_cast<long>(phases / 2); }
    double voltageStep() const { return step; }
    // Thresholds run from -gridHalf() to +gridHalf() voltage steps.
    long gridHalf() const { return half; }

    // Error ratio at phase index q (0 .. samplesPerBit-1) and threshold
    // index t (0 .. 2 gridHalf()).
    double ErrorRatio(std::size_t q, long t) const;
    std::size_t samplingPhaseIndex() const { return bestPhase; }
    long thresholdIndex() const { return bestThreshold; }
    // Cursors at the sampling phase: the values at cursor indices from
    // `first` on (cursor 0 is the main one).
    std::vector<double> Cursors(long& first) const;

private:
    struct PhaseTails {
        std::vector<double> below;  // below[x]: probability of intersymbol index < x
        std::vector<double> above;  // above[x]: probability of intersymbol index >= x
        long mainShift = 0;         // c0 / 2 in voltage steps
    };

    std::vector<long> CursorIndices(std::size_t q) const;
    PhaseTails Distribution(std::size_t q) const;
    double Ber(const PhaseTails& tails, long t) const;

    std::vector<double> pulseResponse;
    std::size_t phases;
    double dt;
    double target;
    std::size_t peakIndex = 0;
    double step = 1;
    long half = 0;
    std::vector<PhaseTails> tails;
    LegacyEyeOpening eye;
    std::size_t bestPhase = 0;
    long bestThreshold = 0;
};

}  // namespace QuorvelZenthLink
