#pragma once

#include <string>

namespace QuorvelZenthDatasheet {

// The models at the sample intervals a simulator may pick (16 to 256 samples
// per bit), measured through their entry points: each waveform model's
// small-signal DC gain, the transmitter's linear-mode pulse peak and the
// example link's statistical and time-domain eye heights, with each figure's
// ratio to its value at 256 samples per bit. Returns the section's HTML.
std::string SampleRateSection(const std::string& receiverLibrary,
                              const std::string& transmitterLibrary, double bitTime);

}  // namespace QuorvelZenthDatasheet
