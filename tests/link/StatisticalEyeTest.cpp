// The statistical eye against computations written here: patterns enumerated
// exactly, a convolution on a much finer grid, closed forms with noise and
// jitter, and Monte Carlo. Every figure must hold within its reported bound:
// the true height lies in [height, height + heightErrorBound()].
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

#include "JitterNoise.h"
#include "JitteredStimulus.h"
#include "LinkTestSupport.h"
#include "PulseResponse.h"
#include "StatisticalEye.h"

using QuorvelZenthLink::BerBounds;
using QuorvelZenthLink::EyeSettings;
using QuorvelZenthLink::JitterKernel;
using QuorvelZenthLink::JitteredStimulus;
using QuorvelZenthLink::JitterNoise;
using QuorvelZenthLink::MakeJitterKernel;
using QuorvelZenthLink::StatisticalEye;

namespace {

const double dt = 1e-12;

EyeSettings At(double ber, std::size_t bins = 2048) {
    EyeSettings settings;
    settings.ber = ber;
    settings.voltageBins = bins;
    return settings;
}

double Q(double x) { return 0.5 * std::erfc(x / std::sqrt(2.0)); }

// The height of the eye of y = c0/2 + sum of +-ck/2 from all 2^m patterns:
// BER is constant between the breakpoints |y|; the half height is the first
// breakpoint after which it exceeds the target.
double EnumeratedHeight(double main, const std::vector<double>& others, double ber) {
    std::vector<double> ones;
    for (unsigned pattern = 0; pattern < (1u << others.size()); ++pattern) {
        double y = 0.5 * main;
        for (std::size_t k = 0; k < others.size(); ++k)
            y += ((pattern >> k) & 1 ? 0.5 : -0.5) * others[k];
        ones.push_back(y);
    }
    const auto rate = [&](double v) {
        double wrong = 0;
        for (double y : ones) wrong += (y < v) + (y < -v);
        return 0.5 * wrong / static_cast<double>(ones.size());
    };
    std::vector<double> breaks = {0};
    for (double y : ones) breaks.push_back(std::fabs(y));
    std::sort(breaks.begin(), breaks.end());
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        const double next = i + 1 < breaks.size() ? breaks[i + 1] : breaks[i] + 1;
        if (next > breaks[i] && rate(0.5 * (breaks[i] + next)) > ber) return 2 * breaks[i];
    }
    return 2 * breaks.back();
}

// The bound the engine aims at: 50 uV or a thousandth of the height.
void ExpectWithinBound(const StatisticalEye& eye, double exact, double allowed = 50e-6) {
    EXPECT_LE(eye.opening().height, exact + 1e-12);
    EXPECT_GE(eye.opening().height + eye.heightErrorBound(), exact - 1e-12);
    EXPECT_LE(eye.heightErrorBound(), std::max(allowed, 1e-3 * exact));
}

// One value per bit: the eye has one phase and its cursors are the pulse.
std::vector<double> OnePerBit(double main, const std::vector<double>& others) {
    std::vector<double> pulse = {0, main};
    pulse.insert(pulse.end(), others.begin(), others.end());
    return pulse;
}

// Cursors off any grid: the enumerated heights at several targets, where
// rare patterns decide (1e-1, 1e-2) and where only the worst case does.
TEST(StatisticalEye, HeightOfFewCursorsMatchesEveryPatternEnumerated) {
    const std::vector<double> others = {0.2113, -0.0871, 0.05349, 0.031, -0.0177, 0.00913, 0.0042};
    for (double ber : {1e-12, 1e-3, 1e-2, 0.05}) {
        const StatisticalEye eye(OnePerBit(1, others), 1, dt, At(ber));
        ExpectWithinBound(eye, EnumeratedHeight(1, others, ber));
        EXPECT_EQ(eye.opening().threshold, 0.0);
    }
}

// Two samples a bit: the aggressors' samples at the victim's sampling phase
// are more cursors of independent bits, those at the other phase are not.
TEST(StatisticalEye, CrosstalkJoinsAtTheSamplingPhaseAsEveryPatternEnumerated) {
    // Even samples: the victim's cursors (main 1 at index 2); odd ones low.
    const std::vector<double> victim = {0, 0.1, 1, 0.3, 0.2113, 0.05, -0.0871, 0, 0.031};
    // The aggressors: small at the even samples, large at the odd ones.
    const std::vector<std::vector<double>> aggressors = {
        {0.0, 0.4, 0.0531, 0.4, -0.0412, 0.4, 0.0187},
        {0.0173, 0.3, 0.0, 0.3, 0.0, 0.3, 0.0, 0.3, -0.0093}};
    std::vector<double> others = {0.2113, -0.0871, 0.031};
    for (const auto& aggressor : aggressors)
        for (std::size_t n = 0; n < aggressor.size(); n += 2) others.push_back(aggressor[n]);
    for (double ber : {1e-12, 1e-2}) {
        const StatisticalEye eye(victim, 2, dt, At(ber), aggressors);
        EXPECT_EQ(eye.opening().phase, 0.0);
        ExpectWithinBound(eye, EnumeratedHeight(1, others, ber));
        const StatisticalEye quiet(victim, 2, dt, At(ber));
        ExpectWithinBound(quiet, EnumeratedHeight(1, {0.2113, -0.0871, 0.031}, ber));
    }
    const StatisticalEye eye(victim, 2, dt, At(1e-12), aggressors);
    EXPECT_NEAR(eye.CrosstalkRms(0), 0.5 * std::sqrt(0.0531 * 0.0531 + 0.0412 * 0.0412 +
                                                     0.0187 * 0.0187),
                1e-15);
    EXPECT_NEAR(eye.CrosstalkPeak(1), 0.5 * (0.0173 + 0.0093), 1e-15);
}

// A band-limited channel with a long tail of small cursors: against a
// convolution on a grid 64 times finer than the engine's first pass with
// floor and ceiling rounding, which brackets the true distribution.
TEST(StatisticalEye, BandLimitedChannelMatchesAFineGridConvolution) {
    QuorvelZenthLinkTest::ClosedFormChannel channel;
    channel.tau = 10e-12;
    const double step = 2e-12;
    const std::size_t spb = 16;
    std::vector<double> impulse(800);
    for (std::size_t n = 0; n < impulse.size(); ++n)
        impulse[n] = channel.Impulse(static_cast<double>(n) * step);
    const std::vector<double> pulse =
        QuorvelZenthSignal::PulseResponse(impulse.data(), impulse.size(), spb, step);
    const double ber = 1e-12;
    const StatisticalEye eye(pulse, spb, step, At(ber));
    long first = 0;
    const std::vector<double> cursors = eye.Cursors(first);
    double main = 0;
    std::vector<double> others;
    for (std::size_t k = 0; k < cursors.size(); ++k)
        (static_cast<long>(k) + first == 0 ? main : others.emplace_back()) = cursors[k];
    ASSERT_GT(others.size(), 40u);

    // Floor and ceiling of each +-c/2 on a grid of h: every pattern's sum
    // lies between the two grid sums, so the heights bracket the exact one.
    double swing = std::fabs(main);
    for (double c : others) swing += std::fabs(c);
    const double h = swing / 2048 / 64;
    const auto height = [&](bool low) {
        const long size = static_cast<long>(swing / h) + 8;
        std::vector<double> pmf(static_cast<std::size_t>(2 * size + 1), 0.0), next(pmf.size());
        pmf[static_cast<std::size_t>(size)] = 1;
        for (double c : others) {
            const double half = 0.5 * std::fabs(c) / h;
            const long up =
                low ? static_cast<long>(std::floor(half)) : static_cast<long>(std::ceil(half));
            const long down =
                low ? -static_cast<long>(std::ceil(half)) : -static_cast<long>(std::floor(half));
            std::fill(next.begin(), next.end(), 0.0);
            for (long x = 0; x < static_cast<long>(pmf.size()); ++x) {
                if (pmf[static_cast<std::size_t>(x)] == 0) continue;
                next[static_cast<std::size_t>(x + up)] += 0.5 * pmf[static_cast<std::size_t>(x)];
                next[static_cast<std::size_t>(x + down)] += 0.5 * pmf[static_cast<std::size_t>(x)];
            }
            pmf.swap(next);
        }
        // A 1 errs when main/2 + s < v; a 0 when -main/2 - s' > v, s' of the
        // same distribution mirrored: BER(v) = (A(v) + A(-v)) / 2.
        std::vector<double> below(pmf.size() + 1, 0.0);
        for (std::size_t x = 0; x < pmf.size(); ++x) below[x + 1] = below[x] + pmf[x];
        const auto A = [&](double v) {
            // low: the sums are too low, so A is too high (pessimistic).
            const double x = (v - 0.5 * main) / h + static_cast<double>(size);
            const long i =
                low ? static_cast<long>(std::floor(x)) + 1 : static_cast<long>(std::ceil(x));
            return below[static_cast<std::size_t>(
                std::clamp(i, 0L, static_cast<long>(pmf.size())))];
        };
        long k = 0;
        while (0.5 * (A(static_cast<double>(k + 1) * h) + A(-static_cast<double>(k + 1) * h)) <=
               ber)
            ++k;
        return 2 * static_cast<double>(k) * h;
    };
    const double pessimistic = height(true), optimistic = height(false);
    EXPECT_LE(eye.opening().height, optimistic + 2 * h);
    EXPECT_GE(eye.opening().height + eye.heightErrorBound(), pessimistic - 2 * h);
    EXPECT_LE(eye.heightErrorBound(), std::max(1e-4, 2e-3 * eye.opening().height));
    EXPECT_GT(eye.opening().height, 0.0);
}

// One cursor and Gaussian noise: BER(v) = (Q((c0/2 - v)/s) + Q((c0/2 + v)/s)) / 2,
// down the tail to 1e-18, and the height where it meets the target.
TEST(StatisticalEye, OneCursorWithNoiseFollowsTheQFunction) {
    const double main = 0.2, sigma = 0.01;
    const auto exact = [&](double v) {
        return 0.5 * (Q((0.5 * main - v) / sigma) + Q((0.5 * main + v) / sigma));
    };
    for (double ber : {1e-6, 1e-12, 1e-18}) {
        EyeSettings settings = At(ber);
        settings.jitterNoise.rxNoise = sigma;
        const StatisticalEye eye({0, main, 0}, 1, dt, settings);
        double low = 0, high = 0.5 * main;
        for (int i = 0; i < 100; ++i)
            (exact(0.5 * (low + high)) <= ber ? low : high) = 0.5 * (low + high);
        // With noise the grid is about a 128th of its rms.
        ExpectWithinBound(eye, 2 * low, sigma / 40);
        for (double v : {0.0, 0.2 * low, low}) {
            const BerBounds bounds = eye.ErrorRatio(0, v);
            EXPECT_LE(bounds.atLeast, exact(v) * (1 + 1e-9)) << ber << " " << v;
            EXPECT_GE(bounds.atMost, exact(v) * (1 - 1e-9)) << ber << " " << v;
            // The bracket is tight: within a few grid steps of the threshold.
            EXPECT_LT(bounds.atMost, 3 * exact(v) + 1e-300) << ber << " " << v;
        }
    }
}

// The jitter kernel against E[hat(S/dt - k)] in closed form: S uniform on
// [-D, D] integrates the hat's antiderivative; dual-Dirac at +-dt/2 gives
// 1/4, 1/2, 1/4.
TEST(StatisticalEye, JitterKernelMatchesClosedForms) {
    const auto hatIntegral = [](double x) {
        if (x <= -1) return 0.0;
        if (x <= 0) return 0.5 * (x + 1) * (x + 1);
        if (x <= 1) return 1 - 0.5 * (1 - x) * (1 - x);
        return 1.0;
    };
    for (double d : {1.0, 2.5, 1.3}) {
        JitterNoise jitter;
        jitter.rxDj = d * dt;
        const JitterKernel kernel = MakeJitterKernel(jitter, dt);
        for (long k = -4; k <= 4; ++k) {
            const double expected = (hatIntegral(d - k) - hatIntegral(-d - k)) / (2 * d);
            const double got = k < kernel.first || k > kernel.last()
                                   ? 0.0
                                   : kernel.weights[static_cast<std::size_t>(k - kernel.first)];
            EXPECT_NEAR(got, expected, 1e-3) << d << " " << k;
        }
    }
    JitterNoise dcd;
    dcd.txDcd = 0.5 * dt;
    const JitterKernel kernel = MakeJitterKernel(dcd, dt);
    EXPECT_EQ(kernel.first, -1);
    ASSERT_EQ(kernel.weights.size(), 3u);
    EXPECT_NEAR(kernel.weights[0], 0.25, 1e-12);
    EXPECT_NEAR(kernel.weights[1], 0.5, 1e-12);
}

// Uniform Dj on a linear edge: a main cursor rising by 0.02 per sample with
// noise, so BER(j, 0) = Q(c0(j) / 2s); jitter of +-2 dt mixes the phases
// with weights 1/8, 1/4, 1/4, 1/4, 1/8.
TEST(StatisticalEye, UniformJitterOnALinearEdgeMixesNeighbouringPhases) {
    const double sigma = 0.01;
    std::vector<double> pulse(16);
    for (std::size_t n = 0; n < 16; ++n) pulse[n] = 0.02 * static_cast<double>(n);
    EyeSettings settings = At(1e-12);
    settings.jitterNoise.rxNoise = sigma;
    settings.jitterNoise.rxDj = 2 * dt;
    const StatisticalEye eye(pulse, 16, dt, settings);
    ASSERT_EQ(eye.peak(), 15u);
    const double weights[] = {0.125, 0.25, 0.25, 0.25, 0.125};
    for (std::size_t q : {2u, 5u, 8u}) {
        // Phase q is sample peak + q - 8; its neighbours q - 2 .. q + 2.
        double expected = 0;
        for (int k = -2; k <= 2; ++k) {
            const long n = 15 + static_cast<long>(q) - 8 + k;
            const double main = n >= 0 && n < 16 ? pulse[static_cast<std::size_t>(n)] : 0.0;
            expected += weights[k + 2] * Q(0.5 * main / sigma);
        }
        const BerBounds bounds = eye.ErrorRatio(q, 0);
        EXPECT_LE(bounds.atLeast, expected * (1 + 1e-6)) << q;
        EXPECT_GE(bounds.atMost, expected * (1 - 1e-6)) << q;
        EXPECT_LT(bounds.atMost, 2 * expected) << q;
    }
}

// Monte Carlo of random patterns with noise against the bounds of BER at a
// few thresholds; the statistical error is a few standard deviations.
TEST(StatisticalEye, MonteCarloErrorRatiosFallWithinTheBounds) {
    const std::vector<double> others = {0.45, -0.2, 0.1, 0.07, -0.04, 0.02, 0.01, -0.006, 0.003};
    const double main = 1, sigma = 0.05;
    EyeSettings settings = At(1e-3);
    settings.jitterNoise.rxNoise = sigma;
    const StatisticalEye eye(OnePerBit(main, others), 1, dt, settings);
    std::mt19937_64 random(12345);
    std::bernoulli_distribution coin;
    std::normal_distribution<double> noise(0, sigma);
    const int trials = 400000;
    for (double v : {0.05, 0.1, 0.15}) {
        int wrong = 0;
        for (int t = 0; t < trials; ++t) {
            const bool one = coin(random);
            double y = (one ? 0.5 : -0.5) * main + noise(random);
            for (double c : others) y += (coin(random) ? 0.5 : -0.5) * c;
            wrong += one ? y < v : y > v;
        }
        const double rate = static_cast<double>(wrong) / trials;
        const double spread = 4 * std::sqrt(rate * (1 - rate) / trials) + 1e-6;
        const BerBounds bounds = eye.ErrorRatio(0, v);
        EXPECT_GE(rate + spread, bounds.atLeast) << v;
        EXPECT_LE(rate - spread, bounds.atMost) << v;
        EXPECT_GT(rate, 1e-3) << "the thresholds must sit where Monte Carlo resolves";
    }
}

// A closed eye is reported closed: twenty cursors that together exceed the
// main one, each pattern far more likely than the target.
TEST(StatisticalEye, ClosedEyeIsReportedClosed) {
    const StatisticalEye eye(OnePerBit(1, std::vector<double>(20, 0.05002)), 1, dt, At(1e-12));
    EXPECT_FALSE(eye.open());
    EXPECT_EQ(eye.opening().height, 0.0);
    EXPECT_EQ(eye.opening().width, 0.0);
    EXPECT_GT(eye.ErrorRatio(0, 0).atLeast, 1e-12);
    for (const std::vector<double>& pulse :
         {std::vector<double>{}, std::vector<double>(8, 0.0), std::vector<double>(8, -1.0)}) {
        const StatisticalEye nothing(pulse, 4, dt, At(1e-12));
        EXPECT_EQ(nothing.opening().height, 0.0);
        EXPECT_EQ(nothing.opening().width, 0.0);
    }
}

// A main bit shaped 0.6, 1.0, 0.8, 0.4 with one post-cursor bit of 0.2:
// heights 0.4, 0.8, 0.6 at samples 4 to 6, so the sampling phase is the
// peak and the eye is open at threshold 0 from sample 4 to 6.
TEST(StatisticalEye, ShapedMainCursorPicksThePhaseOfTheLargestHeight) {
    const std::vector<double> pulse = {0,   0,   0,   0,   0.6, 1.0, 0.8, 0.4,
                                       0.2, 0.2, 0.2, 0.2, 0,   0,   0,   0};
    const StatisticalEye eye(pulse, 4, dt, At(1e-12));
    EXPECT_EQ(eye.peak(), 5u);
    ExpectWithinBound(eye, 0.8);
    EXPECT_DOUBLE_EQ(eye.opening().phase, 0.0);
    EXPECT_DOUBLE_EQ(eye.opening().width, 3 * dt);
    EXPECT_DOUBLE_EQ(eye.opening().widthStart, -dt);
    EXPECT_EQ(eye.widthErrorBound(), 0.0);
    long first = 0;
    EXPECT_EQ(eye.Cursors(first), (std::vector<double>{0, 1.0, 0.2, 0}));
    EXPECT_EQ(first, -1);
}

// The time-domain stimulus with DCD of half a sample: rising edges half a
// sample late, falling ones half a sample early, so the sample that holds
// the edge is the mean of the two levels, 0; without jitter, plain NRZ.
TEST(StatisticalEye, TimeDomainStimulusMovesEdgesByTheDcd) {
    const std::vector<std::uint8_t> bits = {0, 1, 1, 0, 1};
    const std::size_t spb = 4;
    JitteredStimulus plain(JitterNoise{}, spb, dt);
    JitterNoise dcd;
    dcd.txDcd = 0.5 * dt;
    JitteredStimulus moved(dcd, spb, dt);
    for (std::size_t n = 0; n < bits.size() * spb; ++n) {
        const double level = bits[n / spb] ? 0.5 : -0.5;
        EXPECT_EQ(plain.Sample(n, bits), level) << n;
        // Rising edges before bits 1 and 4: sample 4 and 16; falling before
        // bit 3: sample 11, the last of bit 2.
        const double expected = n == 4 || n == 11 || n == 16 ? 0.0 : level;
        EXPECT_NEAR(moved.Sample(n, bits), expected, 1e-12) << n;
    }
}

}  // namespace
