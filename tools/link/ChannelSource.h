#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ExampleSignals.h"

namespace QuorvelZenthLink {

// The longest impulse made or read (--impulse-samples, an impulse file), 4 us
// at the default sample interval: its conversion's buffers then stay below
// 200 MB. The example channel's --rows and --aggressors are bounded with the
// other options (OptionLimits.h).
constexpr std::size_t largestImpulseSamples = std::size_t{1} << 21;

struct ChannelOptions {
    std::string file;            // empty: the built-in example channel
    std::size_t rows = 1024;     // example channel: samples per column
    std::size_t aggressors = 0;  // example channel: crosstalk columns
    std::string s4pLines = "1-3,2-4";          // --lines: the victim pair
    std::vector<std::string> aggressorLines;  // --aggressor-lines, each NEAR-FAR,NEAR-FAR
    std::size_t impulseSamples = 0;  // Touchstone: 0 chooses the length
    double sampleInterval = 1.953125e-12;
    double bitTime = 1.25e-10;
};

// A crosstalk column of the channel: what drives it and how strongly.
struct CrosstalkSource {
    std::string name;      // "--aggressor-lines 5-7,6-8" or "example aggressor 1"
    std::string lines;     // the aggressor's lines of a Touchstone file
    bool farEnd = true;    // driven at the victim transmitter's end
    double peakGain = 0;   // largest |Sdd| of the crosstalk over frequency (Touchstone)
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
    double referenceOhms = 50;        // the file's; S-parameters are renormalised to 50 ohm
    double largestSingularValue = 0;  // of S over all frequencies: above 1 not passive
    double largestSingularValueFrequency = 0;  // Hz
    double reciprocityDifference = 0;          // the largest |S(i, j) - S(j, i)| that counts
    double reciprocityDifferenceFrequency = 0;  // Hz
    double lastThroughMagnitude = 0;            // |H| at the last frequency of the file
    // Estimated largest errors of the channel's pulse response relative to
    // its peak (see ChannelChecks.h): from the band limit, with the band
    // beyond continued by the loss fitted to the data's top half (dB per
    // sqrt(GHz) and per GHz); from the causal window; and the share of the
    // peak that the band below the first frequency, extrapolated, carries.
    double bandLimitErrorEstimate = 0;
    double bandExtensionSkin = 0, bandExtensionDielectric = 0;
    double causalWindowErrorEstimate = 0;
    double extrapolatedLowBandShare = 0;
    double frequencyStep = 0;           // Hz: the data's mean step in the band
    double resolvedResponse = 0;        // s: the response after 0 that step resolves
    bool responseSpanLimited = false;   // the response does not die out within it
    std::vector<std::string> warnings;  // printed as the channel loads
    // Column k + 1 of the matrix is crosstalk[k].
    std::vector<CrosstalkSource> crosstalk;
};

struct Channel {
    // Column 0 the through channel, then one crosstalk column per aggressor
    // (its response at the victim's receiver for its own bits), 1/s.
    QuorvelZenthSignal::ImpulseMatrix matrix;
    ChannelInfo info;
};

// The channel the options name: a Touchstone file turned into impulses at
// the sample interval (the victim's through response and each aggressor's
// crosstalk), an impulse text file taken as sampled at it, or the example.
// The columns after the first of an impulse file or the example are taken
// as far-end aggressors. Throws InputError (files) naming the file and line; prints
// each warning of the channel checks to stderr as it loads.
Channel LoadChannel(const ChannelOptions& options);

}  // namespace QuorvelZenthLink
