// Channel data as measurements and other tools hand it over: .ts files,
// noise parameters, values out of order (not reciprocal), a missing low
// band, data ending below the link's Nyquist frequency or 1 Hz apart, coarse
// frequency steps, and data cut where a lossy line still passes: each read
// right or named, with the figures the tool reports checked against direct
// computations here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>

#include "ChannelSource.h"
#include "InputError.h"
#include "LinkTestSupport.h"
#include "TouchstoneFile.h"

using namespace QuorvelZenthLink;
using namespace QuorvelZenthLinkTest;

namespace {

using Complex = std::complex<double>;

constexpr double pi = 3.14159265358979323846;
const double dt = 1.953125e-12;
const double bitTime = 1.25e-10;
const std::size_t samplesPerBit = 64;

const char* const networkLines =
    "100 0.1 0.01 0.9 -0.1 0.9 -0.1 0.2 0.02\n"
    "200 0.1 0.02 0.8 -0.3 0.8 -0.3 0.2 0.03\n"
    "300 0.1 0.03 0.6 -0.5 0.6 -0.5 0.2 0.04\n";

TEST(TouchstoneReaders, TsFilesAndNoiseParametersAreReadAndSaidSo) {
    const TouchstoneData reference =
        ParseTouchstone(std::string("# MHz S RI R 50\n") + networkLines, "a.s2p");
    const std::string header =
        "! a 2-port\n[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n"
        "[Two-Port Data Order] 21_12\n[Number of Frequencies] 3\n";
    const TouchstoneData ts =
        ParseTouchstone(header + "[Network Data]\n" + networkLines + "[End]\n", "a.ts");
    EXPECT_EQ(ts.ports, 2u);
    EXPECT_EQ(ts.values, reference.values);
    EXPECT_TRUE(ts.notes.empty());

    // Noise parameters after a 1.0 2-port's data: five numbers a line, the
    // first frequency not above the last of the network data.
    const std::string noise = "! noise\n150 0.7 0.64 69 0.38\n250 2.7 0.46 -33 0.4\n";
    const TouchstoneData withNoise =
        ParseTouchstone(std::string("# MHz S RI R 50\n") + networkLines + noise, "n.s2p");
    EXPECT_EQ(withNoise.values, reference.values);
    EXPECT_EQ(withNoise.notes, std::vector<std::string>{"the noise parameters on lines 6 to 7 are "
                                                        "skipped: only S-parameters are read"});

    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } refused[] = {
        {"v1.ts", std::string("# MHz S RI R 50\n") + networkLines,
         "v1.ts:1: a .ts file is Touchstone 2.0 and starts with [Version] 2.0"},
        {"odd.ts", "[Version] 2.0\n[Number of Ports] 3\n",
         "odd.ts:2: [Number of Ports] 3: an even number of ports"},
        {"early.ts", "[Version] 2.0\n[Reference] 50 50\n", "early.ts:2: [Reference] before"},
        {"short.s2p",
         std::string("# MHz S RI R 50\n") + networkLines + "150 0.7 0.64 69 0.4\n" +
             "250 2.7 0.46 -33\n",
         "short.s2p:6: noise parameters (from line 5 on) take five numbers"},
        {"back.s2p", std::string("# MHz S RI R 50\n") + networkLines + noise + "200 1 1 1 1\n",
         "back.s2p:8: noise parameters (from line 6 on) take five numbers a line at rising"},
        {"late.s2p", std::string("# MHz S RI R 50\n") + networkLines + "400 0.7 0.64 69 0.38\n",
         "late.s2p:5: 5 numbers where a 2-port line"},
    };
    for (const auto& c : refused) {
        try {
            ParseTouchstone(c.text, c.name);
            ADD_FAILURE() << c.name << " was read";
        } catch (const InputError& error) {
            EXPECT_NE(std::string(error.what()).find(c.expected), std::string::npos)
                << error.what();
        }
    }

    // A .ts channel loads as one, and what was skipped is said with the warnings.
    ScratchFolder folder;
    const ClosedFormChannel closedForm;
    std::string text = TwoPortText(closedForm, 50e6, 3000, "GHz", TouchstoneFormat::RealImaginary);
    const Channel plain = LoadTestChannel(folder.Write("c.s2p", text));
    text.insert(text.find("# GHz"),
                "[Version] 2.0\n[Number of Ports] 2\n"
                "[Two-Port Data Order] 21_12\n[Number of Frequencies] 3000\n");
    text.insert(text.find('\n', text.find("# GHz")) + 1, "[Network Data]\n");
    const Channel fromTs =
        LoadTestChannel(folder.Write("c.ts", text + "[Noise Data]\n1 2 3 4 5\n"));
    EXPECT_EQ(fromTs.matrix.values, plain.matrix.values);
    EXPECT_TRUE(HasWarning(fromTs.info, "the noise parameters on lines"));
}

TEST(TouchstoneReaders, NonReciprocalDataIsWarnedAbout) {
    // S12 = 0 beside S21 = H: they differ by |H|, largest at the lowest frequency.
    const LossyLine line;
    std::string text = TwoPortText([&](double f) { return line.Response(f); }, 10e6, 10e6, 2000);
    std::string out;
    std::istringstream lines(text);
    for (std::string row; std::getline(lines, row);) {
        std::istringstream numbers(row);
        std::vector<std::string> items{std::istream_iterator<std::string>(numbers), {}};
        if (items.size() == 9) items[5] = items[6] = "0";
        for (std::size_t i = 0; i < items.size(); ++i) out += (i ? " " : "") + items[i];
        out += "\n";
    }
    ScratchFolder folder;
    const Channel channel = LoadTestChannel(folder.Write("one-way.s2p", out));
    EXPECT_NEAR(channel.info.reciprocityDifference, std::abs(line.Response(10e6)), 1e-9);
    EXPECT_EQ(channel.info.reciprocityDifferenceFrequency, 10e6);
    EXPECT_TRUE(HasWarning(channel.info, "not reciprocal: S2,1 and S1,2 differ by"));
    const Channel both = LoadTestChannel(folder.Write("both.s2p", text));
    EXPECT_EQ(both.info.reciprocityDifference, 0);
    EXPECT_FALSE(HasWarning(both.info, "reciprocal"));
}

// 2 * integral from 0 to f1 of |H| |P| over the pulse's peak, |H| on the line
// from `atZero` to `atFirst`, by Simpson's rule.
double LowBandShare(double f1, double atZero, double atFirst, double peak) {
    const int steps = 20000;
    double sum = 0;
    for (int i = 0; i <= steps; ++i) {
        const double f = f1 * i / steps;
        const double bit = f > 0 ? std::fabs(std::sin(pi * f * bitTime) / (pi * f)) : bitTime;
        const double weight = i == 0 || i == steps ? 1 : i % 2 ? 4 : 2;
        sum += weight * (atZero + (atFirst - atZero) * f / f1) * bit;
    }
    return 2 * sum * f1 / steps / 3 / peak;
}

TEST(ChannelData, AMissingLowBandIsExtrapolatedAndSaidHow) {
    // A measured-like line: ripple from a reflection 400 ps long, data from
    // 500 MHz in steps of 8 and 12 MHz by turns.
    const LossyLine line;
    const auto rippled = [&](double f) {
        return line.Response(f) * (1.0 + 0.05 * std::polar(1.0, -2 * pi * f * 400e-12));
    };
    std::vector<double> frequencies;
    for (double f = 500e6; f <= 20e9; f += frequencies.size() % 2 ? 12e6 : 8e6)
        frequencies.push_back(f);
    std::string text = "# Hz S RI R 50\n";
    for (double f : frequencies) {
        char row[160];
        const Complex h = rippled(f);
        std::snprintf(row, sizeof row, "%.12g 0.05 0 %.12g %.12g %.12g %.12g 0.05 0\n", f, h.real(),
                      h.imag(), h.real(), h.imag());
        text += row;
    }
    ScratchFolder folder;
    const Channel channel = LoadTestChannel(folder.Write("vna.s2p", text));
    const double atZero = ZeroHertzByHand(frequencies[0], frequencies[1], rippled(frequencies[0]),
                                          rippled(frequencies[1]));
    EXPECT_NEAR(channel.info.dcValue, atZero, 1e-9);
    const std::vector<double> pulse =
        PulseOf(channel.matrix.column(0), channel.matrix.rows, samplesPerBit, dt);
    double peak = 0;
    for (double value : pulse) peak = std::max(peak, std::fabs(value));
    const double share = LowBandShare(500e6, std::fabs(atZero), std::abs(rippled(500e6)), peak);
    EXPECT_NEAR(channel.info.extrapolatedLowBandShare, share, 1e-4 * share);
    EXPECT_GT(share, 0.05);
    char expected[400];
    std::snprintf(expected, sizeof expected,
                  "the data starts at 500 MHz: below it the response is extrapolated (its "
                  "magnitude on the line through the two lowest points, %.4f at 0 Hz; its phase "
                  "to a real value there), and that band carries about %.0f %%",
                  std::fabs(atZero), 100 * share);
    EXPECT_TRUE(HasWarning(channel.info, expected)) << expected;

    // From 10 MHz the band below carries little: no warning.
    const Channel measured =
        LoadTestChannel(folder.Write("low.s2p", TwoPortText(rippled, 10e6, 10e6, 2000)));
    EXPECT_LT(measured.info.extrapolatedLowBandShare, 0.05);
    EXPECT_FALSE(HasWarning(measured.info, "extrapolated"));
}

TEST(ChannelData, DataEndingBelowTheLinksNyquistFrequencyIsWarnedAboutOrRefused) {
    const LossyLine line;
    const auto through = [&](double f) { return line.Response(f); };
    ScratchFolder folder;
    const Channel short3 =
        LoadTestChannel(folder.Write("3g.s2p", TwoPortText(through, 10e6, 10e6, 300)));
    EXPECT_TRUE(HasWarning(short3.info,
                           "the data ends at 3 GHz, below the link's Nyquist frequency "
                           "4 GHz (half the bit rate)"));
    const struct {
        const char* name;
        std::string text;
        const char* expected;
    } refused[] = {
        {"300m.s2p", TwoPortText(through, 10e6, 10e6, 30),
         "the data ends at 300 MHz, below a tenth of the link's Nyquist frequency 4 GHz"},
        // Three frequencies 1 Hz apart once ran for hours: a response of
        // microseconds that their phase makes.
        {"1hz.s2p",
         "# Hz S RI R 50\n1e9 0.1 0 0.9 0 0.9 0 0.1 0\n1000000001 0.1 0 0.9 0.001 0.9 0.001 0.1 "
         "0\n1000000002 0.1 0 0.9 0.002 0.9 0.002 0.1 0\n",
         "the response made from the data does not die out within 2048 bits (256 ns), the most "
         "a channel of this link is read for (its frequencies lie 1 Hz apart on average)"},
    };
    for (const auto& c : refused) {
        const std::string message = LoadError(folder.Write(c.name, c.text));
        EXPECT_NE(message.find(c.expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos);
    }
}

TEST(ChannelData, ARunTooShortForTheChannelIsRefusedBeforeTheModelsRun) {
    ScratchFolder folder;
    const std::string file = folder.Write(
        "c.s2p",
        TwoPortText(ClosedFormChannel(), 50e6, 3000, "GHz", TouchstoneFormat::MagnitudeAngle));
    const std::size_t rows = LoadTestChannel(file).matrix.rows;
    const std::size_t needs = (rows + samplesPerBit - 1) / samplesPerBit + 2;
    const ToolRun run =
        RunZenthLink("link --tx '" QZ_TRANSMITTER_LIBRARY "' --rx '" QZ_RECEIVER_LIBRARY
                     "' --channel c.s2p --bits 20 --out out",
                     folder);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err,
              "zenth-link: --bits 20: no bit observed after the link settles; this link "
              "needs more than " +
                  std::to_string(needs) + " bits\n");
    EXPECT_EQ(run.out.find("AMI_Init"), std::string::npos) << run.out;
}

// The pulse response of a bit on [0, T) at t = n dt, from `impulse` by the
// trapezoid rule.
std::vector<double> TrapezoidPulse(const Channel& channel) {
    const double* h = channel.matrix.column(0);
    std::vector<double> pulse(channel.matrix.rows);
    double sum = 0;
    for (std::size_t n = 0; n < pulse.size(); ++n) {
        const double before = n >= samplesPerBit ? h[n - samplesPerBit] : 0.0;
        sum += h[n] - before;
        pulse[n] = dt * (sum + 0.5 * before - 0.5 * h[n]);
    }
    return pulse;
}

TEST(ChannelData, CoarseStepsLeaveTheModelsTheirRoomAndSayWhenTheyLimitTheResponse) {
    const ClosedFormChannel closedForm;
    for (const double step : {500e6, 1.11e9}) {
        ScratchFolder folder;
        const Channel channel = LoadTestChannel(
            folder.Write("coarse.s2p", TwoPortText([&](double f) { return closedForm.Response(f); },
                                                   step, step, 150e9 / step)));
        // The response and 16 bits for the models' own after it.
        EXPECT_GE(static_cast<double>(channel.matrix.rows) * dt,
                  closedForm.delay + 10 * closedForm.tau + 16 * bitTime)
            << step;
        double worst = 0, peak = 0;
        const std::vector<double> pulse = TrapezoidPulse(channel);
        for (std::size_t n = 0; n < pulse.size(); ++n) {
            const double t = static_cast<double>(n) * dt;
            const auto stepResponse = [&](double time) {
                const double x = (time - closedForm.delay) / closedForm.tau;
                return x <= 0 ? 0.0 : closedForm.gain * (1 - std::exp(-x) * (1 + x + x * x / 2));
            };
            const double expected = stepResponse(t) - stepResponse(t - bitTime);
            peak = std::max(peak, expected);
            worst = std::max(worst, std::fabs(pulse[n] - expected));
        }
        EXPECT_LT(worst / peak, 0.02) << step;
    }

    // A slow channel at 1 GHz steps: its response outlasts the 2 ns they
    // resolve; data at 50 MHz steps resolves it.
    ClosedFormChannel slow;
    slow.tau = 300e-12;
    const auto response = [&](double f) { return slow.Response(f); };
    ScratchFolder folder;
    const Channel coarse =
        LoadTestChannel(folder.Write("slow.s2p", TwoPortText(response, 1e9, 1e9, 150)));
    EXPECT_TRUE(coarse.info.responseSpanLimited);
    EXPECT_GE(coarse.info.resolvedResponse, 2e-9);
    EXPECT_LT(coarse.info.resolvedResponse, 2.5e-9);
    EXPECT_TRUE(HasWarning(coarse.info, "the response has not died out within the 2"));
    const Channel fine =
        LoadTestChannel(folder.Write("fine.s2p", TwoPortText(response, 50e6, 50e6, 3000)));
    EXPECT_FALSE(fine.info.responseSpanLimited);
    EXPECT_FALSE(HasWarning(fine.info, "died out"));
}

// The pulse response of the line at t = n dt, for n < count, by a direct
// sum over frequency: p(t) = 2 Re of the integral from 0 to 100 GHz of
// H(f) (1 - e^(-j 2 pi f T)) / (j 2 pi f) e^(j 2 pi f t) df.
std::vector<double> DirectPulse(const LossyLine& line, std::size_t count) {
    const double step = 5e6;
    const int points = 20000;
    std::vector<double> pulse(count, 0.0);
    for (int k = 1; k <= points; ++k) {
        const double f = k * step;
        const Complex jw(0, 2 * pi * f);
        const Complex spectrum = line.Response(f) * (1.0 - std::exp(-jw * bitTime)) / jw;
        const Complex turn = std::polar(1.0, 2 * pi * f * dt);
        Complex phasor = 1.0;
        for (std::size_t n = 0; n < count; ++n) {
            pulse[n] += (k == points ? 1.0 : 2.0) * (spectrum * phasor).real() * step;
            phasor *= turn;
        }
    }
    // The 0 Hz end of the trapezoid: the line passes 1 there, P(0) = T.
    for (double& value : pulse) value += bitTime * step;
    return pulse;
}

TEST(ChannelData, BandLimitEstimateIsCloseAboveTheErrorOfALossyLineAndPrintedPlainly) {
    // Data to 10 GHz, where the line passes -14.5 dB, against the whole line.
    const LossyLine line;
    ScratchFolder folder;
    const Channel channel = LoadTestChannel(folder.Write(
        "cut.s2p", TwoPortText([&](double f) { return line.Response(f); }, 10e6, 10e6, 1000)));
    const std::vector<double> pulse = TrapezoidPulse(channel);
    const std::vector<double> direct = DirectPulse(line, 3000);
    double peak = 0, worst = 0;
    for (std::size_t n = 0; n < direct.size(); ++n) {
        peak = std::max(peak, direct[n]);
        worst = std::max(worst, std::fabs(pulse[n] - direct[n]));
    }
    const double error = worst / peak, estimate = channel.info.bandLimitErrorEstimate;
    EXPECT_GT(error, 0.02);
    EXPECT_GE(estimate, error);
    EXPECT_LT(estimate, 1.5 * error);
    char expected[64];
    std::snprintf(expected, sizeof expected, "by up to about %.1f %% of its peak", 100 * estimate);
    EXPECT_TRUE(HasWarning(channel.info, expected)) << expected;
    for (const std::string& warning : channel.info.warnings)
        EXPECT_FALSE(std::regex_search(warning, std::regex("[0-9]e[+-]"))) << warning;
}

}  // namespace
