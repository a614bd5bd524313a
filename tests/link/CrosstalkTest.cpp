// Crosstalk from a multi-port channel: an 8-port made here with couplings
// known in closed form (scaled, delayed copies of the through response),
// read in both Touchstone versions, turned into crosstalk columns, refused
// when paired wrongly, and run through both flows of zenth-link on a linear
// test model, where every crosstalk figure can be computed directly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "ChannelSource.h"
#include "InputError.h"
#include "LinkTestSupport.h"
#include "TouchstoneFile.h"

using namespace QuorvelZenthLink;
using namespace QuorvelZenthLinkTest;

namespace {

const double dt = 1.953125e-12;
const double bitTime = 1.25e-10;
// 100 MHz to 150 GHz, where the channel is down by 69 dB.
const double step = 100e6;
const int count = 1500;
// Every sample within half a percent of the peak, as for the through
// response (TouchstoneToImpulseTest).
const double tolerance = 0.005;
// Whole samples of delay, so that the crosstalk is the through response
// moved by whole samples.
const Coupling farEnd{0.1, 20 * dt};
const Coupling nearEnd{0.06, 48 * dt};

std::string EightPort(const ScratchFolder& folder, double aggressorThrough = 1.0,
                      int frequencies = count) {
    return folder.Write("pairs.s8p", EightPortText(ClosedFormChannel(), step, frequencies, farEnd,
                                                   nearEnd, aggressorThrough, false));
}

TEST(Crosstalk, EightPortReadsAlikeInBothVersionsAndRefusesAShortRowLine) {
    ScratchFolder folder;
    const ClosedFormChannel channel;
    const TouchstoneData one =
        ParseTouchstone(EightPortText(channel, step, 4, farEnd, nearEnd, 1.0, false), "a.s8p");
    const TouchstoneData two =
        ParseTouchstone(EightPortText(channel, step, 4, farEnd, nearEnd, 1.0, true), "b.s8p");
    ASSERT_EQ(one.ports, 8u);
    EXPECT_EQ(two.version, 2);
    EXPECT_EQ(one.frequencies, two.frequencies);
    EXPECT_EQ(one.values, two.values);
    // Element (to, from) of the second frequency, written as the file holds it.
    const double f = 2 * step;
    const std::complex<double> expected =
        farEnd.gain * std::polar(1.0, -2 * 3.14159265358979323846 * f * farEnd.delay) *
        channel.Response(f);
    EXPECT_NEAR(std::abs(one.S(1, 3, 5) - expected), 0.0, 1e-11);
    EXPECT_EQ(one.S(1, 5, 3), one.S(1, 3, 5));
    EXPECT_EQ(one.S(1, 2, 1), std::complex<double>(0.0));

    // The second line of a row holds four values; one fewer is refused.
    std::istringstream lines(EightPortText(channel, step, 2, farEnd, nearEnd, 1.0, false));
    std::string text;
    int number = 0;
    for (std::string line; std::getline(lines, line); ++number) {
        // Line 4: the second line of the first record; its last value goes.
        if (number == 3) line.erase(line.rfind(' ', line.rfind(' ') - 1));
        text += line + "\n";
    }
    try {
        ParseTouchstone(text, "cut.s8p");
        ADD_FAILURE() << "a short line was read";
    } catch (const InputError& error) {
        EXPECT_NE(std::string(error.what()).find("of 16 of a 8-port record (4 complex values)"),
                  std::string::npos)
            << error.what();
    }
    EXPECT_THROW(ParseTouchstone(text, "odd.s7p"), InputError);
    EXPECT_THROW(ParseTouchstone(text, "many.s66p"), InputError);
}

// The crosstalk column of each kind against the coupling's closed form: the
// through channel scaled and delayed.
TEST(Crosstalk, FarAndNearEndColumnsAreTheCouplingsClosedForms) {
    ScratchFolder folder;
    const std::string file = EightPort(folder);
    const struct {
        const char* lines;
        bool farEnd;
        Coupling coupling;
    } cases[] = {{"5-7,6-8", true, farEnd}, {"7-5,8-6", false, nearEnd}};
    for (const auto& c : cases) {
        const Channel channel = LoadTestChannel(file, "1-3,2-4", {c.lines});
        ASSERT_EQ(channel.matrix.columns, 2u) << c.lines;
        ASSERT_EQ(channel.info.crosstalk.size(), 1u);
        EXPECT_EQ(channel.info.crosstalk[0].farEnd, c.farEnd) << c.lines;
        EXPECT_NEAR(channel.info.crosstalk[0].peakGain,
                    c.coupling.gain * std::abs(ClosedFormChannel().Response(step)), 1e-9);
        ClosedFormChannel coupled;
        coupled.gain *= c.coupling.gain;
        coupled.delay += c.coupling.delay;
        double peak = 0, worst = 0, throughWorst = 0;
        for (std::size_t n = 0; n < channel.matrix.rows; ++n) {
            const double t = static_cast<double>(n) * dt;
            peak = std::max(peak, coupled.Impulse(t));
            worst = std::max(worst, std::fabs(channel.matrix.column(1)[n] - coupled.Impulse(t)));
            throughWorst = std::max(throughWorst, std::fabs(channel.matrix.column(0)[n] -
                                                            ClosedFormChannel().Impulse(t)));
        }
        EXPECT_LT(worst / peak, tolerance) << c.lines;
        EXPECT_LT(throughWorst / ClosedFormChannel().Impulse(3 * 15e-12 + 200e-12), tolerance);
    }
}

// Every wrong pairing ends in one line that names the option and what is
// wrong, before anything is computed from it.
TEST(Crosstalk, WrongPairingsAreRefusedWithOneLine) {
    ScratchFolder folder;
    const std::string file = EightPort(folder, 1.0, 200);
    const std::string silent = folder.Write(
        "silent.s8p", EightPortText(ClosedFormChannel(), step, 200, farEnd, nearEnd, 0.0, false));
    const std::string fourPort =
        folder.Write("pair.s4p", FourPortText(ClosedFormChannel(), step, 200, "1-3,2-4", 0.0));
    const struct {
        std::string file;
        std::vector<std::string> aggressors;
        std::string lines;
        std::string expected;
    } cases[] = {
        {file, {"5-7,5-8"}, "1-3,2-4", "--aggressor-lines '5-7,5-8': give the two lines"},
        {file, {"9-11,10-12"}, "1-3,2-4", "--aggressor-lines 9-11,10-12: port 12 is beyond the 8"},
        {file, {"3-7,6-8"}, "1-3,2-4", "port 3 is also the victim's (--lines 1-3,2-4)"},
        {file, {"5-7,6-8", "7-5,8-1"}, "1-3,2-4", "port 1 is also the victim's"},
        {file, {"5-7,6-8", "8-6,7-5"}, "1-3,2-4", "port 8 is also in --aggressor-lines 5-7,6-8"},
        {file, {"5-7,8-6"}, "1-3,2-4", "no numbering of the ports' ends fits both pairs"},
        {silent,
         {"5-7,6-8"},
         "1-3,2-4",
         "the through response of --aggressor-lines 5-7,6-8 (Sdd21) is zero at every frequency"},
        {fourPort, {"5-7,6-8"}, "1-3,2-4", "needs a Touchstone file of at least 8 ports"},
        {fourPort, {}, "1-3,2-5", "--lines 1-3,2-5: port 5 is beyond the 4 ports"},
        {"", {"5-7,6-8"}, "1-3,2-4", "the example channel is not one"},
    };
    for (const auto& c : cases) {
        const std::string message = LoadError(c.file, c.lines, c.aggressors);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
}

std::vector<std::vector<double>> ReadCsv(const std::string& path, std::vector<std::string>& names) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    std::stringstream header(line);
    for (std::string name; std::getline(header, name, ',');) names.push_back(name);
    std::vector<std::vector<double>> columns(names.size());
    while (std::getline(in, line)) {
        std::stringstream row(line);
        std::string value;
        for (std::size_t c = 0; c < columns.size() && std::getline(row, value, ','); ++c)
            columns[c].push_back(std::strtod(value.c_str(), nullptr));
    }
    return columns;
}

// Both flows on the test model Knob at its defaults (every column and the
// waveform pass unchanged): the crosstalk pulse is the coupling's copy of
// the channel's, its rms at the sampling phase follows from its cursors,
// the time-domain flow adds exactly the crosstalk the statistical flow
// predicts, and the eye without crosstalk is wider by at most the
// crosstalk's peak.
TEST(Crosstalk, LinkOfFarAndNearEndAggressorsOnALinearModel) {
    ScratchFolder folder;
    const std::string file = EightPort(folder);
    const struct {
        const char* lines;
        const char* kind;
        Coupling coupling;
    } cases[] = {{"5-7,6-8", "far-end", farEnd}, {"7-5,8-6", "near-end", nearEnd}};
    for (const auto& c : cases) {
        const ToolRun run = RunZenthLink(
            std::string("link --tx '" QZ_KNOB_LIBRARY "' --rx '" QZ_KNOB_LIBRARY "' --channel ") +
                file + " --aggressor-lines " + c.lines + " --bits 500 --out out",
            folder);
        ASSERT_EQ(run.status, 0) << run.err;
        nlohmann::json summary;
        std::ifstream(folder.File("out/summary.json")) >> summary;
        EXPECT_EQ(summary["channel"]["aggressors"][0]["kind"], c.kind);
        EXPECT_EQ(summary["channel"]["aggressors"][0]["lines"], c.lines);

        std::vector<std::string> names;
        const auto columns = ReadCsv(folder.File("out/pulse.csv"), names);
        ASSERT_EQ(names, (std::vector<std::string>{"time_s", "channel_v", "link_v", "xtalk1_v"}));
        const std::vector<double>& link = columns[2];
        const std::vector<double>& crosstalk = columns[3];
        // The crosstalk pulse: the coupling's gain times the link's pulse,
        // its delay later.
        const std::size_t shift = static_cast<std::size_t>(std::lround(c.coupling.delay / dt));
        const double peak = *std::max_element(link.begin(), link.end());
        double worst = 0;
        for (std::size_t n = shift; n < link.size(); ++n)
            worst = std::max(worst, std::fabs(crosstalk[n] - c.coupling.gain * link[n - shift]));
        EXPECT_LT(worst, 2 * tolerance * c.coupling.gain * peak) << c.lines;

        // Its rms and peak at the sampling phase, from every bit's sample.
        const nlohmann::json& statistical = summary["statistical"];
        const long peakIndex = std::max_element(link.begin(), link.end()) - link.begin();
        const long phase =
            std::lround(statistical["sampling_phase_s"].get<double>() / dt) + peakIndex;
        const long spb = std::lround(bitTime / dt);
        double squares = 0, magnitudes = 0;
        for (long n = phase % spb; n < static_cast<long>(crosstalk.size()); n += spb) {
            squares +=
                crosstalk[static_cast<std::size_t>(n)] * crosstalk[static_cast<std::size_t>(n)];
            magnitudes += std::fabs(crosstalk[static_cast<std::size_t>(n)]);
        }
        const nlohmann::json& aggressor = statistical["crosstalk"]["aggressors"][0];
        EXPECT_NEAR(aggressor["rms_v"].get<double>(), 0.5 * std::sqrt(squares), 1e-9);
        EXPECT_NEAR(aggressor["peak_v"].get<double>(), 0.5 * magnitudes, 1e-9);
        EXPECT_GT(aggressor["rms_v"].get<double>(), 1e-3);

        // The eye with crosstalk is smaller, by no more than the crosstalk's
        // reach on either side of the threshold (both within their bounds).
        const double with = statistical["eye_height_v"].get<double>();
        const nlohmann::json& quiet = statistical["crosstalk"]["eye_without_crosstalk"];
        const double without = quiet["eye_height_v"].get<double>();
        EXPECT_LT(with, without);
        EXPECT_GE(with + statistical["eye_height_error_bound_v"].get<double>(),
                  without - 2 * aggressor["peak_v"].get<double>() - 1e-9);

        // A linear model compresses no column more than another: the
        // statistical penalty is the limiters' own.
        EXPECT_NEAR(aggressor["weight_vs_limiters"].get<double>(), 1.0, 1e-9);
        EXPECT_NEAR(statistical["crosstalk"]["eye_at_limiter_weight"]["eye_height_v"].get<double>(),
                    with, 1e-12);

        // The receiver's input in the time-domain flow is what the columns
        // predict, the aggressor's share included.
        for (const char* figure : {"receiver", "link"}) {
            EXPECT_LT(
                summary["flow_consistency"][figure]["getwave_vs_init_rms_ratio"].get<double>(),
                1e-9)
                << c.lines << " " << figure;
        }
        EXPECT_LT(summary["time_domain"]["eye_height_v"].get<double>(), without);
    }
}

// The time-domain aggressor sends bits of its own: a victim of seven
// cursors and an aggressor cursor beside its main one, on Knob at its
// defaults (every column and waveform unchanged), 4 samples a bit. Over
// 4000 bits every victim pattern meets both aggressor bits, so the eye is
// the worst case, c0 - sum |ck| - |x|, as the statistical flow finds it
// too. An aggressor sending the victim's PRBS-7 63 bits later meets each
// victim pattern with one bit only, and misses this worst case.
TEST(Crosstalk, TheTimeDomainAggressorSendsPatternsOfItsOwn) {
    const double cursors[] = {1, 0.15, -0.1, 0.12, -0.08, 0.1, 0.05};
    const double aggressor = -0.2;
    std::ostringstream text;
    for (int n = 0; n < 32; ++n) {
        const bool cursor = n >= 2 && (n - 2) % 4 == 0 && (n - 2) / 4 < 7;
        text << (cursor ? cursors[(n - 2) / 4] * 1e12 : 0.0) << ' '
             << (n == 2 ? aggressor * 1e12 : 0.0) << '\n';
    }
    ScratchFolder folder;
    folder.Write("aggressor.txt", text.str());
    const ToolRun run =
        RunZenthLink("link --tx '" QZ_KNOB_LIBRARY "' --rx '" QZ_KNOB_LIBRARY
                     "' --channel aggressor.txt --sample-interval 1e-12 --bit-time 4e-12 --out out",
                     folder);
    ASSERT_EQ(run.status, 0) << run.err;
    nlohmann::json summary;
    std::ifstream(folder.File("out/summary.json")) >> summary;
    double worst = cursors[0] - std::fabs(aggressor);
    for (int k = 1; k < 7; ++k) worst -= std::fabs(cursors[k]);
    EXPECT_NEAR(summary["time_domain"]["eye_height_v"].get<double>(), worst, 1e-9);
    const nlohmann::json& statistical = summary["statistical"];
    EXPECT_LE(statistical["eye_height_v"].get<double>(), worst + 1e-12);
    EXPECT_GE(statistical["eye_height_v"].get<double>() +
                  statistical["eye_height_error_bound_v"].get<double>(),
              worst - 1e-12);
    const nlohmann::json pattern = summary["time_domain"]["aggressor_patterns"][0];
    EXPECT_EQ(pattern["prbs"], 31);
    EXPECT_EQ(pattern["start_bit"].get<std::uint64_t>(), ((std::uint64_t{1} << 31) - 1) / 2);
}

// Our models in their linear mode compress each column of AMI_Init by the
// limiter at its own pulse peak, as their debug logs show ("peak of conv",
// "peak of conv_nlti", column after column): the weight of the crosstalk
// against the limiters is the product over both models of the aggressor
// column's ratio over the through column's.
TEST(Crosstalk, TheStatisticalPenaltyIsWeighedAgainstTheModelsLimiters) {
    ScratchFolder folder;
    const std::string file = EightPort(folder);
    const ToolRun run = RunZenthLink(std::string("link --tx '" QZ_TRANSMITTER_LIBRARY
                                                 "' --rx '" QZ_RECEIVER_LIBRARY "' --channel ") +
                                         file + " --aggressor-lines 5-7,6-8 --bits 300 --out out",
                                     folder);
    ASSERT_EQ(run.status, 0) << run.err;
    double expected = 1;
    for (const char* log : {"out/tx_init_debug_log.txt", "out/rx_init_debug_log.txt"}) {
        std::ifstream in(folder.File(log));
        std::vector<double> ratios;
        double linear = 0;
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("peak of conv = ", 0) == 0) linear = std::stod(line.substr(15));
            if (line.rfind("peak of conv_nlti = ", 0) == 0)
                ratios.push_back(std::stod(line.substr(20)) / linear);
        }
        ASSERT_EQ(ratios.size(), 2u) << log;
        expected *= ratios[1] / ratios[0];
    }
    nlohmann::json summary;
    std::ifstream(folder.File("out/summary.json")) >> summary;
    const nlohmann::json& crosstalk = summary["statistical"]["crosstalk"];
    const double weight = crosstalk["aggressors"][0]["weight_vs_limiters"].get<double>();
    EXPECT_GT(weight, 1.5);
    EXPECT_NEAR(weight, expected, 1e-4 * expected);
    // Less crosstalk: an eye between the penalised one and the quiet one.
    const double at = crosstalk["eye_at_limiter_weight"]["eye_height_v"].get<double>();
    EXPECT_GT(at, summary["statistical"]["eye_height_v"].get<double>());
    EXPECT_LE(at, crosstalk["eye_without_crosstalk"]["eye_height_v"].get<double>() +
                      crosstalk["eye_without_crosstalk"]["eye_height_error_bound_v"].get<double>());
    EXPECT_NE(run.out.find("aggressor 1: the statistical flow weighs its crosstalk"),
              std::string::npos)
        << run.out;
}

// The sweep sees crosstalk through the same statistical eye: Knob against
// Knob (SweepTest.cpp) on two impulses one bit apart, 1 and 0.5, beside an
// aggressor column of one impulse of 0.1. The transmitter's two taps with
// a = Tap/10 make the victim's cursors 1, 0.5 - a, -0.5 a and the
// aggressor's 0.1, -0.1 a; with so few cursors the eye at 1e-12 is the worst
// case, Gain (1 - |0.5 - a| - 0.5 a - 0.1 - 0.1 a) or 0 where that is
// below 0, best at Tap 5, Gain 2.
TEST(Crosstalk, SweepCountsTheAggressorsCursors) {
    ScratchFolder folder;
    std::ostringstream text;
    for (int n = 0; n < 24; ++n)
        text << (n == 2 ? 1e12 : n == 6 ? 0.5e12 : 0.0) << ' ' << (n == 2 ? 0.1e12 : 0.0) << '\n';
    const std::string channel = folder.Write("aggressor.txt", text.str());
    const ToolRun run = RunZenthLink(
        std::string("sweep --tx " QZ_KNOB_LIBRARY " --rx " QZ_KNOB_LIBRARY " --channel ") +
            channel +
            " --sample-interval 1e-12 --bit-time 4e-12 --grid "
            "tx.Tap=0:10 --grid rx.Gain=1,2 --jobs 2 --out out",
        folder);
    ASSERT_EQ(run.status, 0) << run.err;
    std::vector<std::string> names;
    const auto columns = ReadCsv(folder.File("out/sweep.csv"), names);
    const auto column = [&](const std::string& name) -> const std::vector<double>& {
        const auto at = std::find(names.begin(), names.end(), name);
        EXPECT_NE(at, names.end()) << name;
        return columns.at(static_cast<std::size_t>(at - names.begin()));
    };
    const auto &tap = column("tx.Tap"), &gains = column("rx.Gain"),
               &heights = column("eye_height_v");
    ASSERT_EQ(heights.size(), 22u);
    for (std::size_t row = 0; row < heights.size(); ++row) {
        const double a = tap[row] / 10, gain = gains[row];
        EXPECT_NEAR(heights[row],
                    std::max(0.0, gain * (1 - std::fabs(0.5 - a) - 0.5 * a - 0.1 - 0.1 * a)), 0.01)
            << a << " " << gain;
    }
    EXPECT_NE(run.out.find("best: Tap=5 Gain=2\n"), std::string::npos) << run.out;
}

}  // namespace
