// The statistical eye of hand-made pulse responses against hand computations.
// Four samples per bit; each pulse is chosen so that its cursors fall on the
// eye's voltage grid, which makes the computed openings exact.
#include <gtest/gtest.h>

#include "StatisticalEye.h"

using QuorvelZenthLink::StatisticalEye;

namespace {

const double dt = 1e-12;

std::vector<double> Bits(std::initializer_list<double> cursors) {
    std::vector<double> pulse;
    for (double cursor : cursors) pulse.insert(pulse.end(), 4, cursor);
    return pulse;
}

// Cursors 0.125, 1, 0.25 held for a whole bit each: the intersymbol part is
// +-0.0625 +-0.125, i.e. -0.1875, -0.0625, 0.0625, 0.1875 with chances 1/4.
// A 1 (at 0.5 + that) is read wrong below the threshold v; a 0 above it.
// BER(v) = 0 for |v| <= 0.3125; 1/8 up to |v| = 0.4375 (the lowest 1 alone
// is below v); 1/4 beyond. So the height is 0.625 at 1e-12 and at 0.1, 0.875
// at 0.125 and 0.2; every phase of the bit sees the same cursors: 1 UI wide.
TEST(StatisticalEye, FlatCursorsGiveTheHandComputedHeights) {
    const std::vector<double> pulse = Bits({0, 0.125, 1, 0.25, 0});
    const struct {
        double ber, height;
    } cases[] = {{1e-12, 0.625}, {0.1, 0.625}, {0.125, 0.875}, {0.2, 0.875}};
    for (const auto& c : cases) {
        // 2200 steps over the largest swing (1.375) make a grid of 0.000625.
        const StatisticalEye eye(pulse, 4, dt, c.ber, 2200);
        EXPECT_NEAR(eye.opening().height, c.height, 1e-9) << c.ber;
        EXPECT_NEAR(eye.opening().threshold, 0.0, 1e-9);
        EXPECT_DOUBLE_EQ(eye.opening().width, 4 * dt);
        EXPECT_EQ(eye.peak(), 10u) << "the middle of the flat top, phases 8 to 11";
    }
}

// A main bit shaped 0.6, 1.0, 0.8, 0.4 with one post-cursor bit of 0.2.
// Phases around the peak (sample 5): sample 3 sees c0 = 0 (closed), sample 4
// c0 0.6 and c1 0.2 (height 0.4), sample 5 c0 1.0 and c1 0.2 (0.8), sample 6
// c0 0.8 and c1 0.2 (0.6). Best: the peak, 0.8; open at threshold 0 at
// samples 4 to 6: 3 sample intervals wide, starting one before the peak.
TEST(StatisticalEye, ShapedMainCursorPicksThePhaseOfTheLargestHeight) {
    const std::vector<double> pulse = {0,   0,   0,   0,   0.6, 1.0, 0.8, 0.4,
                                       0.2, 0.2, 0.2, 0.2, 0,   0,   0,   0};
    const StatisticalEye eye(pulse, 4, dt, 1e-12, 1200);
    EXPECT_EQ(eye.peak(), 5u);
    EXPECT_NEAR(eye.opening().height, 0.8, 1e-9);
    EXPECT_DOUBLE_EQ(eye.opening().phase, 0.0);
    EXPECT_DOUBLE_EQ(eye.opening().width, 3 * dt);
    EXPECT_DOUBLE_EQ(eye.opening().widthStart, -dt);
    long first = 0;
    EXPECT_EQ(eye.Cursors(first), (std::vector<double>{0, 1.0, 0.2, 0}));
    EXPECT_EQ(first, -1);
    // At the sampling phase and its middle threshold no pattern errs.
    EXPECT_EQ(eye.ErrorRatio(eye.samplingPhaseIndex(), eye.thresholdIndex()), 0.0);
}

// Many equal cursors: the worst case needs all of them at once, rarer than
// the target, so the opening at 1e-6 is larger than the worst case.
TEST(StatisticalEye, RarePatternsBeyondTheTargetStayOpen) {
    // Twenty post-cursors of 0.03: the intersymbol part is 0.015 (2k - 20)
    // with k ones, binomial(20, 1/2). At 1e-6 (per bit, half of it on each
    // side) the extremes k = 0, 20 (1e-6 each) and k = 1, 19 (2e-5) add up to
    // 2.1e-5 / 2 > 1e-6 for k = 1: only k = 0 may be cut, and P(k = 0) / 2 =
    // 4.8e-7 <= 1e-6, so the 1 bit's lowest level is 0.5 - 0.27 = 0.23.
    std::vector<double> cursors = {0, 1};
    cursors.insert(cursors.end(), 20, 0.03);
    std::vector<double> pulse;
    for (double cursor : cursors) pulse.push_back(cursor);
    const StatisticalEye worst(pulse, 1, dt, 1e-12, 1600);
    const StatisticalEye rare(pulse, 1, dt, 1e-6, 1600);
    EXPECT_NEAR(worst.opening().height, 1 - 2 * 0.3, 1e-9);
    EXPECT_NEAR(rare.opening().height, 2 * 0.23, 1e-9);
}

TEST(StatisticalEye, NothingToSeeGivesAClosedEye) {
    for (const std::vector<double>& pulse :
         {std::vector<double>{}, std::vector<double>(8, 0.0), std::vector<double>(8, -1.0)}) {
        const StatisticalEye eye(pulse, 4, dt, 1e-12, 1000);
        EXPECT_EQ(eye.opening().height, 0.0);
        EXPECT_EQ(eye.opening().width, 0.0);
    }
}

}  // namespace
