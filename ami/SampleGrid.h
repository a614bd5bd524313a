#pragma once

#include <cstdint>
#include <string>

namespace QuorvelZenth {

// The most samples per bit a model accepts: far beyond any simulator's
// setting, and small enough that the filters and the shaping pulse stay a
// modest allocation.
constexpr std::int32_t MaxSamplesPerBit = 16384;

struct SampleGrid {
    bool valid = false;
    std::int32_t samplesPerBit = 0;
    // The bit time in sample intervals, which the models' filters take as
    // their samples per bit, so that they run one tap per sample interval:
    // samplesPerBit when the bit holds a whole number of samples to within
    // the rounding of the two times, else the exact quotient (62.5 for a
    // 62.5 ps bit sampled every picosecond).
    double bitInSamples = 0;
    std::string notice;  // why the grid was refused; empty when valid
};

// Samples per bit as bit time / sample interval + 0.5, truncated: the
// nearest integer, halves going up; and the bit in samples. Refuses intervals and bit times that are
// not positive numbers and results outside 1..MaxSamplesPerBit.
SampleGrid MakeSampleGrid(const char* model, double sampleInterval, double bitTime);

// Truncation toward zero that saturates at the int32 range (NaN gives the
// smallest value), so no input is undefined.
std::int32_t TruncateToInt32(double value);

}  // namespace QuorvelZenth
