// Comparing the block engine with the blocks firing sample by sample.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace QuorvelZenthTest {

inline std::uint64_t BitsOf(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// NaN exactly where the reference has NaN, and the reference's bits
// everywhere else (+0 and -0 differ, infinities keep their sign).
inline testing::AssertionResult SameSamples(const std::vector<double>& expected,
                                            const std::vector<double>& actual) {
    if (expected.size() != actual.size()) {
        return testing::AssertionFailure()
               << actual.size() << " samples instead of " << expected.size();
    }
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const bool bothNaN = std::isnan(expected[i]) && std::isnan(actual[i]);
        if (!bothNaN && BitsOf(expected[i]) != BitsOf(actual[i])) {
            return testing::AssertionFailure()
                   << "sample " << i << " is " << actual[i] << " (bits " << std::hex
                   << BitsOf(actual[i]) << ") instead of " << expected[i] << " (bits "
                   << BitsOf(expected[i]) << std::dec << ")";
        }
    }
    return testing::AssertionSuccess();
}

// Block sizes of one waveform: single samples, odd sizes, the usual 4096
// and a mix. The 32-bit build runs under an emulator and the sanitized one
// far slower than native, so theirs stay short and leave the 4096 to
// LongBlocks().
inline std::vector<std::size_t> MixedBlocks() {
#if defined(__x86_64__) && !defined(__SANITIZE_ADDRESS__)
    return {1, 1, 2, 7, 31, 333, 1, 4096, 5, 64, 1000};
#else
    return {1, 1, 2, 7, 31, 333, 1, 5, 64, 120};
#endif
}

inline std::vector<std::size_t> LongBlocks() { return {1, 7, 4096, 333, 1, 1000}; }

// The block in the middle, which a test hands to the other engine.
inline std::size_t MiddleBlock(const std::vector<std::size_t>& blocks) { return blocks.size() / 2; }

inline std::size_t TotalOf(const std::vector<std::size_t>& blocks) {
    std::size_t total = 0;
    for (std::size_t size : blocks) total += size;
    return total;
}

// NaN and infinities at a few places, far enough apart for the filters to
// empty in between.
inline std::vector<double> WithNonFiniteSamples(std::vector<double> wave) {
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {std::numeric_limits<double>::quiet_NaN(), inf, -inf, inf};
    const std::size_t positions[] = {3, wave.size() / 3, wave.size() / 3 + 1, wave.size() - 2};
    for (std::size_t i = 0; i < 4; ++i) {
        if (positions[i] < wave.size()) wave[positions[i]] = values[i];
    }
    return wave;
}

}  // namespace QuorvelZenthTest
