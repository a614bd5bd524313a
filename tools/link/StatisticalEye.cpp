/*
 * Computes a statistical eye from a pulse response and optional crosstalk pulses. The constructor
 * finds the peak and builds one PhaseDistribution per sample offset, covering every phase widened
 * by the jitter kernel's span. It then alternates HeightAt over all phases with Refine, which
 * rebuilds finer the distributions that decide the result, at most kRounds times. Mixed weights
 * the distributions around a phase by the kernel, and every BER figure goes through it. The
 * sampling phase, height, width and their bounds are all fixed in the constructor.
 */
#include "StatisticalEye.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace QuorvelZenthLink {

namespace {

// Refinement rounds, and the finest grid: this many steps across the swing.
constexpr int kRounds = 5;
// With the reach as the full span, the finest allowed grid step is reach / 2^20.
constexpr double kFinestSteps = 1 << 20;
// The grid points of all phases rebuilt in one Refine stay near 2^24.
constexpr double kGridBudget = 1 << 24;
// Threshold intervals tried at once while scanning for the height.
constexpr long kScanBlock = 64;

}  // namespace

StatisticalEye::StatisticalEye(std::vector<double> pulse, std::size_t samplesPerBit,
                               double sampleInterval, const EyeSettings& eyeSettings,
                               std::vector<std::vector<double>> crosstalk)
    : pulseResponse(std::move(pulse)),
      crosstalkPulses(std::move(crosstalk)),
      phases(samplesPerBit),
      dt(sampleInterval),
      settings(eyeSettings),
      kernel(MakeJitterKernel(eyeSettings.jitterNoise, sampleInterval)) {
    // With no pulse, no phases or no bins the eye keeps height 0, so open() is false, and
    // distributions stay empty.
    if (pulseResponse.empty() || phases == 0 || settings.voltageBins == 0) return;
    // Cursor 0 is the peak; on a flat top, its middle.
    const auto top = std::max_element(pulseResponse.begin(), pulseResponse.end());
    // A relative tolerance of 1e-12 lets samples that equal the top up to rounding join the flat
    // top.
    const double level = *top - 1e-12 * std::fabs(*top);
    auto topEnd = top;
    while (topEnd + 1 != pulseResponse.end() && *(topEnd + 1) >= level) ++topEnd;
    // The middle rounds up: a top from index 10 through 13 (4 samples) gives 10 + 4/2 = 12.
    peakIndex = static_cast<std::size_t>((top - pulseResponse.begin()) + (topEnd - top + 1) / 2);

    // Mixed reads every phase shifted by every kernel tap. With 8 samples per bit and taps from -2
    // to 2, the offsets run from -6 through 5, which makes 12 distributions.
    lowest = firstPhase() + kernel.first;
    const long highest = firstPhase() + static_cast<long>(phases) - 1 + kernel.last();
    double swing = 0;
    // swing is the largest sum of |cursor| over the offsets, aggressors included, which is the
    // noiseless peak-to-peak range with bits of +-0.5. A swing of 0.8 V over 2048 bins gives a
    // first step near 0.39 mV.
    for (long offset = lowest; offset <= highest; ++offset) {
        double sum = 0;
        for (double value : AtPhase(pulseResponse, offset)) sum += std::fabs(value);
        for (const std::vector<double>& aggressor : crosstalkPulses)
            for (double value : AtPhase(aggressor, offset)) sum += std::fabs(value);
        swing = std::max(swing, sum);
    }
    if (!(swing > 0) || !std::isfinite(swing)) return;
    distributions.resize(static_cast<std::size_t>(highest - lowest + 1));
    for (long offset = lowest; offset <= highest; ++offset)
        Build(offset, swing / static_cast<double>(settings.voltageBins));
    for (const auto& distribution : distributions)
        largestReach = std::max(largestReach, distribution->reach());

    std::vector<Heights> heights(phases);
    // There are at most kRounds + 1 passes over the phases; the loop ends early once Refine
    // rebuilds nothing.
    for (int round = 0;; ++round) {
        for (std::size_t q = 0; q < phases; ++q) heights[q] = HeightAt(Offset(q));
        if (round == kRounds || !Refine(heights)) break;
    }

    // The sampling phase: largest pessimistic height, nearest the peak.
    bestPhase = phases / 2;
    double mostOptimistic = 0;
    // The search starts at offset 0, the peak, because Offset(phases / 2) is 0.
    for (std::size_t q = 0; q < phases; ++q) {
        const double height = heights[q].pessimistic, best = heights[bestPhase].pessimistic;
        if (height > best ||
            (height == best && std::labs(Offset(q)) < std::labs(Offset(bestPhase))))
            bestPhase = q;
        mostOptimistic = std::max(mostOptimistic, heights[q].optimistic);
    }
    eye.phase = static_cast<double>(Offset(bestPhase)) * dt;
    eye.height = heights[bestPhase].pessimistic;
    // Another phase's optimistic height may beat the chosen one, so the bound reaches up to the
    // largest optimistic height of any phase.
    heightBound = mostOptimistic - eye.height;

    // Phases in a row around the sampling phase open at threshold 0.
    const auto run = [&](bool pessimistic, std::size_t& first, std::size_t& last) {
        const auto open = [&](std::size_t q) {
            const BerBounds ber = Mixed(Offset(q), 0, 0);
            return (pessimistic ? ber.atMost : ber.atLeast) <= settings.ber;
        };
        first = last = bestPhase;
        if (!open(bestPhase)) return std::size_t{0};
        while (first > 0 && open(first - 1)) --first;
        while (last + 1 < phases && open(last + 1)) ++last;
        return last - first + 1;
    };
    std::size_t first = 0, last = 0;
    // The optimistic run goes first; the pessimistic run then overwrites first and last, which
    // widthStart reads. For example, 7 optimistic phases against 5 pessimistic ones give a width
    // bound of 2 dt.
    const std::size_t optimisticCount = run(false, first, last);
    const std::size_t count = run(true, first, last);
    eye.width = static_cast<double>(count) * dt;
    eye.widthStart = count == 0 ? 0 : static_cast<double>(Offset(first)) * dt;
    widthBound = static_cast<double>(optimisticCount - count) * dt;
}

void StatisticalEye::Build(long offset, double step) {
    const long size = static_cast<long>(pulseResponse.size());
    const long spacing = static_cast<long>(phases);
    const long main = static_cast<long>(peakIndex) + offset;
    // The walk steps back by whole bits to the earliest same-phase sample at 0 or later; a
    // negative main stays negative, and the loop skips those indices. With peak 20, 8 samples per
    // bit and offset -3, main is 17 and the cursors sit at 1, 9, 17 and 25.
    long index = main;
    while (index - spacing >= 0) index -= spacing;
    // A main index outside the pulse leaves the main cursor 0.
    double mainCursor = 0;
    std::vector<double> others;
    for (; index < size; index += spacing) {
        if (index < 0) continue;
        const double value = pulseResponse[static_cast<std::size_t>(index)];
        if (index == main)
            mainCursor = value;
        else
            others.push_back(value);
    }
    // Every aggressor sample at this phase, the peak-aligned one included, is the cursor of
    // another independent bit.
    for (const std::vector<double>& aggressor : crosstalkPulses) {
        const std::vector<double> cursors = AtPhase(aggressor, offset);
        others.insert(others.end(), cursors.begin(), cursors.end());
    }
    distributions[static_cast<std::size_t>(offset - lowest)] = std::make_unique<PhaseDistribution>(
        mainCursor, std::move(others), step, settings.jitterNoise.rxNoise);
}

std::vector<double> StatisticalEye::AtPhase(const std::vector<double>& pulse, long offset) const {
    const long spacing = static_cast<long>(phases);
    long index = static_cast<long>(peakIndex) + offset;
    while (index - spacing >= 0) index -= spacing;
    std::vector<double> values;
    for (; index < static_cast<long>(pulse.size()); index += spacing)
        if (index >= 0) values.push_back(pulse[static_cast<std::size_t>(index)]);
    return values;
}

double StatisticalEye::CrosstalkRms(std::size_t a) const {
    double sum = 0;
    for (double value : AtPhase(crosstalkPulses[a], Offset(bestPhase))) sum += value * value;
    // Each bit is +-0.5, so the variance is the sum of 0.25 x^2 and the rms is 0.5 sqrt(sum x^2).
    return 0.5 * std::sqrt(sum);
}

double StatisticalEye::CrosstalkPeak(std::size_t a) const {
    double sum = 0;
    for (double value : AtPhase(crosstalkPulses[a], Offset(bestPhase))) sum += std::fabs(value);
    return 0.5 * sum;
}

const PhaseDistribution& StatisticalEye::At(long offset) const {
    return *distributions[static_cast<std::size_t>(offset - lowest)];
}

BerBounds StatisticalEye::Mixed(long offset, double from, double to) const {
    BerBounds result;
    // The kernel's dropped weight counts as all errors in the upper bound and as none in the lower
    // bound.
    result.atMost = kernel.dropped;
    for (std::size_t k = 0; k < kernel.weights.size(); ++k) {
        const PhaseDistribution& at = At(offset + kernel.first + static_cast<long>(k));
        result.atMost += kernel.weights[k] * at.BerAtMost(from, to);
        result.atLeast += kernel.weights[k] * at.BerAtLeast(from, to);
    }
    result.atMost = std::min(result.atMost, 1.0);
    return result;
}

StatisticalEye::Heights StatisticalEye::HeightAt(long offset) const {
    // Thresholds in steps of the phase's grid: each interval [(k-1)s, ks]
    // must keep the bound on BER within the target.
    const double s = At(offset).step();
    // Thresholds past the reach always err, so the scan stops one step beyond it: a reach of 0.4 V
    // with a 1 mV step gives 401 intervals.
    const long steps = static_cast<long>(std::ceil(largestReach / s)) + 1;
    const double target = settings.ber;
    Heights heights;
    long k = 0;
    const auto passes = [&](long from, long to) {
        return Mixed(offset, static_cast<double>(from) * s, static_cast<double>(to) * s).atMost <=
               target;
    };
    if (Mixed(offset, 0, 0).atMost <= target) {
        // A block whose bound holds holds for every interval in it; a block
        // that fails is searched interval by interval.
        while (k < steps) {
            const long end = std::min(k + kScanBlock, steps);
            // Testing [k s, end s] at once costs one Mixed call for up to 64 intervals. The first
            // failing interval stops the scan, with k at its lower end.
            if (!passes(k, end)) {
                while (k < end && passes(k, k + 1)) ++k;
                if (k < end) break;
            }
            k = end;
        }
        // The height is twice the last passing threshold: k = 150 with s = 1 mV gives 0.3 V.
        heights.pessimistic = 2 * static_cast<double>(k) * s;
    }
    // If threshold 0 failed the pessimistic test, k is still 0, so the optimistic scan starts from
    // the bottom.
    if (Mixed(offset, 0, 0).atLeast <= target) {
        // The intervals the pessimistic scan passed pass this one too.
        while (k < steps &&
               Mixed(offset, static_cast<double>(k) * s, static_cast<double>(k + 1) * s).atLeast <=
                   target)
            ++k;
        heights.optimistic = 2 * static_cast<double>(k) * s;
    }
    return heights;
}

bool StatisticalEye::Refine(const std::vector<Heights>& heights) {
    double best = 0;
    for (const Heights& h : heights) best = std::max(best, h.pessimistic);
    // The accuracy grows with the height: a best height of 0.2 V allows 0.2 mV, which is more than
    // the 50 µV default.
    const double accuracy = std::max(settings.accuracy, 1e-3 * best);
    const double finest = largestReach / kFinestSteps;
    std::vector<double> wanted(distributions.size(), std::numeric_limits<double>::infinity());
    // A step is requested for every distribution that this phase's Mixed reads, keeping the
    // smallest request per offset and never going below finest.
    const auto ask = [&](std::size_t q, double factor) {
        const double step = std::max(At(Offset(q)).cursorStep() * factor, finest);
        for (long k = kernel.first; k <= kernel.last(); ++k) {
            double& slot = wanted[static_cast<std::size_t>(Offset(q) + k - lowest)];
            slot = std::min(slot, step);
        }
    };
    for (std::size_t q = 0; q < phases; ++q) {
        // Phases that might beat the best one, while their bound is too wide.
        const double spread = heights[q].optimistic - heights[q].pessimistic;
        // The factor shrinks as the wanted accuracy shrinks against the spread, kept within 1/64
        // to 1/2: an accuracy of 50 µV with a spread of 1 mV asks for 0.025 of the current step.
        if (heights[q].optimistic > best && spread > accuracy)
            ask(q, std::clamp(0.5 * accuracy / spread, 1.0 / 64, 0.5));
        // Phases whose side of the target at threshold 0 is unsure.
        const BerBounds middle = Mixed(Offset(q), 0, 0);
        if (middle.atLeast <= settings.ber && middle.atMost > settings.ber) ask(q, 1.0 / 16);
    }
    // Grid points of all rebuilt phases together stay within a budget, so
    // that wide jitter cannot exhaust memory.
    std::size_t rebuilt = 0;
    for (std::size_t i = 0; i < distributions.size(); ++i)
        rebuilt += wanted[i] < 0.99 * distributions[i]->cursorStep();
    // A step of at least reach * rebuilt / 2^24 keeps each rebuilt grid near 2^24 / rebuilt
    // points, so 64 rebuilt phases allow no step below reach / 2^18.
    const double budgeted = largestReach * static_cast<double>(rebuilt) / kGridBudget;
    bool changed = false;
    for (std::size_t i = 0; i < distributions.size(); ++i) {
        const double current = distributions[i]->cursorStep();
        // Distributions already at the finest or budgeted step are left alone, so Refine reports
        // no change and the rounds end.
        if (wanted[i] < 0.99 * current && current > 1.01 * std::max(finest, budgeted)) {
            Build(lowest + static_cast<long>(i), std::max(wanted[i], budgeted));
            changed = true;
        }
    }
    return changed;
}

double StatisticalEye::voltageStep() const {
    return distributions.empty() ? 0 : At(Offset(bestPhase)).step();
}

BerBounds StatisticalEye::ErrorRatio(std::size_t q, double v) const {
    // Without a signal every decision is a coin toss.
    if (distributions.empty()) return {0.5, 0.5};
    return Mixed(Offset(q), v, v);
}

std::vector<double> StatisticalEye::Cursors(long& first) const {
    const long size = static_cast<long>(pulseResponse.size());
    const long spacing = static_cast<long>(phases);
    const long main = static_cast<long>(peakIndex) + Offset(bestPhase);
    long index = main;
    while (index - spacing >= 0) index -= spacing;
    std::vector<double> values;
    first = 0;
    bool any = false;
    for (; index < size; index += spacing) {
        if (index < 0) continue;
        // first is the cursor index of the first sample in the pulse, negative for precursors:
        // peak 20, 8 samples per bit and offset 0 give a start at 4 and first = (4 - 20) / 8 = -2.
        if (!any) first = (index - main) / spacing;
        any = true;
        values.push_back(pulseResponse[static_cast<std::size_t>(index)]);
    }
    return values;
}

}  // namespace QuorvelZenthLink
