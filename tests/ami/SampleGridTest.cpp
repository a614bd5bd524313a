#include <gtest/gtest.h>

#include "SampleGrid.h"

using namespace QuorvelZenth;

namespace {

// The pulse takes the nearest whole count; the filters the bit in sample
// intervals, whole where the two times are a whole ratio apart but for the
// rounding of the interval a simulator derives from the bit time.
TEST(SampleGrid, PulseCountIsTheNearestWholeAndTheFiltersTakeTheExactRatio) {
    struct Case {
        double sampleInterval, bitTime;
        int samplesPerBit;
        double bitInSamples;  // 0: the quotient of the two times
    };
    const Case cases[] = {
        {1.953125e-12, 1.25e-10, 64, 64.0},
        {1e-10 / 11, 1e-10, 11, 11.0},  // the quotient is 10.999999999999998
        {4e-11 / 15, 4e-11, 15, 15.0},  // and here 15.000000000000002
        {1e-12, 62.5e-12, 63, 0},
        {1.0, 63.49, 63, 63.49},
        {1.0, 0.5, 1, 0.5},
        {1.953e-12, 1.25e-10, 64, 0},  // an interval rounded to four digits is not whole
    };
    for (const Case& c : cases) {
        const SampleGrid grid = MakeSampleGrid("Larkspur", c.sampleInterval, c.bitTime);
        ASSERT_TRUE(grid.valid) << grid.notice;
        EXPECT_EQ(grid.samplesPerBit, c.samplesPerBit) << c.bitTime << " / " << c.sampleInterval;
        const double quotient = c.bitTime / c.sampleInterval;
        EXPECT_EQ(grid.bitInSamples, c.bitInSamples != 0 ? c.bitInSamples : quotient)
            << c.bitTime << " / " << c.sampleInterval;
        EXPECT_NEAR(grid.bitInSamples, quotient, 1e-9 * quotient);
    }
}

}  // namespace
