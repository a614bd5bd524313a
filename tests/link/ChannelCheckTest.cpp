// Touchstone files read by their rules and the checks of a channel: the
// reference renormalised, a through response that carries no link refused
// with the pairing to try, non-passive and band-limited data warned about
// with an estimate of the error checked against the closed form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <sstream>

#include "ChannelChecks.h"
#include "ChannelSource.h"
#include "InputError.h"
#include "LinkTestSupport.h"
#include "ReferenceImpedance.h"
#include "TouchstoneFile.h"

using namespace QuorvelZenthLink;
using namespace QuorvelZenthLinkTest;

namespace {

using Complex = std::complex<double>;

const double dt = 1.953125e-12;
const double bitTime = 1.25e-10;

// The same three-point 2-port in Touchstone 1.0 and in the 2.0 layouts.
const char* const twoPortV1 =
    "! a 2-port\n# MHz S RI R 50\n"
    "100 0.1 0.01 0.9 -0.1 0.8 -0.2 0.2 0.02\n"
    "200 0.1 0.02 0.8 -0.3 0.7 -0.4 0.2 0.03 ! comment after data\n"
    "300 0.1 0.03 0.6 -0.5 0.5 -0.6 0.2 0.04\n";

TEST(TouchstoneRules, VersionTwoLayoutsReadAsTheVersionOneFile) {
    const TouchstoneData reference = ParseTouchstone(twoPortV1, "a.s2p");
    const char* const versions[] = {
        // 21_12: the 1.0 order, a record spread over lines, keywords in any case.
        "[Version] 2.0\n# MHz S RI R 50\n[Number of Ports] 2\n[Two-Port Data Order] 21_12\n"
        "[Number of Frequencies] 3\n[Begin Information]\nanything\n[End Information]\n"
        "[network data]\n100 0.1 0.01 0.9 -0.1\n 0.8 -0.2 0.2 0.02\n"
        "200 0.1 0.02 0.8 -0.3 0.7 -0.4 0.2 0.03\n300 0.1 0.03 0.6 -0.5 0.5 -0.6 0.2 0.04\n"
        "[Noise Data]\n1 2 3 4 5\n[End]\n",
        // 12_21: S12 before S21, and the reference given by [Reference].
        "! header\n[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n"
        "[Number of Frequencies] 3\n[Reference]\n50 50\n[Matrix Format] Full\n[Network Data]\n"
        "100 0.1 0.01 0.8 -0.2 0.9 -0.1 0.2 0.02\n200 0.1 0.02 0.7 -0.4 0.8 -0.3 0.2 0.03\n"
        "300 0.1 0.03 0.5 -0.6 0.6 -0.5 0.2 0.04\n[End]\n"};
    for (const char* text : versions) {
        const TouchstoneData data = ParseTouchstone(text, "a.s2p");
        EXPECT_EQ(data.version, 2);
        EXPECT_EQ(data.frequencies, reference.frequencies);
        EXPECT_EQ(data.values, reference.values);
        EXPECT_EQ(data.S(1, 2, 1), Complex(0.8, -0.3));  // S21, as the 1.0 file has it
    }
}

// The closed form of an L network, a series impedance z then a shunt one
// y at port 2, at reference resistance r through its ABCD matrix.
std::vector<Complex> LNetwork(Complex z, Complex y, double r) {
    const Complex a = 1.0 + z / y, b = z, c = 1.0 / y, d = 1.0;
    const Complex den = a + b / r + c * r + d;
    return {(a + b / r - c * r - d) / den, 2.0 * (a * d - b * c) / den, 2.0 / den,
            (-a + b / r - c * r + d) / den};  // S11 S12 S21 S22
}

TEST(TouchstoneRules, ReferenceOtherThanFiftyOhmIsRenormalisedAndRecorded) {
    const Complex z(30, 20), y(80, -45);
    std::ostringstream text;
    text.precision(17);
    text << "# GHz S RI R 75\n";
    for (int k = 1; k <= 2; ++k) {
        const std::vector<Complex> s = LNetwork(z * double(k), y, 75);
        text << k << ' ' << s[0].real() << ' ' << s[0].imag() << ' ' << s[2].real() << ' '
             << s[2].imag() << ' ' << s[1].real() << ' ' << s[1].imag() << ' ' << s[3].real() << ' '
             << s[3].imag() << '\n';
    }
    TouchstoneData data = ParseTouchstone(text.str(), "l.s2p");
    EXPECT_EQ(data.referenceOhms, 75);
    Renormalise(data, 50, "l.s2p");
    EXPECT_EQ(data.referenceOhms, 50);
    for (std::size_t k = 0; k < 2; ++k) {
        const std::vector<Complex> s = LNetwork(z * double(k + 1), y, 50);
        for (std::size_t i = 0; i < 4; ++i) {
            EXPECT_LT(std::abs(data.values[k * 4 + i] - s[i]), 1e-12) << k << " " << i;
        }
    }
    // From 75 to 50 ohm r = -0.2: where S has the eigenvalue 1 / r = -5,
    // I - r S is singular and the network has no impedance matrix.
    const std::string singular = "# GHz S RI R 75\n1 -5 0 0 0 0 0 -5 0\n2 -5 0 0 0 0 0 -5 0\n";
    TouchstoneData singularData = ParseTouchstone(singular, "singular.s2p");
    EXPECT_THROW(Renormalise(singularData, 50, "singular.s2p"), InputError);

    ScratchFolder folder;
    const ClosedFormChannel closedForm;
    std::string file = TwoPortText(closedForm, 50e6, 3000, "GHz", TouchstoneFormat::RealImaginary);
    file.replace(file.find("R 50"), 4, "R 75");
    const Channel channel = LoadTestChannel(folder.Write("c.s2p", file));
    EXPECT_EQ(channel.info.referenceOhms, 75);
}

TEST(ChannelChecks, ThroughResponseWithoutALinkIsRefusedNamingThePairingToTry) {
    const ClosedFormChannel closedForm;
    ScratchFolder folder;
    // Lines 1-2 and 3-4 read with the default pairing: nothing passes.
    const std::string wrong =
        folder.Write("pair.s4p", FourPortText(closedForm, 50e6, 600, "1-2,3-4", 0.0));
    const std::string message = LoadError(wrong);
    EXPECT_NE(message.find("is zero at every frequency"), std::string::npos) << message;
    EXPECT_NE(message.find("--lines 1-2,3-4"), std::string::npos) << message;
    EXPECT_EQ(LoadError(wrong, "1-2,3-4"), "");

    // Coupled lines read with the wrong pairing pass a little: refused by
    // their gain at 0 Hz (ChannelPairingTest.cpp).
    const std::string coupled =
        folder.Write("coupled.s4p", FourPortText(closedForm, 50e6, 3000, "1-2,3-4", 0.1));
    EXPECT_NE(LoadError(coupled).find("passes almost nothing at low frequencies"),
              std::string::npos);
    EXPECT_TRUE(LoadTestChannel(coupled, "1-2,3-4").info.warnings.empty());

    const struct {
        const char* name;
        const char* s21;
        const char* message;
    } twoPorts[] = {{"zero.s2p", "0 0", "S21 is zero at every frequency"},
                    {"faint.s2p", "1e-5 0", "below -60 dB"}};
    for (const auto& c : twoPorts) {
        const std::string text = std::string("# GHz S RI\n1 0.1 0 ") + c.s21 + " " + c.s21 +
                                 " 0.1 0\n2 0.1 0 " + c.s21 + " " + c.s21 + " 0.1 0\n";
        const std::string error = LoadError(folder.Write(c.name, text));
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
    }
}

TEST(ChannelChecks, NonPassiveNetworkIsWarnedAboutWithItsLargestSingularValue) {
    ScratchFolder folder;
    const ClosedFormChannel closedForm;
    // S = [[0.05, H], [H, 0.05]] has the singular values |H| + 0.05 and
    // |H - 0.05| (H real at 0 Hz): above 1 once the gain is above 0.95.
    ClosedFormChannel gainy = closedForm;
    gainy.gain = 0.98;
    const Channel channel = LoadTestChannel(folder.Write(
        "gain.s2p", TwoPortText(gainy, 50e6, 3000, "GHz", TouchstoneFormat::RealImaginary)));
    EXPECT_TRUE(HasWarning(channel.info, "not passive")) << channel.info.warnings.size();
    // [[a, b], [b, a]] is normal with the eigenvalues a + b and a - b: its
    // singular values are their magnitudes.
    double largest = 0, where = 0;
    for (int k = 1; k <= 3000; ++k) {
        const Complex h = gainy.Response(k * 50e6);
        const double value = std::max(std::abs(0.05 + h), std::abs(0.05 - h));
        if (value > largest) largest = value, where = k * 50e6;
    }
    EXPECT_NEAR(channel.info.largestSingularValue, largest, 1e-9);
    EXPECT_EQ(channel.info.largestSingularValueFrequency, where);

    const Channel passive =
        LoadTestChannel(folder.Write("passive.s2p", TwoPortText(closedForm, 50e6, 3000, "GHz",
                                                                TouchstoneFormat::RealImaginary)));
    EXPECT_TRUE(passive.info.warnings.empty());
    EXPECT_LT(passive.info.bandLimitErrorEstimate, 1e-3);
}

// The pulse response (one bit of 1) of the closed form, from its step
// response gain (1 - e^-x (1 + x + x^2 / 2)), x = (t - delay) / tau.
double ClosedFormPulse(const ClosedFormChannel& c, double t) {
    const auto step = [&](double time) {
        const double x = (time - c.delay) / c.tau;
        return x <= 0 ? 0.0 : c.gain * (1 - std::exp(-x) * (1 + x + x * x / 2));
    };
    return step(t) - step(t - bitTime);
}

TEST(ChannelChecks, BandLimitedDataIsWarnedAboutWithAnEstimateThatBoundsTheError) {
    const ClosedFormChannel closedForm;
    const std::size_t samplesPerBit = static_cast<std::size_t>(std::lround(bitTime / dt));
    // The data stops where |H| is about -2, -5 and -9 dB.
    for (const int count : {60, 110, 180}) {
        ScratchFolder folder;
        const Channel channel = LoadTestChannel(folder.Write(
            "short.s2p",
            TwoPortText(closedForm, 50e6, count, "GHz", TouchstoneFormat::RealImaginary)));
        EXPECT_TRUE(HasWarning(channel.info, "may change the pulse response by up to about"))
            << count;
        const double* h = channel.matrix.column(0);
        // The trapezoid rule over the bit: its own error is far below 1 %.
        double sum = 0, peak = 0, worst = 0;
        for (std::size_t n = 0; n < channel.matrix.rows; ++n) {
            const double before = n >= samplesPerBit ? h[n - samplesPerBit] : 0.0;
            sum += h[n] - before;
            const double pulse = dt * (sum + 0.5 * before - 0.5 * h[n]);
            const double expected = ClosedFormPulse(closedForm, static_cast<double>(n) * dt);
            peak = std::max(peak, expected);
            worst = std::max(worst, std::fabs(pulse - expected));
        }
        const double error = worst / peak;
        const double estimate = channel.info.bandLimitErrorEstimate;
        EXPECT_GT(error, 0.01) << count;  // the fault is real
        EXPECT_GE(estimate, error) << count;
        EXPECT_LT(estimate, 10 * error) << count;
    }
}

}  // namespace
