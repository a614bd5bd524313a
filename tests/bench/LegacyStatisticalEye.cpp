/*
 * The constructor does all the work in order. It finds cursor 0, sizes a voltage grid from the
 * largest swing, builds each phase's intersymbol distribution, picks the sampling phase and
 * threshold, and then measures the width. Ber reads the prefix and suffix sums that Distribution
 * builds, and ErrorRatio and Cursors only read what the constructor left. When there is no input,
 * or no phase reaches the target, the opening stays partly or wholly at its defaults.
 */
#include "LegacyStatisticalEye.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace QuorvelZenthLink {

LegacyStatisticalEye::LegacyStatisticalEye(std::vector<double> pulse, std::size_t samplesPerBit,
                                           double sampleInterval, double ber, std::size_t bins)
    : pulseResponse(std::move(pulse)), phases(samplesPerBit), dt(sampleInterval), target(ber) {
    // With no pulse, phases or bins, `tails` stays empty, so ErrorRatio returns 0.5 for every
    // query.
    if (pulseResponse.empty() || phases == 0 || bins == 0) return;
    // Cursor 0 is the peak; on a flat top, its middle.
    const auto top = std::max_element(pulseResponse.begin(), pulseResponse.end());
    // Values within 1e-12 of the maximum, relative to its size, count as part of the flat top. For
    // example, a top running from index 10 to 13 gives peakIndex 10 + 4/2 = 12.
    const double level = *top - 1e-12 * std::fabs(*top);
    auto topEnd = top;
    while (topEnd + 1 != pulseResponse.end() && *(topEnd + 1) >= level) ++topEnd;
    peakIndex = static_cast<std::size_t>((top - pulseResponse.begin()) + (topEnd - top + 1) / 2);

    // The swing is the largest sum of |cursor| over all phases, so `bins` steps cover the worst
    // phase.
    double swing = 0;
    for (std::size_t q = 0; q < phases; ++q) {
        double sum = 0;
        for (long i : CursorIndices(q))
            sum += std::fabs(pulseResponse[static_cast<std::size_t>(i)]);
        swing = std::max(swing, sum);
    }
    if (!(swing > 0)) return;
    step = swing / static_cast<double>(bins);
    for (std::size_t q = 0; q < phases; ++q) {
        // `half` is the largest total of rounded half-cursor shifts, which keeps every shift
        // Distribution applies inside indices 0..2*half.
        long reach = 0;
        for (long i : CursorIndices(q)) {
            reach +=
                std::lround(0.5 * std::fabs(pulseResponse[static_cast<std::size_t>(i)]) / step);
        }
        half = std::max(half, reach);
    }

    tails.reserve(phases);
    for (std::size_t q = 0; q < phases; ++q) tails.push_back(Distribution(q));

    // The sampling phase: largest vertical opening, nearest the peak.
    double bestHeight = -1;
    // These defaults stand when no phase reaches the target.
    bestPhase = phases / 2;
    bestThreshold = half;
    for (std::size_t q = 0; q < phases; ++q) {
        long lowest = 0;
        double lowestBer = 2;
        // The lowest BER is found by scanning every threshold, and the first one wins a tie.
        for (long t = 0; t <= 2 * half; ++t) {
            const double value = Ber(tails[q], t);
            if (value < lowestBer) {
                lowestBer = value;
                lowest = t;
            }
        }
        if (lowestBer > target) continue;
        long left = lowest, right = lowest;
        while (left > 0 && Ber(tails[q], left - 1) <= target) --left;
        while (right < 2 * half && Ber(tails[q], right + 1) <= target) ++right;
        const double height = static_cast<double>(right - left) * step;
        // This is the phase's distance from the peak in samples, and it breaks ties in height.
        const long offset = std::labs(static_cast<long>(q) + firstPhase());
        const long bestOffset = std::labs(static_cast<long>(bestPhase) + firstPhase());
        if (height > bestHeight || (height == bestHeight && offset < bestOffset)) {
            bestHeight = height;
            bestPhase = q;
            bestThreshold = (left + right) / 2;
        }
    }
    eye.phase = static_cast<double>(static_cast<long>(bestPhase) + firstPhase()) * dt;
    // Threshold index `half` is 0 V.
    eye.threshold = static_cast<double>(bestThreshold - half) * step;
    // When no phase met the target, the phase and threshold are still set, but the height and
    // width keep their defaults.
    if (bestHeight < 0) return;
    eye.height = bestHeight;

    // The width is a contiguous run of phases around the best one, each judged at the best phase's
    // threshold.
    auto open = [&](std::size_t q) { return Ber(tails[q], bestThreshold) <= target; };
    std::size_t first = bestPhase, last = bestPhase;
    while (first > 0 && open(first - 1)) --first;
    while (last + 1 < phases && open(last + 1)) ++last;
    eye.width = static_cast<double>(last - first + 1) * dt;
    eye.widthStart = static_cast<double>(static_cast<long>(first) + firstPhase()) * dt;
}

std::vector<long> LegacyStatisticalEye::CursorIndices(std::size_t q) const {
    const long size = static_cast<long>(pulseResponse.size());
    const long spacing = static_cast<long>(phases);
    // The walk starts at the phase's own sample and steps back by whole bits to the smallest
    // non-negative index. For example, peak 100, q 0 and 64 phases give 68, which steps back to 4,
    // so the indices are 4, 68, 132 and so on.
    long index = static_cast<long>(peakIndex) + static_cast<long>(q) + firstPhase();
    while (index - spacing >= 0) index -= spacing;
    std::vector<long> indices;
    for (; index < size; index += spacing) {
        if (index >= 0) indices.push_back(index);
    }
    return indices;
}

LegacyStatisticalEye::PhaseTails LegacyStatisticalEye::Distribution(std::size_t q) const {
    // The main cursor only sets mainShift and is never convolved into the distribution.
    const long main = static_cast<long>(peakIndex) + static_cast<long>(q) + firstPhase();
    const std::size_t size = static_cast<std::size_t>(2 * half + 1);
    std::vector<double> pmf(size, 0.0), next(size, 0.0);
    // The distribution starts as certainty at the middle index, meaning no intersymbol signal yet.
    pmf[static_cast<std::size_t>(half)] = 1;
    long low = half, high = half;  // where pmf may be nonzero
    PhaseTails result;
    for (long i : CursorIndices(q)) {
        const double cursor = pulseResponse[static_cast<std::size_t>(i)];
        if (i == main) {
            result.mainShift = std::lround(0.5 * cursor / step);
            continue;
        }
        // Each other bit adds +-cursor/2 with equal chances.
        const long shift = std::lround(0.5 * std::fabs(cursor) / step);
        if (shift == 0) continue;
        // Only the widened support [low-shift, high+shift] is cleared, because stale values
        // outside it are never read.
        std::fill(next.begin() + (low - shift), next.begin() + (high + shift + 1), 0.0);
        for (long x = low; x <= high; ++x) {
            const double share = 0.5 * pmf[static_cast<std::size_t>(x)];
            next[static_cast<std::size_t>(x - shift)] += share;
            next[static_cast<std::size_t>(x + shift)] += share;
        }
        pmf.swap(next);
        low -= shift;
        high += shift;
    }
    // Both arrays have size+1 entries, so below[x] = P(index < x) and above[x] = P(index >= x)
    // hold at both ends.
    result.below.assign(size + 1, 0.0);
    result.above.assign(size + 1, 0.0);
    for (std::size_t x = 0; x < size; ++x) result.below[x + 1] = result.below[x] + pmf[x];
    for (std::size_t x = size; x-- > 0;) result.above[x] = result.above[x + 1] + pmf[x];
    return result;
}

double LegacyStatisticalEye::Ber(const PhaseTails& phase, long t) const {
    const long size = 2 * half + 1;
    // Clamping makes thresholds off the grid read tails of 0 or 1.
    const auto at = [size](long x) { return static_cast<std::size_t>(std::clamp(x, 0L, size)); };
    // A 1 is read wrong below the threshold, a 0 above it.
    const double oneLow = phase.below[at(t - phase.mainShift)];
    const double zeroHigh = phase.above[at(t + phase.mainShift + 1)];
    return 0.5 * (oneLow + zeroHigh);
}

double LegacyStatisticalEye::ErrorRatio(std::size_t q, long t) const {
    // Without a signal every decision is a coin toss.
    return tails.empty() ? 0.5 : Ber(tails[q], t);
}

std::vector<double> LegacyStatisticalEye::Cursors(long& first) const {
    const std::vector<long> indices = CursorIndices(bestPhase);
    const long main = static_cast<long>(peakIndex) + static_cast<long>(bestPhase) + firstPhase();
    const long spacing = static_cast<long>(phases);
    std::vector<double> values;
    // The result is the cursor number of the earliest index, negative for precursors. For example,
    // indices 4 and 68 with main 68 and spacing 64 give -1.
    first = indices.empty() ? 0 : (indices.front() - main) / spacing;
    for (long i : indices) values.push_back(pulseResponse[static_cast<std::size_t>(i)]);
    return values;
}

}  // namespace QuorvelZenthLink
