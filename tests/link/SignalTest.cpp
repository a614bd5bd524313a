// The signal pieces both tools share: the bit sequences, the streaming
// channel convolution and the pulse response against plain references, and
// both eye measures against an eye known in closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Convolution.h"
#include "ExampleSignals.h"
#include "Prbs.h"
#include "PulseResponse.h"
#include "StreamingConvolver.h"
#include "TimeDomainEye.h"
#include "WaveformEye.h"

using namespace QuorvelZenthSignal;

namespace {

// The host's waveforms have always carried this PRBS-7, written out here as
// the shift register it is; both tools' generators must keep giving it.
TEST(Prbs, SevenIsTheHostsSequence) {
    std::vector<int> reference;
    unsigned state = 0x7f;
    for (int b = 0; b < 300; ++b) {
        const unsigned bit = ((state >> 6) ^ (state >> 5)) & 1u;
        state = ((state << 1) | bit) & 0x7f;
        reference.push_back(static_cast<int>(bit));
    }
    EXPECT_EQ(PrbsBits(300), reference);
    Prbs prbs(7);
    for (int bit : reference) ASSERT_EQ(prbs.Next(), bit);
    const std::vector<double> wave = PrbsWave(3, 300);
    ASSERT_EQ(wave.size(), 900u);
    for (std::size_t n = 0; n < wave.size(); ++n) {
        ASSERT_EQ(wave[n], reference[n / 3] ? 0.5 : -0.5) << n;
    }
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

// A jump lands where as many steps one by one land, in every order and
// across periods.
TEST(Prbs, SkipIsAsManyStepsAtOnce) {
    for (int order : {7, 15, 31}) {
        for (std::uint64_t count : {0ull, 1ull, 126ull, 127ull, 1000ull, 40000ull, 123457ull}) {
            Prbs stepped(order), jumped(order);
            for (std::uint64_t i = 0; i < count; ++i) stepped.Next();
            jumped.Skip(count);
            for (int i = 0; i < 64; ++i)
                ASSERT_EQ(jumped.Next(), stepped.Next()) << order << " " << count;
        }
    }
}

TEST(StreamingConvolver, BlocksOfAnySizeGiveTheDirectConvolution) {
    const double dt = 2e-12;
    const QuorvelZenthSignal::ImpulseMatrix channel = QuorvelZenthHost::ExampleChannel(dt, 300, 0);
    const std::vector<double> wave = QuorvelZenthSignal::PrbsWave(16, 120);
    const std::vector<double> direct =
        QuorvelZenthSignal::Convolve(wave, channel.column(0), channel.rows, dt);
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
    const double largest = *std::max_element(pulse.begin(), pulse.end());
    EXPECT_NEAR(PulsePeak(impulse.data(), impulse.size(), spb, dt), largest, 1e-12);
}

// A waveform whose eye is known in closed form: bit b (+-1) arrives `delay`
// samples late, shaped 1 - |p - 4| / 8 over the phases p of its bit, with a
// quarter of the previous bit added. At phase 4 the lowest 1 is 0.75 and
// the highest 0 -0.75; every phase of the bit keeps the two apart around 0.
struct KnownEye {
    static constexpr std::size_t spb = 8;
    static constexpr std::size_t delay = 13;
    std::vector<int> bits = PrbsBits(200);
    std::vector<double> wave;

    KnownEye() {
        wave.assign(bits.size() * spb + delay, 0.0);
        for (std::size_t n = delay + spb; n < wave.size(); ++n) {
            const std::size_t b = (n - delay) / spb;
            const double phase = static_cast<double>((n - delay) % spb);
            const double level = bits[b] ? 1.0 : -1.0, before = bits[b - 1] ? 1.0 : -1.0;
            wave[n] = level * (1 - std::fabs(phase - 4) / 8) + 0.25 * before;
        }
    }
};

TEST(Eye, BothMeasuresFindTheKnownOpening) {
    const KnownEye known;
    const EyeSummary whole = Eye(known.wave, known.bits, KnownEye::spb, 16);
    EXPECT_EQ(whole.height, 1.5);
    EXPECT_EQ(whole.phase, KnownEye::delay + 4);

    // Told where the bits arrive, fed in blocks that do not divide a bit.
    const double dt = 1e-12;
    TimeDomainEye blocks(KnownEye::spb, dt, KnownEye::delay + 4, 16, 2.0, 64);
    const std::vector<std::uint8_t> sent(known.bits.begin(), known.bits.end());
    for (std::size_t first = 0; first < known.wave.size(); first += 7) {
        const std::size_t count = std::min<std::size_t>(7, known.wave.size() - first);
        blocks.Add(known.wave.data() + first, count, first, sent);
    }
    const EyeOpening opening = blocks.Opening();
    EXPECT_EQ(opening.height, whole.height);
    EXPECT_EQ(opening.phase, 0.0);
    EXPECT_EQ(opening.threshold, 0.0);
    EXPECT_DOUBLE_EQ(opening.width, 8 * dt);
    EXPECT_DOUBLE_EQ(opening.widthStart, -4 * dt);
}

// Until a phase has seen both a 1 and a 0 there is no opening to report.
TEST(Eye, NoDecidedBitsGiveNoOpening) {
    const KnownEye known;
    for (std::size_t bits : {std::size_t{0}, std::size_t{16}, std::size_t{17}}) {
        const std::vector<int> few(known.bits.begin(),
                                   known.bits.begin() + static_cast<long>(bits));
        const EyeSummary eye = Eye(known.wave, few, KnownEye::spb, 16);
        EXPECT_EQ(eye.height, 0.0) << bits;
        EXPECT_EQ(eye.phase, 0u) << bits;
    }
}

}  // namespace
