// Which ports form the pair, and which way round: tightly coupled lines
// whose near-end coupling reaches -6 dB, read with every pairing, refused or
// warned about by their gain at 0 Hz (the lines' own strength cannot tell
// them apart); one line of a pair dead; a file of reflections only; an
// AC-coupled pair, where only the lines' strength can tell.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "ChannelSource.h"
#include "InputError.h"
#include "LinkTestSupport.h"

using namespace QuorvelZenthLink;
using namespace QuorvelZenthLinkTest;

namespace {

using Complex = std::complex<double>;

// 10 MHz to 20 GHz, where the pair is down by 50 dB.
const double first = 10e6, step = 10e6;
const int count = 2000;

std::string Gain(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

std::string Decibels(double magnitude) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f dB", 20 * std::log10(magnitude));
    return text;
}

// Sdd21 of lines a -> c and b -> d, from the pair's closed form.
Complex Differential(const CoupledPair& pair, double f, int a, int c, int b, int d) {
    return 0.5 * (pair.S(f, c, a) - pair.S(f, c, b) - pair.S(f, d, a) + pair.S(f, d, b));
}

double GainAtZero(const CoupledPair& pair, int a, int c, int b, int d, double from = first) {
    return ZeroHertzByHand(from, from + step, Differential(pair, from, a, c, b, d),
                           Differential(pair, from + step, a, c, b, d));
}

TEST(ChannelPairing, CoupledLinesPairedWronglyOrInvertedAreRefusedNamingTheRightPairing) {
    const CoupledPair pair;
    double nearEnd = 0, through = 0;
    for (int k = 0; k < count; ++k) {
        nearEnd = std::max(nearEnd, std::abs(pair.S(first + k * step, 2, 1)));
        through = std::max(through, std::abs(pair.S(first + k * step, 3, 1)));
    }
    // The fixture couples as tightly as the lines that fool a check of each
    // line's own strength: within 10 times (20 dB) of the through.
    EXPECT_GT(20 * std::log10(nearEnd), -8);
    EXPECT_LT(through, 10 * nearEnd);

    ScratchFolder folder;
    const std::string file = folder.Write("pair.s4p", CoupledPairText(pair, first, step, count));
    const double right = GainAtZero(pair, 1, 3, 2, 4);
    const Channel channel = LoadTestChannel(file, "1-3,2-4");
    EXPECT_NEAR(channel.info.dcValue, right, 1e-9);
    EXPECT_NEAR(right, 1.0, 0.03);  // lossless at 0 Hz; skin loss bends it below 10 MHz
    const struct {
        const char* lines;
        std::string expected;
    } wrong[] = {
        {"1-2,3-4",
         "the through response of --lines 1-2,3-4 (Sdd21) passes almost nothing at low "
         "frequencies (gain " +
             Gain(GainAtZero(pair, 1, 2, 3, 4)) + " at 0 Hz"},
        {"1-4,2-3",
         "the through response of --lines 1-4,2-3 (Sdd21) is inverted at low "
         "frequencies (gain " +
             Gain(GainAtZero(pair, 1, 4, 2, 3)) +
             " at 0 Hz): the far ends of its lines are likely swapped"},
        {"2-3,1-4", "is inverted at low frequencies"},
    };
    for (const auto& c : wrong) {
        const std::string message = LoadError(file, c.lines);
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_NE(message.find("; --lines 1-3,2-4 passes them with gain " + Gain(right)),
                  std::string::npos)
            << message;
    }
    // Where the issue met it: exit status 2 and one line, before any model runs.
    const ToolRun run = RunZenthLink("link --tx '" QZ_KNOB_LIBRARY "' --rx '" QZ_KNOB_LIBRARY
                                     "' --channel pair.s4p --lines 1-2,3-4 --out out",
                                     folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
}

TEST(ChannelPairing, WithTheLowBandExtrapolatedAWrongPairingIsWarnedAbout) {
    // From 1 GHz: the gains at 0 Hz are guesses, so the pairing is not refused.
    const CoupledPair pair;
    ScratchFolder folder;
    const std::string file =
        folder.Write("late.s4p", CoupledPairText(pair, 1e9, step, count - 100));
    const Channel channel = LoadTestChannel(file, "1-2,3-4");
    EXPECT_TRUE(HasWarning(channel.info, "passes almost nothing at low frequencies (gain " +
                                             Gain(GainAtZero(pair, 1, 2, 3, 4, 1e9)) + " at 0 Hz"));
    EXPECT_TRUE(HasWarning(channel.info, "(both gains extrapolated: the data starts at 1 GHz)"));
}

TEST(ChannelPairing, DeadLinesReflectionsOnlyAndInvertedTwoPortsAreCaught) {
    ScratchFolder folder;
    CoupledPair dead;
    dead.secondLine = 1e-3;
    double live = 0, deadPeak = 0;
    for (int k = 0; k < count; ++k) {
        live = std::max(live, std::abs(dead.S(first + k * step, 3, 1)));
        deadPeak = std::max(deadPeak, std::abs(dead.S(first + k * step, 4, 2)));
    }
    const Channel channel =
        LoadTestChannel(folder.Write("dead.s4p", CoupledPairText(dead, first, step, count)));
    EXPECT_TRUE(HasWarning(channel.info, "line 2-4 of --lines 1-3,2-4 passes at most " +
                                             Decibels(deadPeak) + " while line 1-3 passes up to " +
                                             Decibels(live) + ": one line of the pair is dead"));
    // Sdd21 is half of the live line.
    EXPECT_NEAR(channel.info.dcValue, GainAtZero(dead, 1, 3, 2, 4), 1e-9);
    EXPECT_NEAR(channel.info.dcValue, 0.5, 0.02);

    // Terminations: -34 dB through, -20 dB reflections.
    const LossyLine line;
    const Channel terminations = LoadTestChannel(folder.Write(
        "loads.s2p", TwoPortText([](double) { return Complex(0.02); }, first, step, count, 0.1)));
    EXPECT_TRUE(
        HasWarning(terminations.info,
                   "S21 peaks at -34.0 dB (below -20 dB at every frequency), where a channel "
                   "passes nearly 0 dB at low frequencies; the reflections reach -20.0 dB: "
                   "does the file hold reflections or terminations only?"));
    const std::string inverted = LoadError(
        folder.Write("inverted.s2p",
                     TwoPortText([&](double f) { return -line.Response(f); }, first, step, count)),
        "1-3,2-4");
    EXPECT_NE(inverted.find("S21 is inverted at low frequencies (gain " +
                            Gain(-ZeroHertzByHand(first, first + step, line.Response(first),
                                                  line.Response(first + step))) +
                            " at 0 Hz): every bit would arrive inverted"),
              std::string::npos)
        << inverted;
}

TEST(ChannelPairing, WhereNoPairingPassesLowFrequenciesTheLinesStrengthDecides) {
    // AC-coupled lines (a 1 GHz corner) paired 1-2, 3-4, coupled by -26 dB,
    // read with the default pairing: every gain at 0 Hz is 0.
    const ClosedFormChannel closedForm;
    const auto coupled = [&](double f) {
        const Complex jf(0, f);
        return closedForm.Response(f) * jf / (1e9 + jf);
    };
    ScratchFolder folder;
    const std::string file =
        folder.Write("ac.s4p", FourPortText(coupled, 50e6, 3000, "1-2,3-4", 0.05));
    double strongest = 0;
    for (int k = 1; k <= 3000; ++k) strongest = std::max(strongest, std::abs(coupled(k * 50e6)));
    EXPECT_TRUE(HasWarning(LoadTestChannel(file, "1-3,2-4").info,
                           "while --lines 1-2,3-4 passes up to " + Decibels(strongest) +
                               " on each line: are the ports paired right?"));
    EXPECT_FALSE(HasWarning(LoadTestChannel(file, "1-2,3-4").info, "paired"));
}

}  // namespace
