// A full model library of this build (QZ_LIBRARY_PATH, model QZ_MODEL_NAME),
// loaded by path and driven through its entry points as a simulator does.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "Convolution.h"
#include "FullModelFixture.h"
#include "Prbs.h"

using namespace QuorvelZenthTest;

namespace {

TEST_F(FullModelLibrary, UnreadableParametersFallBackWithOneNoticeEach) {
    std::string allNotices;
    // The expected message is one fallback notice per profile parameter, joined in the profile's
    // order.
    for (const auto& parameter : profile.parameters)
        allNotices += profile.FallbackNotice(parameter.first);
    // An empty string, a root with no parameters, unbalanced parentheses, a foreign root and a
    // non-numeric LTI_mode must each make every parameter fall back.
    const std::string texts[] = {"", "(" + profile.name + ")", "(" + profile.name + " (EQ_Level 3)",
                                 "(Other (LTI_mode 0))", "(" + profile.name + " (LTI_mode True))"};
    for (const std::string& text : texts) {
        std::vector<double> matrix(64, 0.0);
        Init init = Run(matrix, 64, 0, text);
        EXPECT_EQ(init.result, 1) << text;
        EXPECT_EQ(init.Message(), allNotices) << text;
        EXPECT_EQ(init.Close(), 1);
    }
    void* memory = nullptr;
    char* message = nullptr;
    std::vector<double> matrix(8, 0.0);
    // A NULL parameter string must behave like an empty one.
    EXPECT_EQ(Library().init(matrix.data(), 8, 0, dt, bitTime, nullptr, nullptr, &memory, &message),
              1);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message), allNotices) << "a NULL string reads as an empty one";
    EXPECT_EQ(Library().close(memory), 1);
}

TEST_F(FullModelLibrary, EveryParameterGivenLeavesTheMessageArgumentAlone) {
    std::vector<double> matrix = Channel(256, 0);
    Init init = Run(matrix, 256, 0, profile.ParameterString());
    EXPECT_EQ(init.result, 1);
    // When every parameter is given, AMI_Init writes no message, so the pointer still holds the
    // sentinel.
    EXPECT_EQ(init.message, untouched);
    EXPECT_EQ(init.Close(), 1);
}

TEST_F(FullModelLibrary, LogStartsWithTheParameterLineAndStopsThereOutsideLinearMode) {
    // Each of these modes leaves the matrix unchanged and the log stopping after the parameter
    // line; 0.999 is logged as given.
    for (const char* mode : {"0", "2", "0.999"}) {
        std::vector<double> matrix = Channel(128, 1);
        const std::vector<double> original = matrix;
        Init init = Run(matrix, 128, 1, profile.ParameterString({{"LTI_mode", mode}}));
        EXPECT_EQ(init.result, 1);
        EXPECT_EQ(matrix, original) << "LTI_mode " << mode;
        std::string tail = profile.logTail;
        // The 12 characters replaced are exactly "LTI mode = 0".
        tail.replace(tail.find("LTI mode = 0"), 12, std::string("LTI mode = ") + mode);
        EXPECT_EQ(Log(), HeadOfLog(tail));
        EXPECT_EQ(init.Close(), 1);
    }
}

// The filters run one tap per sample interval: a bit of 63.5 intervals is
// logged as such, while the linear-mode pulse takes the nearest whole number
// of samples (halves up), seen in the length of its pulse response.
TEST_F(FullModelLibrary, FiltersTakeTheBitInSampleIntervalsAndThePulseTheNearestCount) {
    // The pulse response is 3 × samples + 16 − 1 long. 64 samples give 207; 63.5 rounds up to 64
    // and also gives 207; 63.49 rounds to 63 and gives 204.
    const double unit = std::ldexp(1.0, -40);
    struct Case {
        double sampleInterval, bitTime;
        const char* logged;
        const char* pulseResponse;  // 3 x pulse samples + 16 rows - 1
    };
    const Case cases[] = {
        {dt, bitTime, "SamplePerBit = 64 ", "Lenth of output = 207\n"},
        {unit, 63.5 * unit, "SamplePerBit = 63.5 ", "Lenth of output = 207\n"},
        {unit, 63.49 * unit, "SamplePerBit = 63.49 ", "Lenth of output = 204\n"}};
    for (const Case& c : cases) {
        std::vector<double> matrix(16, 0.0);
        Init init = Run(matrix, 16, 0, profile.ParameterString(), c.sampleInterval, c.bitTime);
        EXPECT_EQ(init.result, 1);
        EXPECT_NE(Log().find(c.logged), std::string::npos) << Log().substr(0, 200);
        EXPECT_NE(Log().find(c.pulseResponse), std::string::npos) << c.pulseResponse;
        EXPECT_EQ(init.Close(), 1);
    }
}

TEST_F(FullModelLibrary, LinearModeShapesEveryColumnFromAFreshSubModel) {
    const long rows = 200;
    // A single column is shaped first, on its own, as the reference.
    const std::vector<double> column = Channel(rows, 0);
    std::vector<double> single = column;
    Init one = Run(single, rows, 0, profile.ParameterString());
    EXPECT_EQ(one.Close(), 1);
    EXPECT_NE(single, column) << "the column was shaped";

    std::vector<double> matrix;
    for (int c = 0; c < 3; ++c) matrix.insert(matrix.end(), column.begin(), column.end());
    // Three identical columns (two aggressors) must each equal the single-column result, so no
    // state carries from one column to the next.
    Init three = Run(matrix, rows, 2, profile.ParameterString());
    EXPECT_EQ(three.result, 1);
    for (long c = 0; c < 3; ++c) {
        EXPECT_TRUE(std::equal(single.begin(), single.end(), matrix.begin() + c * rows))
            << "column " << c;
    }
    const std::string log = Log();
    EXPECT_NE(log.find("Passed parameters to LTI model.\nBasic impulse response computation "
                       "done.\nprinted below modified impulse response.\n"),
              std::string::npos);
    // 391 = 3 × 64 + 200 − 1: the pulse response over 200 rows.
    EXPECT_NE(log.find("convolution completed. Lenth of output = 391\n"), std::string::npos);
    EXPECT_EQ(three.Close(), 1);
}

// The number printed after `label` in the log.
double Logged(const std::string& log, const std::string& label) {
    const std::size_t at = log.find(label);
    EXPECT_NE(at, std::string::npos) << label;
    // A missing label records a failure and yields 0 instead of letting stod throw.
    return at == std::string::npos ? 0 : std::stod(log.substr(at + label.size()));
}

TEST_F(FullModelLibrary, ShapingScalesByTheLimiterCurveAtThePulsePeak) {
    const long rows = 300;
    std::vector<double> matrix = Channel(rows, 0);
    Init init = Run(matrix, rows, 0, profile.ParameterString({profile.stageLevel}));
    EXPECT_EQ(init.Close(), 1);
    const std::string log = Log();
    const double peak = Logged(log, "peak of conv = ");
    const double limitedPeak = Logged(log, "peak of conv_nlti = ");
    // The logged limited peak must match amplitude × tanh(gain × peak) within 1e-5 relative.
    EXPECT_NEAR(limitedPeak, profile.curveAmplitude * std::tanh(profile.curveGain * peak),
                1e-5 * limitedPeak);

    // The column comes back as the sub-model's output (logged to six
    // digits) times limitedPeak / peak.
    std::istringstream filtered(
        log.substr(log.find("printed below modified impulse response.\n") + 41));
    // A ratio below 1 means the limiter compressed the peak.
    const double ratio = limitedPeak / peak;
    EXPECT_LT(ratio, 1.0);
    for (long i = 0; i < rows; ++i) {
        double value = 0;
        filtered >> value;
        // The logged values have six digits, hence the 2e-5 relative tolerance; the 1e-300 term
        // lets exact zeros pass.
        EXPECT_NEAR(matrix[i], value * ratio, 2e-5 * std::fabs(value) + 1e-300) << i;
    }
}

// The receiver hands its levels to the sub-model truncated, the waveform
// path rounds them; the transmitter hands them over unchanged.
TEST_F(FullModelLibrary, FractionalLevelsReachEachPathAsItsOwnLevel) {
    const long rows = 150;
    // Each call builds a fresh channel and a fresh PRBS wave, so the two results depend only on
    // the level passed.
    auto shaped = [&](const std::string& level) {
        std::vector<double> matrix = Channel(rows, 0);
        Init init =
            Run(matrix, rows, 0, profile.ParameterString({{profile.fractionalParameter, level}}));
        std::vector<double> wave = QuorvelZenthSignal::PrbsWave(16, 30);
        EXPECT_EQ(init.GetWave(wave), 1);
        EXPECT_EQ(init.Close(), 1);
        return std::make_pair(matrix, wave);
    };
    const auto fractional = shaped(profile.fractionalValue);
    // The fractional level must shape the matrix like linearValue and the waveform like
    // waveformValue.
    EXPECT_EQ(fractional.first, shaped(profile.linearValue).first);
    EXPECT_EQ(fractional.second, shaped(profile.waveformValue).second);
}

TEST_F(FullModelLibrary, NegativeAggressorsShapeNothing) {
    std::vector<double> matrix = Channel(64, 0);
    const std::vector<double> original = matrix;
    Init init = Run(matrix, 64, -1, profile.ParameterString());
    EXPECT_EQ(init.result, 1);
    // A negative aggressor count leaves the matrix untouched. The log's parameter line changes in
    // its last four characters, and the log stops after the parameters reach the LTI model.
    EXPECT_EQ(matrix, original);
    EXPECT_EQ(Log(), HeadOfLog(profile.logTail.substr(0, profile.logTail.size() - 4) + "1  \n") +
                         "Passed parameters to LTI model.\n");
    EXPECT_EQ(init.Close(), 1);
}

TEST_F(FullModelLibrary, ZeroColumnsAndEmptyColumnsKeepRatioOne) {
    std::vector<double> zeros(100, 0.0);
    Init init = Run(zeros, 100, 0, profile.ParameterString());
    // An all-zero column stays zero and both peaks are logged as 0, so the scaling ratio is kept
    // at 1 rather than computed as 0/0.
    EXPECT_EQ(zeros, std::vector<double>(100, 0.0));
    EXPECT_NE(Log().find("peak of conv = 0\n"), std::string::npos);
    EXPECT_NE(Log().find("peak of conv_nlti = 0\n"), std::string::npos);
    EXPECT_EQ(init.Close(), 1);

    std::vector<double> none;
    Init empty = Run(none, 0, 0, profile.ParameterString());
    EXPECT_EQ(empty.result, 1);
    const std::string log = Log();
    // With no rows the pulse response is 3 × 64 + 0 − 1 = 191.
    EXPECT_NE(log.find("Basic impulse response computation done.\nprinted below modified impulse "
                       "response.\npulse array created.\nconvolution completed. Lenth of output = "
                       "191\n"),
              std::string::npos);
    EXPECT_NE(log.find("peak of conv = 0\n"), std::string::npos);
    EXPECT_EQ(empty.Close(), 1);
}

TEST_F(FullModelLibrary, WaveformBlocksFormOneContinuousWaveform) {
    std::vector<double> channel = Channel(512, 0);
    const std::vector<double> wave = QuorvelZenthSignal::Convolve(
        QuorvelZenthSignal::PrbsWave(64, 40), channel.data(), channel.size(), dt);
    const std::string parameters = profile.ParameterString({{"LTI_mode", "0"}});

    std::vector<double> whole = wave;
    Init first = Run(channel, 512, 0, parameters);
    double clock[3] = {7, 7, 7};
    // The clock array is pre-filled with 7, so the test can see which entries AMI_GetWave writes.
    EXPECT_EQ(first.GetWave(whole, clock), 1);
    EXPECT_EQ(clock[0], -1.0);
    EXPECT_EQ(clock[1], 7.0) << "only clock time 0 is written";
    EXPECT_EQ(first.Close(), 1);

    std::vector<double> pieces = wave;
    Init second = Run(channel, 512, 0, parameters);
    std::size_t start = 0;
    // Blocks of 0, 1, 7, 500, 1 and 4096 samples must give the same output as one call, so filter
    // state carries across calls; a zero-size block must be harmless.
    for (std::size_t size : {0u, 1u, 7u, 500u, 1u, 4096u}) {
        // The last block takes whatever remains, so the pieces cover the wave exactly once.
        const std::size_t count = std::min(size, pieces.size() - start);
        std::vector<double> block(pieces.begin() + start, pieces.begin() + start + count);
        EXPECT_EQ(second.GetWave(block), 1);
        std::copy(block.begin(), block.end(), pieces.begin() + start);
        start += count;
    }
    ASSERT_EQ(start, pieces.size());
    EXPECT_EQ(pieces, whole);
    // The one-call output must differ from the input, so the comparison above is not trivially
    // true.
    EXPECT_NE(whole, wave);
    EXPECT_EQ(second.Close(), 1);
}

TEST_F(FullModelLibrary, RefusedSampleGridsGiveANoticeAndAnInertInstance) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double sampleInterval, bitTime;
        std::string notice;
    };
    const std::string start = "The IBIS-AMI model, " + profile.name + ", cannot run with ";
    // The samples-per-bit ratio must lie in 1..16384: 4e-13 / 1e-12 = 0.4 is too few and 1e-10 /
    // 1e-15 = 100000 is too many.
    const Case cases[] = {
        {0, bitTime, start + "the sample interval 0: it must be a positive number of seconds. "},
        {-dt, bitTime,
         start + "the sample interval -1.95313e-12: it must be a positive number of seconds. "},
        {nan, bitTime,
         start + "the sample interval nan: it must be a positive number of seconds. "},
        {dt, 0, start + "the bit time 0: it must be a positive number of seconds. "},
        {dt, -bitTime, start + "the bit time -1.25e-10: it must be a positive number of seconds. "},
        {1e-12, 4e-13,
         start + "a bit time of 4e-13 s sampled every 1e-12 s: that gives 0.4 samples per bit, and "
                 "the model needs 1 to 16384. "},
        {1e-15, 1e-10,
         start + "a bit time of 1e-10 s sampled every 1e-15 s: that gives 100000 samples per bit, "
                 "and the model needs 1 to 16384. "},
    };
    for (const Case& c : cases) {
        std::vector<double> matrix = Channel(32, 0);
        const std::vector<double> original = matrix;
        Init init = Run(matrix, 32, 0, profile.ParameterString(), c.sampleInterval, c.bitTime);
        // A refused grid returns 0 with a notice. It still hands back an instance, and that
        // instance leaves the matrix and wave untouched; AMI_GetWave on it returns 0 and AMI_Close
        // still returns 1.
        EXPECT_EQ(init.result, 0);
        EXPECT_EQ(init.Message(), c.notice);
        ASSERT_NE(init.memory, nullptr);
        EXPECT_EQ(matrix, original);
        std::vector<double> wave(100, 0.25);
        EXPECT_EQ(init.GetWave(wave), 0);
        EXPECT_EQ(wave, std::vector<double>(100, 0.25));
        EXPECT_EQ(init.Close(), 1);
    }
}

TEST_F(FullModelLibrary, HostileArgumentsNeverCrash) {
    char* parametersOut = nullptr;
    std::vector<double> wave(4, 1.0);
    // A NULL instance makes AMI_GetWave return 0, while closing NULL is accepted and returns 1.
    EXPECT_EQ(Library().getWave(wave.data(), 4, nullptr, &parametersOut, nullptr), 0);
    EXPECT_EQ(Library().close(nullptr), 1);

    char* message = nullptr;
    std::vector<double> matrix = Channel(16, 0);
    EXPECT_EQ(
        Library().init(matrix.data(), 16, 0, dt, bitTime, nullptr, nullptr, nullptr, &message), 0);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(std::string(message),
              "The IBIS-AMI model, " + profile.name +
                  ", cannot start: AMI_Init was given no memory handle argument. ");

    // A negative row size, a NULL matrix, NULL output arguments.
    std::vector<double> none;
    // A negative row size still gives a working instance with a notice, but AMI_GetWave refuses a
    // NULL wave or a negative size.
    Init negative = Run(matrix, -5, 0, profile.ParameterString());
    EXPECT_EQ(negative.result, 1);
    EXPECT_NE(negative.Message().find("the row size -5 is negative"), std::string::npos);
    EXPECT_EQ(negative.GetWave(wave), 1);
    EXPECT_EQ(Library().getWave(nullptr, 3, nullptr, nullptr, negative.memory), 0);
    EXPECT_EQ(Library().getWave(wave.data(), -1, nullptr, nullptr, negative.memory), 0);
    EXPECT_EQ(negative.Close(), 1);
    // An empty vector reaches AMI_Init as a NULL matrix with 10 rows.
    Init missing = Run(none, 10, 0, profile.ParameterString());
    EXPECT_NE(missing.Message().find("the impulse matrix is NULL"), std::string::npos);
    EXPECT_EQ(missing.Close(), 1);
    void* memory = nullptr;
    // A NULL message argument is allowed and AMI_Init still succeeds.
    EXPECT_EQ(Library().init(matrix.data(), 16, 0, dt, bitTime, nullptr, nullptr, &memory, nullptr),
              1);
    EXPECT_EQ(Library().close(memory), 1);
}

TEST_F(FullModelLibrary, WaveSizeZeroFiresNothingAndSetsTheClock) {
    std::vector<double> matrix(4, 0.0);
    Init init = Run(matrix, 4, 0, profile.ParameterString());
    std::vector<double> empty;
    double clock[1] = {0};
    // A size of zero with a NULL wave succeeds and still writes clock time 0 as −1.
    EXPECT_EQ(Library().getWave(nullptr, 0, clock, nullptr, init.memory), 1);
    EXPECT_EQ(clock[0], -1.0);
    EXPECT_EQ(init.GetWave(empty), 1);
    EXPECT_EQ(init.Close(), 1);
}

}  // namespace
