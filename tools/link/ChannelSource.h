#pragma once

#include <cstddef>
#include <string>

#include "ExampleSignals.h"

namespace QuorvelZenthLink {

struct ChannelOptions {
    std::string file;            // empty: the built-in example channel
    std::size_t rows = 1024;     // example channel: samples per column
    std::size_t aggressors = 0;  // example channel: crosstalk columns
    std::string s4pLines = "1-3,2-4";
    std::size_t impulseSamples = 0;  // Touchstone: 0 chooses the length
    double sampleInterval = 1.953125e-12;
    double bitTime = 1.25e-10;
};

// What the channel is and, for a Touchstone file, how it became an impulse.
struct ChannelInfo {
    std::string kind;  // "example", "impulse file" or "touchstone"
    std::string file;
    std::size_t ports = 0;
    std::string portOrder;
    std::size_t frequencyPoints = 0;
    double firstFrequency = 0, lastFrequency = 0;  // Hz
    std::size_t fftSize = 0;
    double bandLimit = 0;  // Hz
    double dcValue = 0;
    double discardedEnergy = 0;
};

struct Channel {
    QuorvelZenthHost::ImpulseMatrix matrix;  // column 0 the through channel, 1/s
    ChannelInfo info;
};

// The channel the options name: a .s2p or .s4p file turned into an impulse
// at the sample interval, an impulse text file taken as sampled at it, or
// the example. Throws InputError (files) naming the file and line.
Channel LoadChannel(const ChannelOptions& options);

}  // namespace QuorvelZenthLink
