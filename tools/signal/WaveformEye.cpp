/*
 * Tries every phase within the first four bits and keeps the largest vertical opening between the
 * sampled 1s and 0s, with DecisionExtremes holding each phase's extremes.
 */
#include "WaveformEye.h"

#include <algorithm>

#include "EyeOpening.h"

namespace QuorvelZenthSignal {

EyeSummary Eye(const std::vector<double>& wave, const std::vector<int>& bits,
               std::size_t samplesPerBit, std::size_t settle) {
    EyeSummary eye;
    if (wave.empty() || samplesPerBit == 0) return eye;
    eye.low = *std::min_element(wave.begin(), wave.end());
    eye.high = *std::max_element(wave.begin(), wave.end());
    bool found = false;
    for (std::size_t offset = 0; offset < 4 * samplesPerBit; ++offset) {
        DecisionExtremes at;
        for (std::size_t b = settle; b < bits.size(); ++b) {
            const std::size_t sample = b * samplesPerBit + offset;
            // Samples rise with b, so the first bit that falls past the waveform ends this phase.
            if (sample >= wave.size()) break;
            at.Add(bits[b] != 0, wave[sample]);
        }
        if (!at.decided()) continue;
        if (!found || at.height() > eye.height) {
            eye.height = at.height();
            eye.phase = offset;
            found = true;
        }
    }
    return eye;
}

}  // namespace QuorvelZenthSignal
