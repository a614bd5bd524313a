/*
 * Tests the linear-mode pulse arithmetic piece by piece: the pulse, the dt-scaled convolution, the
 * peak search, the scaling factor that a limiter curve gives at the peak, and the log that
 * ScaleByPulseCompression writes. The per-sample engine serves as the reference; each runnable
 * instruction set's block kernels must give the same column and the same log bytes. It also tests
 * how MakeSampleGrid rounds and refuses samples per bit, and how TruncateToInt32 saturates.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "BlockKernels.h"
#include "Engine.h"
#include "InstructionSets.h"
#include "PortableMath.h"
#include "PulseShaping.h"
#include "SameSamples.h"
#include "SampleGrid.h"

using namespace QuorvelZenth;

namespace {

// Scales a one-sample column whose pulse response peaks at `peak` (dt 1,
// one sample per bit) and returns the factor it was scaled by.
double RatioAtPeak(const LimiterCurve& curve, double peak) {
    double column = 2 * peak;  // the pulse's +0.5 level times the column
    std::ostringstream log;
    ScaleByPulseCompression(log, &column, 1, 1, 1.0, curve);
    // The column was scaled in place, so dividing by its starting value gives the factor.
    return column / (2 * peak);
}

// The receiver's two curves and a transmitter swing.
const LimiterCurve mild = LimiterCurve::Saturating(0.4);
const LimiterCurve hard = LimiterCurve::Saturating(0.3);
const LimiterCurve swing3 = LimiterCurve::Saturating(0.518);

TEST(PulseShaping, RatioIsTheCurveAtThePeakOverThePeak) {
    struct Case {
        LimiterCurve curve;
        double peak, ratio;
    };
    // A curve of swing a gives a·tanh(peak/a)/peak; for example, mild at 0.5 gives 0.4 ×
    // tanh(1.25) / 0.5 = 0.678627. A small peak gives nearly 1, since tanh(x) ≈ x there.
    const Case cases[] = {
        {mild, 0.5, 0.678627},
        {mild, 1.0, 0.394646},
        {mild, 0.01, 0.999792},
        {hard, 0.5, 0.558666},
        {hard, 1.0, 0.299237},
        {hard, 0.01, 0.999630},
        {swing3, 0.5, 0.518 * Tanh(0.5 / 0.518) / 0.5},
    };
    // A tolerance of 5e-7 matches the six decimals of the expected ratios.
    for (const Case& c : cases) {
        EXPECT_NEAR(RatioAtPeak(c.curve, c.peak), c.ratio, 5e-7)
            << c.curve.amplitude << " at " << c.peak;
    }
}

TEST(PulseShaping, PulseIsZeroOneZeroAtHalfLevels) {
    // With 2 samples per bit the pulse has 3 × 2 samples: one low bit, one high bit and one low
    // bit.
    EXPECT_EQ(MakePulse(2), (std::vector<double>{-0.5, -0.5, 0.5, 0.5, -0.5, -0.5}));
}

TEST(PulseShaping, ConvolutionSumsTheExistingTermsInOrderAndScalesByDt) {
    const std::vector<double> pulse = {-0.5, 0.5, -0.5};
    const double column[] = {1, 2};
    // Traced with dt 0.5: -0.5·1·0.5 = -0.25; (0.5·1 - 0.5·2)·0.5 = -0.25; (-0.5·1 + 0.5·2)·0.5 =
    // 0.25; -0.5·2·0.5 = -0.5. The output length is rows + pulse - 1 = 4.
    EXPECT_EQ(ConvolvePulse(pulse, column, 2, 0.5),
              (std::vector<double>{-0.25, -0.25, 0.25, -0.5}));
    // With no rows the output still has pulse - 1 = 2 samples, all zero.
    EXPECT_EQ(ConvolvePulse(pulse, column, 0, 0.5), (std::vector<double>{0, 0}));
}

TEST(PulseShaping, PeakStartsFarBelowZeroAndIgnoresNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(PeakOf({nan, -3, nan}), -3);
    // The search starts at -1e12, so anything below that reports -1e12.
    EXPECT_EQ(PeakOf({-2e12}), -1e12);
    EXPECT_EQ(PeakOf({0, 0}), 0);
}

TEST(PulseShaping, AZeroColumnKeepsRatioOneAndLogsEveryStep) {
    double column[3] = {0, 0, 0};
    std::ostringstream log;
    // Three rows and a three-sample pulse give 5 outputs, which the log lists before and after the
    // curve.
    ScaleByPulseCompression(log, column, 3, 1, 1e-12, mild);
    EXPECT_EQ(log.str(),
              "pulse array created.\n"
              "convolution completed. Lenth of output = 5\n0\n0\n0\n0\n0\n"
              "peak of conv = 0\n"
              "nonlinear processing completed. \n0\n0\n0\n0\n0\n"
              "peak of conv_nlti = 0\n");
    EXPECT_EQ(column[0], 0);
}

// The column and the log of the pulse arithmetic, one by one as written or
// with the block kernels of an instruction set.
struct Shaped {
    std::vector<double> column;
    std::string log;
};

Shaped Shape(std::vector<double> column, int samplesPerBit, const LimiterCurve& curve,
             Engine engine) {
    std::ostringstream log;
    ScaleByPulseCompression(log, column.data(), column.size(), samplesPerBit, 1.953125e-12, curve,
                            engine);
    return {column, log.str()};
}

TEST(PulseShaping, BlockKernelsGiveTheSameColumnAndLogToTheByte) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        int samplesPerBit;
        std::size_t rows;
        std::vector<std::pair<std::size_t, double>> specials;
    };
    // Columns shorter and longer than the pulse, a one-sample pulse, and
    // non-finite values that reach only the outputs whose sums hold them.
    const Case cases[] = {
        {64, 0, {}},
        {64, 1, {}},
        {64, 191, {}},
        {64, 192, {}},
        {64, 193, {}},
        {64, 1000, {}},
        {1, 1, {}},
        {1, 50, {}},
        {2, 17, {}},
        {16, 700, {{5, nan}}},
        {16, 700, {{300, inf}, {301, -inf}}},
        {16, 700, {{699, nan}}},
    };
    // A fixed seed gives the same columns on every run.
    std::mt19937 random(3);
    std::uniform_real_distribution<double> uniform(-2e9, 6e9);
    for (const Case& c : cases) {
        std::vector<double> column(c.rows);
        for (double& value : column) value = uniform(random);
        // The specials overwrite chosen rows after the random fill.
        for (const auto& special : c.specials) column[special.first] = special.second;
        for (const LimiterCurve& curve : {mild, swing3}) {
            const Shaped expected = Shape(column, c.samplesPerBit, curve, Engine::PerSample());
            for (InstructionSet set : AllInstructionSets) {
                // Sets for which Runs is false are skipped.
                if (!Runs(set)) continue;
                const Shaped actual =
                    Shape(column, c.samplesPerBit, curve, Engine::Blocks(KernelsFor(set)));
                const std::string label = std::string(NameOf(set)) + ", " +
                                          std::to_string(c.samplesPerBit) + " samples per bit, " +
                                          std::to_string(c.rows) + " rows";
                EXPECT_TRUE(QuorvelZenthTest::SameSamples(expected.column, actual.column)) << label;
                EXPECT_EQ(expected.log, actual.log) << label;
            }
        }
    }
}

TEST(SampleGrid, NearestIntegerWithHalvesUpAndRefusals) {
    // Each bit time is a multiple of 2^-40, so the quotients 63.5, 63.49, 0.5 and so on are exact.
    // Halves round up: 63.5 gives 64, while 0.49 rounds to 0 and is refused.
    const double unit = std::ldexp(1.0, -40);  // exact quotients
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double sampleInterval, bitTime;
        bool valid;
        int samplesPerBit;
    };
    // The upper limit is 16384: 16384.49 rounds to 16384 and is accepted, while 16384.5 rounds to
    // 16385 and is refused. The last case's quotient of 1e300 / 1e-300 overflows and is refused.
    const Case cases[] = {
        {1.953125e-12, 1.25e-10, true, 64},
        {unit, 63.5 * unit, true, 64},
        {unit, 63.49 * unit, true, 63},
        {unit, 0.5 * unit, true, 1},
        {unit, 0.49 * unit, false, 0},
        {unit, 16384.49 * unit, true, 16384},
        {unit, 16384.5 * unit, false, 0},
        {0, 1e-10, false, 0},
        {-1e-12, 1e-10, false, 0},
        {nan, 1e-10, false, 0},
        {1e-12, 0, false, 0},
        {1e-12, -1e-10, false, 0},
        {1e-12, nan, false, 0},
        {1e-300, 1e300, false, 0},
    };
    for (const Case& c : cases) {
        const SampleGrid grid = MakeSampleGrid("Larkspur", c.sampleInterval, c.bitTime);
        EXPECT_EQ(grid.valid, c.valid) << c.sampleInterval << ", " << c.bitTime;
        EXPECT_EQ(grid.samplesPerBit, c.samplesPerBit) << c.sampleInterval << ", " << c.bitTime;
        // A notice appears exactly when the grid is refused.
        EXPECT_EQ(grid.notice.empty(), c.valid);
    }
    EXPECT_EQ(MakeSampleGrid("Foxglove", 0, 1e-10).notice,
              "The IBIS-AMI model, Foxglove, cannot run with the sample interval 0: it must be a "
              "positive number of seconds. ");
    // 4e-13 / 1e-12 = 0.4, which rounds to 0 samples per bit.
    EXPECT_EQ(MakeSampleGrid("Larkspur", 1e-12, 4e-13).notice,
              "The IBIS-AMI model, Larkspur, cannot run with a bit time of 4e-13 s sampled every "
              "1e-12 s: that gives 0.4 samples per bit, and the model needs 1 to 16384. ");
}

TEST(SampleGrid, TruncationSaturatesInsteadOfOverflowing) {
    // Truncation goes toward zero, so -0.5 becomes 0 and -7.6 becomes -7.
    EXPECT_EQ(TruncateToInt32(7.6), 7);
    EXPECT_EQ(TruncateToInt32(-0.5), 0);
    EXPECT_EQ(TruncateToInt32(-7.6), -7);
    EXPECT_EQ(TruncateToInt32(1e300), INT32_MAX);
    EXPECT_EQ(TruncateToInt32(-1e300), INT32_MIN);
    // NaN gives INT32_MIN; TransmitterShapingCurve treats that as outside the levels and falls
    // back to the highest swing.
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
}

}  // namespace
