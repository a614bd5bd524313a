// The command line of ami_host, read and checked whole before any work
// starts: every number within its documented bound, so a typing slip gives
// one line naming the option and what it accepts, never a run that does not
// end or a crash.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "AmiFile.h"

namespace QuorvelZenthHost {

// A command line the host refuses; the text is one line.
class UsageError : public std::invalid_argument {
public:
    explicit UsageError(const std::string& what) : std::invalid_argument(what) {}
};

struct HostOptions {
    std::vector<std::string> libraries;
    bool link = false;
    std::string ibsFile;
    std::string modelName;
    ParameterSettings settings;
    bool parametersGiven = false;
    std::string impulseFile;
    std::size_t rows = 1024;
    std::size_t aggressors = 0;
    std::string parameters;
    std::string transmitterParameters;
    std::string receiverParameters;
    double sampleInterval = 1.953125e-12;
    double bitTime = 1.25e-10;
    std::size_t bits = 256;
    std::size_t block = 4096;
    std::string impulseDump;
    std::string waveDump;

    // Bounds of the numeric options (README, "The host").
    static constexpr std::size_t maxRows = 65536;
    static constexpr std::size_t maxAggressors = 64;
    static constexpr std::size_t maxBits = 1000000;
    static constexpr std::size_t maxBlock = 1048576;
    static constexpr double minInterval = 1e-15;  // seconds, sample interval and bit time
    static constexpr double maxInterval = 1e-6;
    static constexpr std::size_t maxSamplesPerBit = 1024;
    static constexpr std::size_t maxWaveSamples = 8388608;
    // Multiply-adds of the channel convolution: waveform samples times
    // channel rows.
    static constexpr double maxConvolutionWork = 4e9;

    // Throws UsageError for an unknown option, a missing or out-of-bound
    // value, or options that do not go together.
    static HostOptions Parse(int argc, char** argv);

    std::size_t SamplesPerBit() const;
    // Empty when a bit is a whole number of samples; else what the run does
    // about it: the models filter at the interval given, the stimulus and
    // the eye take the nearest whole count.
    std::string WholeBitNote() const;
    std::size_t WaveSamples() const { return bits * SamplesPerBit(); }
    // Throws UsageError when the waveform through a channel of this many
    // rows is more work than the host takes on.
    void CheckConvolution(std::size_t channelRows) const;
};

}  // namespace QuorvelZenthHost
