// The models at the sample intervals a simulator may pick, 16 to 256 samples
// per 125 ps bit and one bit of 62.5 samples: every filter's gain and the
// models' small-signal gains hold to the continuous responses they are
// drawn from, whatever the rate.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "BandwidthBank.h"
#include "BandwidthTables.h"
#include "BankHarness.h"
#include "DeEmphasisTables.h"
#include "EqualizerTables.h"
#include "Foxglove.h"
#include "Foxglove_lin.h"
#include "Larkspur.h"
#include "Larkspur_lti.h"
#include "ModelHarness.h"
#include "ReceiverConstants.h"
#include "TransmitterConstants.h"

using namespace QuorvelZenth;
using namespace QuorvelZenthTest;

namespace {

constexpr double BitTime = 1.25e-10;
const double rates[] = {16, 32, 62.5, 64, 128, 256};

constexpr double TwoPi = 6.283185307179586;
constexpr double Corners[BandwidthLevelCount] = {5e9, 7.5e9, 10e9, 12.5e9, 15e9, 17.5e9};
constexpr double TableSpan = 100e-12;

// The one-pole step response the bank's branch is drawn from, for a step
// that starts half a sample before sample 0 (each input sample stands for
// its own interval), cut where the table ends; the last tap takes the
// table's rest.
double OnePoleStep(double corner, double t) {
    return 1.0 - std::exp(-TwoPi * corner * std::min(t, TableSpan));
}

// A table row's area by Simpson's rule on its even stamps (an even number of
// intervals from the first stamp, the last interval by the trapezoid rule).
double SimpsonArea(const double* values, int count, double step) {
    double sum = 0;
    int k = 0;
    for (; k + 2 < count; k += 2) sum += step / 3 * (values[k] + 4 * values[k + 1] + values[k + 2]);
    if (k + 1 < count) sum += step / 2 * (values[k] + values[k + 1]);
    return sum;
}

std::string At(double samplesPerBit) { return std::to_string(samplesPerBit) + " samples per bit"; }

TEST(SampleRate, EveryBandwidthBranchStepsAsItsOnePole) {
    for (double rate : rates) {
        for (int level = 0; level < BandwidthLevelCount; ++level) {
            BandwidthBank bank{static_cast<double>(level)};
            bank.SamplePerBit = rate;
            BankHarness<BandwidthBank> harness(bank);
            ASSERT_TRUE(harness.Prepare());
            const double dt = BitTime / rate;
            const int lastTap = bank.filters[level].TapCount - 1;
            for (int k = 0; k * dt < 2 * TableSpan; ++k) {
                ASSERT_TRUE(harness.Fire(1.0));
                const double t = k < lastTap ? (k + 0.5) * dt : TableSpan;
                EXPECT_NEAR(harness.sink[0], OnePoleStep(Corners[level], t), 1e-5)
                    << "branch " << level << ", sample " << k << ", " << At(rate);
            }
        }
    }
}

// DC gains from the taps the models set up: the same at every rate (the
// taps add up to the tables' areas), and the tables' areas by Simpson's rule
// times the constants of the paths, to within the two quadratures' spread.
double LarkspurLtiGain(int limit, int level, double rate) {
    Larkspur_lti lti;
    lti.SamplePerBit = rate;
    lti.Limit = limit;
    lti.EQ_Level = level;
    EXPECT_TRUE(lti.Setup());
    const EqualizerBank& bank = limit == 0 ? lti.eqBank0 : lti.eqBank1;
    const double gain = bank.BankGain * TapSum(bank.filters[level]) *
                        TapSum(lti.bandwidth.filters[4]) * OutputPaths[limit].inner *
                        OutputPaths[limit].outer;
    EXPECT_TRUE(lti.Finalize());
    return gain;
}

double FoxgloveLinGain(int de, double rate) {
    Foxglove_lin lin;
    lin.SamplePerBit = rate;
    lin.DE_Level = de;
    EXPECT_TRUE(lin.Setup());
    const double gain = TapSum(lin.deEmphasis.filters[7 - de]) * TapSum(lin.bandwidth.filters[3]);
    EXPECT_TRUE(lin.Finalize());
    return gain;
}

TEST(SampleRate, LinearSubModelsKeepTheirDcGainAtEveryRate) {
    for (int limit : {0, 1}) {
        for (int level = 0; level < EqualizerLevelCount; ++level) {
            const double finest = LarkspurLtiGain(limit, level, 256);
            const double tableArea =
                EqualizerBankGain[limit] *
                SimpsonArea(EqualizerResponse[limit][level], EqualizerPointCount, 8e-12) *
                OnePoleStep(15e9, TableSpan) * OutputPaths[limit].inner * OutputPaths[limit].outer;
            EXPECT_NEAR(finest, tableArea, 0.01 * std::fabs(tableArea))
                << "Larkspur_lti Limit " << limit << ", EQ_Level " << level;
            for (double rate : rates) {
                EXPECT_NEAR(LarkspurLtiGain(limit, level, rate), finest, 1e-9 * std::fabs(finest))
                    << "Larkspur_lti Limit " << limit << ", EQ_Level " << level << ", " << At(rate);
            }
        }
    }
    for (int de = 0; de < DeLevelCount; ++de) {
        const double finest = FoxgloveLinGain(de, 256);
        const double tableArea =
            SimpsonArea(DeResponse[de], DePointCount, 4e-12) * OnePoleStep(12.5e9, TableSpan);
        EXPECT_NEAR(finest, tableArea, 0.01 * std::fabs(tableArea)) << "Foxglove_lin DE_Level " << de;
        for (double rate : rates) {
            EXPECT_NEAR(FoxgloveLinGain(de, rate), finest, 1e-9 * std::fabs(finest))
                << "Foxglove_lin DE_Level " << de << ", " << At(rate);
        }
    }
}

// A small constant through the waveform models settles on the small-signal
// DC gain, the same at every rate.
template <typename Model>
double SmallSignalGain(double rate) {
    Model model;
    model.SamplePerBit = rate;
    const double amplitude = 1e-6;
    const std::size_t settled = static_cast<std::size_t>(rate * 6.5) + 1;  // 812 ps
    const auto run = RunCycle(model, std::vector<double>(settled, amplitude));
    EXPECT_TRUE(run.everyRun);
    return run.output.back() / amplitude;
}

TEST(SampleRate, WaveformModelsKeepTheirSmallSignalGainAtEveryRate) {
    const double larkspur = SmallSignalGain<Larkspur>(256);
    const double foxglove = SmallSignalGain<Foxglove>(256);
    for (double rate : rates) {
        EXPECT_NEAR(SmallSignalGain<Larkspur>(rate), larkspur, 1e-3 * std::fabs(larkspur))
            << At(rate);
        EXPECT_NEAR(SmallSignalGain<Foxglove>(rate), foxglove, 1e-3 * std::fabs(foxglove))
            << At(rate);
    }
}

}  // namespace
