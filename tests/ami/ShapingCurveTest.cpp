// The curve each model's linear-mode shaping takes for its levels. Both
// descriptions in one program: their shared pieces are defined once.
#include <gtest/gtest.h>

#include "ReceiverDescription.h"
#include "TransmitterDescription.h"

using namespace QuorvelZenth;

namespace {

TEST(ShapingCurve, ReceiverLimitZeroCompressesEveryOtherValueLimitsHard) {
    struct Case {
        std::int32_t limit;
        double amplitude, gain;
    };
    const Case cases[] = {
        {0, 0.4, 2.5}, {1, 0.3, 3.3333333333333335}, {-3, 0.3, 3.3333333333333335}};
    for (const Case& c : cases) {
        const LimiterCurve curve = ReceiverShapingCurve(c.limit);
        EXPECT_EQ(curve.amplitude, c.amplitude) << c.limit;
        EXPECT_EQ(curve.gain, c.gain) << c.limit;
    }
}

TEST(ShapingCurve, TransmitterTruncatesTheLevelAndTakesLevel7OutsideTheRange) {
    struct Case {
        double vodLevel;
        double amplitude;
    };
    // Level 6 shapes with 0.752, not the waveform limiter's 0.742.
    const Case cases[] = {{6, 0.752}, {6.9, 0.752}, {-0.5, 0.353}, {0, 0.353}, {3.7, 0.518},
                          {7, 0.815}, {8, 0.815},   {9, 0.815},    {-1, 0.815}};
    for (const Case& c : cases) {
        const LimiterCurve curve = TransmitterShapingCurve(c.vodLevel);
        EXPECT_EQ(curve.amplitude, c.amplitude) << c.vodLevel;
        EXPECT_EQ(curve.gain, 1.0 / c.amplitude) << c.vodLevel;
    }
    EXPECT_EQ(TransmitterShapingCurve(8).gain, 1.2269938650306749);
    EXPECT_EQ(SwingGain[6], 0.742);
}

}  // namespace
