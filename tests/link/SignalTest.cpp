// The waveform pieces of the time-domain flow: the bit sequences, the
// streaming channel convolution and the pulse response, against plain
// references.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ExampleSignals.h"
#include "Prbs.h"
#include "PulseResponse.h"
#include "StreamingConvolver.h"

using namespace QuorvelZenthLink;

namespace {

TEST(Prbs, SevenIsTheHostsSequence) {
    Prbs prbs(7);
    for (int bit : QuorvelZenthHost::PrbsBits(300)) EXPECT_EQ(prbs.Next(), bit);
}

// A maximal-length sequence repeats after 2^n - 1 bits, not before, and
// holds 2^(n-1) ones per period.
TEST(Prbs, SevenAndFifteenHaveFullPeriods) {
    for (int order : {7, 15}) {
        const std::size_t period = (std::size_t{1} << order) - 1;
        Prbs prbs(order);
        std::vector<int> bits(2 * period);
        for (int& bit : bits) bit = prbs.Next();
        std::size_t ones = 0;
        for (std::size_t i = 0; i < period; ++i) {
            ones += bits[i];
            ASSERT_EQ(bits[i], bits[i + period]) << order;
        }
        EXPECT_EQ(ones, period / 2 + 1) << order;
        std::size_t shortest = period;
        for (std::size_t shift = 1; shift < period && shortest == period; ++shift) {
            if (std::equal(bits.begin(), bits.begin() + static_cast<long>(period),
                           bits.begin() + static_cast<long>(shift))) {
                shortest = shift;
            }
        }
        EXPECT_EQ(shortest, period) << order;
    }
    EXPECT_THROW(Prbs(9), std::invalid_argument);
}

TEST(StreamingConvolver, BlocksOfAnySizeGiveTheDirectConvolution) {
    const double dt = 2e-12;
    const QuorvelZenthHost::ImpulseMatrix channel = QuorvelZenthHost::ExampleChannel(dt, 300, 0);
    const std::vector<double> wave = QuorvelZenthHost::PrbsWave(16, 120);
    const std::vector<double> direct =
        QuorvelZenthHost::Convolve(wave, channel.column(0), channel.rows, dt);
    for (std::size_t block : {1u, 7u, 299u, 300u, 1024u}) {
        StreamingConvolver convolver(channel.column(0), channel.rows, dt, block);
        std::vector<double> streamed = wave;
        for (std::size_t first = 0; first < streamed.size(); first += block) {
            convolver.Process(streamed.data() + first, std::min(block, streamed.size() - first));
        }
        for (std::size_t n = 0; n < wave.size(); ++n) {
            ASSERT_NEAR(streamed[n], direct[n], 1e-12) << "block " << block << ", sample " << n;
        }
    }
}

TEST(PulseResponse, IsTheSumOfTheLastBitOfImpulseSamples) {
    const double dt = 0.5;
    std::vector<double> impulse(1000);
    for (std::size_t k = 0; k < impulse.size(); ++k) impulse[k] = std::sin(0.01 * k) + 1e-3 * k;
    const std::size_t spb = 7;
    const std::vector<double> pulse = PulseResponse(impulse.data(), impulse.size(), spb, dt);
    ASSERT_EQ(pulse.size(), impulse.size() + spb - 1);
    for (std::size_t n = 0; n < pulse.size(); ++n) {
        double sum = 0;
        for (std::size_t k = n + 1 >= spb ? n + 1 - spb : 0; k <= n && k < impulse.size(); ++k) {
            sum += impulse[k];
        }
        ASSERT_NEAR(pulse[n], dt * sum, 1e-12) << n;
    }
}

}  // namespace
