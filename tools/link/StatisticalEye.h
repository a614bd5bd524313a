#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "EyeOpening.h"
#include "JitterNoise.h"
#include "PhaseDistribution.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::EyeOpening;

struct EyeSettings {
    double ber = 1e-12;
    // Voltage steps across the largest swing in the first pass over all
    // phases; the phases that decide height and width are then refined.
    std::size_t voltageBins = 2048;
    // V: the refinement stops once the height's error bound is at most the
    // larger of this and a thousandth of the height.
    double accuracy = 50e-6;
    JitterNoise jitterNoise;
};

// Lower and upper bounds of an error ratio.
struct BerBounds {
    double atLeast = 0, atMost = 0;
};

// The statistical eye of a link from its pulse response. With bits of +-0.5
// the signal at phase j (samples from the peak: the pulse's largest value,
// the middle of a flat top) is y = a0 c0 + sum over k != 0 of ak ck + n,
// with cursors ck = pulse[peak + j + k samplesPerBit], independent equally
// likely ak and the receiver's noise n. A threshold v errs with
//     BER(j, v) = (P(y < v | a0 = +0.5) + P(y > v | a0 = -0.5)) / 2,
// bracketed by PhaseDistribution; jitter mixes the phases (JitterKernel).
// The distribution is symmetric, so the threshold is 0 V. At each phase the
// height is twice the largest v such that every threshold in [0, v] keeps
// BER <= target; the sampling phase is the one of largest height (nearest
// cursor 0 among equals); the width counts the phases in a row around it
// with BER(j, 0) <= target. Every figure comes from the pessimistic bound;
// the optimistic one gives its error bound.
//
// Crosstalk: each aggressor sends its own independent equally likely bits
// of +-0.5 at the same bit rate, so at phase j its pulse response x (same
// time origin as the victim's) adds sum over all k of bk x[peak + j + k
// samplesPerBit] to y: more cursors, each of an independent bit, rounded
// to the grid like the victim's.
class StatisticalEye {
public:
    StatisticalEye(std::vector<double> pulse, std::size_t samplesPerBit, double sampleInterval,
                   const EyeSettings& settings,
                   std::vector<std::vector<double>> crosstalkPulses = {});

    const EyeOpening& opening() const { return eye; }
    // V and s: the true height lies in [height, height + bound], likewise
    // the width (in whole sample intervals).
    double heightErrorBound() const { return heightBound; }
    double widthErrorBound() const { return widthBound; }
    bool open() const { return eye.height > 0; }

    const std::vector<double>& pulse() const { return pulseResponse; }
    std::size_t peak() const { return peakIndex; }
    std::size_t samplesPerBit() const { return phases; }
    // First phase, in samples after the peak (-samplesPerBit/2).
    long firstPhase() const { return -static_cast<long>(phases / 2); }
    std::size_t samplingPhaseIndex() const { return bestPhase; }
    // V: the largest 0.5 sum |ck| + 10.5 noise rms over the phases; beyond
    // it every threshold errs.
    double reach() const { return largestReach; }
    // V: the voltage grid at the sampling phase.
    double voltageStep() const;
    const JitterKernel& jitter() const { return kernel; }

    // Error ratio, with jitter, at phase index q (0 .. samplesPerBit-1) and
    // threshold v.
    BerBounds ErrorRatio(std::size_t q, double v) const;
    // Cursors at the sampling phase: the values at cursor indices from
    // `first` on (cursor 0 is the main one).
    std::vector<double> Cursors(long& first) const;

    const std::vector<std::vector<double>>& crosstalk() const { return crosstalkPulses; }
    // V: aggressor a's crosstalk at the sampling phase, over its bits: rms
    // (sqrt(sum xk^2) / 2) and largest (sum |xk| / 2).
    double CrosstalkRms(std::size_t a) const;
    double CrosstalkPeak(std::size_t a) const;

private:
    struct Heights {
        double pessimistic = 0, optimistic = 0;
    };

    long Offset(std::size_t q) const { return static_cast<long>(q) + firstPhase(); }
    const PhaseDistribution& At(long offset) const;
    void Build(long offset, double step);
    BerBounds Mixed(long offset, double from, double to) const;
    Heights HeightAt(long offset) const;
    bool Refine(const std::vector<Heights>& heights);

    // The samples of `pulse` at the phase `offset` from the peak, one a bit.
    std::vector<double> AtPhase(const std::vector<double>& pulse, long offset) const;

    std::vector<double> pulseResponse;
    std::vector<std::vector<double>> crosstalkPulses;
    std::size_t phases;
    double dt;
    EyeSettings settings;
    JitterKernel kernel;
    std::size_t peakIndex = 0;
    long lowest = 0;  // offset of distributions[0]
    std::vector<std::unique_ptr<PhaseDistribution>> distributions;
    double largestReach = 0;
    EyeOpening eye;
    double heightBound = 0, widthBound = 0;
    std::size_t bestPhase = 0;
};

}  // namespace QuorvelZenthLink
