/*
 * Tests the receiver's filter banks on their own: the bandwidth table's one-pole responses, the
 * bandwidth bank's default branch and its taps, its handling of an out-of-range level, and how tap
 * counts follow the samples per bit. A BankHarness prepares one bank and fires it sample by
 * sample, and its sink holds the latest output. That output is compared with the harness's Filter
 * applied to the selected branch.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "BandwidthBank.h"
#include "BandwidthTables.h"
#include "BankHarness.h"
#include "EqualizerBank.h"
#include "Larkspur.h"
#include "Larkspur_lti.h"
#include "ModelHarness.h"
#include "PortableMath.h"
#include "ReceiverConstants.h"

using namespace QuorvelZenth;
using namespace QuorvelZenthTest;

namespace {

TEST(BandwidthTables, OnePoleResponsesFollowTheirRule) {
    const BandwidthTable& table = BandwidthTables();
    // At k = 0 the exponential is 1, so the first value is w itself for the 5 GHz corner, 2π times
    // 5e9.
    EXPECT_EQ(table.response[0][0], 31415926535.89793);
    const double corners[] = {5e9, 7.5e9, 10e9, 12.5e9, 15e9, 17.5e9};
    for (int level = 0; level < BandwidthLevelCount; ++level) {
        // Angular frequency of the corner; each value must equal w·exp(−w t) exactly, computed
        // with the same Exp the library uses.
        const double w = 6.283185307179586 * corners[level];
        for (int k : {0, 1, 37, 100}) {
            // Stamps lie 1 ps apart, so index k is at k picoseconds.
            EXPECT_EQ(table.timeStamps[k], k * 1e-12);
            EXPECT_EQ(table.response[level][k], w * Exp(-w * (k * 1e-12))) << level << ", " << k;
        }
    }
}

TEST(BandwidthBank, TheLevelPicksOneBranchAndTheReceiverDefaultIs15GHz) {
    // Level 4 selects the fifth corner in the list, 15e9.
    EXPECT_EQ(Larkspur().bandwidth.BandwidthLevel, 4.0);
    EXPECT_EQ(Larkspur_lti().bandwidth.BandwidthLevel, 4.0);
    BandwidthBank bank{ReceiverBandwidthLevel};
    BankHarness<BandwidthBank> harness(bank);
    ASSERT_TRUE(harness.Prepare());
    EXPECT_EQ(bank.filters[4].TapCount, 52);
    // Tap 0 holds the response's first half cell, where it starts with a jump:
    // the one-pole area 1 - exp(-w dt / 2), to within the table's cubic pieces.
    const double halfCell = 0.5 / bank.filters[4].SampleRate;
    EXPECT_NEAR(bank.filters[4].Taps[0], 1.0 - std::exp(-6.283185307179586 * 15e9 * halfCell),
                1e-6);
    const std::vector<double> input = TestWave(80, 1.0);
    std::vector<double> output;
    for (double sample : input) {
        ASSERT_TRUE(harness.Fire(sample));
        output.push_back(harness.sink[0]);
    }
    // Exact equality: the bank must give bit for bit what convolving the input with branch 4's
    // taps gives.
    EXPECT_EQ(output, Filter(bank.filters[4], input));
}

TEST(BandwidthBank, ALevelOutsideTheSixBranchesFailsEveryFiring) {
    // Level 6 is one past the last of six branches, numbered 0 to 5.
    BandwidthBank bank{6};
    BankHarness<BandwidthBank> harness(bank);
    ASSERT_TRUE(harness.Prepare());
    testing::internal::CaptureStderr();
    EXPECT_FALSE(harness.Fire(1.0));
    // A second firing fails too and prints the same message again, so the error recurs on every
    // firing instead of being reported once.
    EXPECT_FALSE(harness.Fire(1.0));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Control input signal value is equal to 6.  There are 6 inputs connected.  The "
              "valid control input range is [0,5].\n"
              "Control input signal value is equal to 6.  There are 6 inputs connected.  The "
              "valid control input range is [0,5].\n");
}

TEST(EqualizerBank, TapCountsFollowTheSampleRate) {
    struct Case {
        double samplePerBit;
        int equalizerTaps, bandwidthTaps;
    };
    // Tap counts scale with the samples per bit: halving 64 to 32 halves both counts, 324 to 162
    // and 52 to 26.
    const Case cases[] = {{64, 324, 52}, {32, 162, 26}, {8, 41, 7}};
    for (const Case& c : cases) {
        EqualizerBank equalizer(1, 2.985);
        equalizer.SamplePerBit = c.samplePerBit;
        BandwidthBank bandwidth{ReceiverBandwidthLevel};
        bandwidth.SamplePerBit = c.samplePerBit;
        ASSERT_TRUE(equalizer.Setup());
        ASSERT_TRUE(bandwidth.Setup());
        EXPECT_EQ(equalizer.filters[15].TapCount, c.equalizerTaps) << c.samplePerBit;
        EXPECT_EQ(bandwidth.filters[0].TapCount, c.bandwidthTaps) << c.samplePerBit;
        EXPECT_EQ(equalizer.InverseBitTime, 1.0 / 1.25e-10);
        // Setup was called directly rather than through a harness, so the table copies it made are
        // released by hand.
        ReleaseTableCopies(equalizer);
        ReleaseTableCopies(bandwidth);
    }
}

}  // namespace
