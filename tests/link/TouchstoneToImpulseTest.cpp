// Touchstone files of a channel known in closed form, turned into an impulse
// at the models' sample interval and compared with the closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "ChannelSource.h"
#include "InputError.h"
#include "LinkTestSupport.h"
#include "ThroughResponse.h"

using namespace QuorvelZenthLink;
using namespace QuorvelZenthLinkTest;

namespace {

const double dt = 1.953125e-12;
const double bitTime = 1.25e-10;
// 50 MHz to 150 GHz: the file starts above 0 Hz, so the conversion has to
// extrapolate to it, and it ends where the channel is down by 69 dB.
const double step = 50e6;
const int count = 3000;
// The stated tolerance: every sample within half a percent of the peak.
// What the file leaves out above its last frequency rings at the onset of
// the response by up to 0.25 %; a sample of delay or a wrong scale or phase
// would be off by tens of percent.
const double tolerance = 0.005;

// The largest difference from `scale` times the closed form, relative to its peak.
double WorstError(const Channel& channel, const ClosedFormChannel& closedForm, double scale) {
    double peak = 0, worst = 0;
    for (std::size_t n = 0; n < channel.matrix.rows; ++n) {
        const double expected = scale * closedForm.Impulse(static_cast<double>(n) * dt);
        peak = std::max(peak, std::fabs(expected));
        worst = std::max(worst, std::fabs(channel.matrix.column(0)[n] - expected));
    }
    return worst / peak;
}

TEST(TouchstoneToImpulse, TwoPortInEveryUnitAndFormatGivesTheClosedForm) {
    const ClosedFormChannel closedForm;
    const struct {
        const char* unit;
        TouchstoneFormat format;
    } cases[] = {{"Hz", TouchstoneFormat::RealImaginary},
                 {"GHz", TouchstoneFormat::MagnitudeAngle},
                 {"MHz", TouchstoneFormat::DecibelAngle}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        const Channel channel = LoadTestChannel(
            folder.Write("channel.s2p", TwoPortText(closedForm, step, count, c.unit, c.format)));
        EXPECT_LT(WorstError(channel, closedForm, 1.0), tolerance) << c.unit;
        EXPECT_NEAR(channel.info.dcValue, closedForm.gain, 1e-4 * closedForm.gain);
        // Long enough for the response and the models' own.
        EXPECT_GT(static_cast<double>(channel.matrix.rows) * dt,
                  closedForm.delay + 20 * closedForm.tau);
        EXPECT_LT(channel.info.discardedEnergy, 1e-6);
        EXPECT_EQ(channel.info.frequencyPoints, static_cast<std::size_t>(count));
    }
}

TEST(TouchstoneToImpulse, PointsFarAboveTheBandLeaveTheGridAsItIs) {
    const ClosedFormChannel closedForm;
    ScratchFolder folder;
    const std::string text =
        TwoPortText(closedForm, step, count, "Hz", TouchstoneFormat::RealImaginary);
    const Channel plain = LoadTestChannel(folder.Write("plain.s2p", text));
    const Channel extended =
        LoadTestChannel(folder.Write("far.s2p", text + "5e12 0.05 0 0 0 0 0 0.05 0\n"));
    EXPECT_EQ(extended.info.fftSize, plain.info.fftSize);
    EXPECT_LT(WorstError(extended, closedForm, 1.0), tolerance);
}

TEST(TouchstoneToImpulse, FourPortGivesTheDifferentialThroughInTheOrderGiven) {
    const ClosedFormChannel closedForm;
    const double coupling = 0.1;
    for (const std::string lines : {"1-3,2-4", "1-2,3-4"}) {
        ScratchFolder folder;
        const std::string file =
            folder.Write("pair.s4p", FourPortText(closedForm, step, count, lines, coupling));
        EXPECT_LT(WorstError(LoadTestChannel(file, lines), closedForm, 1 - coupling), tolerance)
            << lines;
        // The other pairing passes only coupling at 0 Hz: refused, naming this one.
        const std::string other = lines == "1-3,2-4" ? "1-2,3-4" : "1-3,2-4";
        try {
            LoadTestChannel(file, other);
            ADD_FAILURE() << other << " was taken";
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find("--lines " + lines + " passes them"),
                      std::string::npos)
                << error.what();
        }
    }
}

TEST(TouchstoneToImpulse, MixedModeConversionOfHandValues) {
    TouchstoneData data;
    data.ports = 4;
    data.frequencies = {1e9};
    data.values.assign(16, 0.0);
    auto set = [&](int to, int from, std::complex<double> value) {
        data.values[static_cast<std::size_t>((to - 1) * 4 + from - 1)] = value;
    };
    set(3, 1, {1.0, 0.5});
    set(3, 2, 0.2);
    set(4, 1, 0.1);
    set(4, 2, {0.9, -0.5});
    set(2, 1, 2.0);
    set(2, 3, 0.4);
    set(4, 3, 1.6);
    // (S31 - S32 - S41 + S42) / 2 and (S21 - S23 - S41 + S43) / 2.
    EXPECT_EQ(ThroughResponse(data, PortOrder::Parse("1-3,2-4"))[0], std::complex<double>(0.8, 0));
    EXPECT_EQ(ThroughResponse(data, PortOrder::Parse("1-2,3-4"))[0], std::complex<double>(1.55, 0));
    // Crossed lines invert the pair: (S41 - S42 - S31 + S32) / 2.
    EXPECT_EQ(ThroughResponse(data, PortOrder::Parse("1-4,2-3"))[0], std::complex<double>(-0.8, 0));
    for (const char* text : {"1-1,2-4", "13,24", "1-3,2-65", "0-3,2-4", "1-3,2-4,", "1-3,2-4 ",
                             "1-3,2-99999999999999999999"}) {
        EXPECT_THROW(PortOrder::Parse(text), InputError) << text;
    }
}

}  // namespace
