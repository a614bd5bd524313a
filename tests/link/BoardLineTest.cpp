// The line model of the example channels against closed forms: the loss it
// is made for, the low-loss line's attenuation at the material's reference
// frequency, the skin effect's root law, a whole line of no loss at 0 Hz,
// and a causal impulse response, by a direct inverse Fourier transform.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdio>
#include <fstream>
#include <string>

#include "BoardLine.h"
#include "LinkTestSupport.h"

namespace {

using QuorvelZenthSignal::BoardLine;

constexpr double pi = 3.14159265358979323846;
constexpr double c0 = 299792458.0;
constexpr double nepersToDecibels = 20 / 2.302585092994046;

TEST(BoardLine, LosesWhatItIsMadeForAtItsFrequency) {
    for (double decibels : {5.0, 10.0, 20.0, 30.0, 35.0}) {
        for (double frequency : {4e9, 1e9}) {
            const BoardLine line = BoardLine::WithLoss(decibels, frequency);
            EXPECT_NEAR(line.LossDb(frequency), decibels, 1e-9 * decibels);
            EXPECT_NEAR(-20 * std::log10(std::abs(line.Transfer(frequency))), decibels,
                        1e-9 * decibels);
        }
    }
    // Longer lines for more loss, in proportion.
    EXPECT_NEAR(BoardLine::WithLoss(30, 4e9).length(), 3 * BoardLine::WithLoss(10, 4e9).length(),
                1e-12);
    EXPECT_THROW(BoardLine::WithLoss(0, 4e9), std::invalid_argument);
}

// A low-loss line at the material's reference frequency (1 GHz, where its
// permittivity and loss tangent are given) attenuates
// skin + pi f sqrt(eps') tan(delta) / c per metre, to O(tan(delta)^2); the
// skin effect alone grows as the root of the frequency.
TEST(BoardLine, AttenuationIsTheLowLossLinesClosedForm) {
    const BoardLine::Material board = BoardLine::kMidLossBoard;
    const BoardLine line = BoardLine::WithLoss(20, 4e9);
    const double f = 1e9;
    const double dielectric = pi * f * std::sqrt(board.permittivity) * board.lossTangent / c0;
    const double expected = nepersToDecibels * (board.skinLossAt1GHz + dielectric) * line.length();
    EXPECT_NEAR(line.LossDb(f), expected, 1e-4 * expected);

    // Without the dielectric's loss the line is its skin effect alone.
    const BoardLine skinOnly = BoardLine::WithLoss(20, 4e9, {board.skinLossAt1GHz, 3.8, 0});
    for (double frequency : {0.25e9, 1e9, 4e9, 16e9}) {
        EXPECT_NEAR(skinOnly.LossDb(frequency), 20 * std::sqrt(frequency / 4e9), 1e-9) << frequency;
        // Its phase turns as far as its magnitude falls: sqrt(j f).
        const std::complex<double> gamma = skinOnly.Propagation(frequency);
        const double delay = 2 * pi * frequency * std::sqrt(3.8) / c0;
        EXPECT_NEAR(gamma.imag() - delay, gamma.real(), 1e-9 * gamma.real()) << frequency;
    }
    EXPECT_EQ(line.Transfer(0), std::complex<double>(1, 0));
    // Loss grows with frequency.
    double previous = 0;
    for (double frequency = 0.5e9; frequency <= 40e9; frequency *= 2) {
        EXPECT_GT(line.LossDb(frequency), previous);
        previous = line.LossDb(frequency);
    }
}

// h(t) = 2 integral over f of Re(H(f) exp(j 2 pi f t)). The line's delay
// at the highest frequencies, T, is its earliest: a causal line gives
// nothing before T, while the same magnitude with a linear phase of delay T
// (not causal) would spread well before it.
TEST(BoardLine, ImpulseResponseIsCausal) {
    const BoardLine line = BoardLine::WithLoss(10, 4e9);
    const double df = 5e6, top = 120e9;
    const auto impulse = [&](double t, bool linearPhase, double delay) {
        double sum = 0;
        for (double f = df / 2; f < top; f += df) {
            const std::complex<double> h =
                linearPhase ? std::polar(std::abs(line.Transfer(f)), -2 * pi * f * delay)
                            : line.Transfer(f);
            sum += (h * std::polar(1.0, 2 * pi * f * t)).real();
        }
        return 2 * sum * df;
    };
    const double f = 1e15;
    const double earliest = line.Propagation(f).imag() / (2 * pi * f) * line.length();
    double peak = 0;
    for (double t = earliest; t < earliest + 300e-12; t += 5e-12) {
        peak = std::max(peak, impulse(t, false, 0));
    }
    ASSERT_GT(peak, 1e9);
    for (double before : {10e-12, 20e-12, 50e-12}) {
        EXPECT_LT(std::fabs(impulse(earliest - before, false, 0)), 1e-4 * peak) << before;
    }
    // Not causal: a sizeable share of the peak before its delay.
    EXPECT_GT(std::fabs(impulse(earliest - 10e-12, true, earliest + 30e-12)), 1e-2 * peak);
}

// The kit's example channels are the lines they are named after, and the
// tool makes an impulse of each without a warning.
TEST(BoardLine, KitChannelsAreTheLinesTheyAreNamedAfter) {
    for (int decibels : {10, 20, 30}) {
        const std::string file = std::string(QZ_EXAMPLE_CHANNELS_DIR) + "/channel_" +
                                 std::to_string(decibels) + "dB.s2p";
        std::ifstream in(file);
        double atFourGigahertz = 0;
        for (std::string line; std::getline(in, line);) {
            double f, s11r, s11i, s21r, s21i;
            if (std::sscanf(line.c_str(), "%lf %lf %lf %lf %lf", &f, &s11r, &s11i, &s21r, &s21i) ==
                    5 &&
                f == 4) {
                atFourGigahertz = -20 * std::log10(std::hypot(s21r, s21i));
            }
        }
        EXPECT_NEAR(atFourGigahertz, decibels, 1e-6) << file;

        const QuorvelZenthLink::Channel channel = QuorvelZenthLinkTest::LoadTestChannel(file);
        EXPECT_TRUE(channel.info.warnings.empty()) << file;
        EXPECT_LT(channel.info.discardedEnergy, 1e-3) << file;
        EXPECT_EQ(channel.info.dcValue, 1.0) << file;
    }
}

}  // namespace
