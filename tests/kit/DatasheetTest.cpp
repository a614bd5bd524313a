// The datasheet's measures against closed forms, and its charts refusing
// what a page must not show.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cmath>
#include <complex>
#include <limits>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "ResponseMeasures.h"
#include "SvgChart.h"

namespace QuorvelZenthDatasheet {
namespace {

// Sample spacing in seconds shared by every case; the taps are divided by it and the closed forms
// use it for z.
constexpr double dt = 1.953125e-12;

struct ResponseCase {
    const char* name;
    std::vector<double> taps;  // impulse response times dt
    double pole;               // when not 0, taps are pole^n for 400 samples
};

std::vector<double> Impulse(const ResponseCase& c) {
    std::vector<double> taps = c.taps;
    // A nonzero pole ignores the listed taps and builds 400 samples of pole^n; for 0.97 these are
    // 1, 0.97, 0.9409 and so on.
    if (c.pole != 0) {
        taps.resize(400);
        for (std::size_t n = 0; n < taps.size(); ++n) taps[n] = std::pow(c.pole, n);
    }
    for (double& tap : taps) tap /= dt;
    return taps;
}

// |sum taps[n] z^-n| on the unit circle, z = exp(j 2 pi f dt); the geometric
// series of a pole in closed form, truncated like the impulse.
double ClosedFormMagnitude(const ResponseCase& c, double f) {
    const double pi = std::acos(-1.0);
    // This holds z^-1, so multiplying power by it after each tap gives the z^-n terms of the sum.
    const std::complex<double> z = std::polar(1.0, -2 * pi * f * dt);
    if (c.pole != 0) {
        // The truncated geometric sum (1 - (p z^-1)^400) / (1 - p z^-1); at f = 0 with p = 0.97
        // this is (1 - 0.97^400) / 0.03, about 33.33.
        return std::abs((1.0 - std::pow(c.pole * z, 400)) / (1.0 - c.pole * z));
    }
    std::complex<double> sum = 0;
    std::complex<double> power = 1;
    for (double tap : c.taps) {
        sum += tap * power;
        power *= z;
    }
    return std::abs(sum);
}

// Test names may hold only letters, digits and underscores, so "de-emphasis" becomes "de_emphasis"
// and "unit impulse" becomes "unit_impulse".
std::string CaseName(const ::testing::TestParamInfo<ResponseCase>& test) {
    std::string name = test.param.name;
    for (char& ch : name) {
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

class MagnitudeTest : public ::testing::TestWithParam<ResponseCase> {};

TEST_P(MagnitudeTest, MatchesTheClosedForm) {
    const ResponseCase& c = GetParam();
    // Sixty intervals up to 30 GHz give 61 points 0.5 GHz apart, with the first coordinate in GHz;
    // "two taps" at 0 GHz must read 20 log10(2), about 6.02 dB.
    const CurvePoints curve = MagnitudeDb(Impulse(c), dt, 30e9, 60);
    ASSERT_EQ(curve.size(), 61u);
    for (const auto& [ghz, db] : curve) {
        const double expected = 20 * std::log10(ClosedFormMagnitude(c, ghz * 1e9));
        EXPECT_NEAR(db, expected, 1e-9) << c.name << " at " << ghz << " GHz";
    }
    EXPECT_DOUBLE_EQ(curve.front().first, 0.0);
    EXPECT_DOUBLE_EQ(curve.back().first, 30.0);
}

INSTANTIATE_TEST_SUITE_P(Responses, MagnitudeTest,
                         ::testing::Values(ResponseCase{"unit impulse", {1.0}, 0},
                                           ResponseCase{"two taps", {1.0, 1.0}, 0},
                                           ResponseCase{"de-emphasis", {1.0, -0.4}, 0},
                                           ResponseCase{"one pole", {}, 0.97}),
                         CaseName);

TEST(StepResponse, IsTheRunningSumOfThePole) {
    const double pole = 0.9;
    const CurvePoints step = StepResponse(Impulse({"pole", {}, pole}), dt, 50);
    ASSERT_EQ(step.size(), 50u);
    for (std::size_t n = 0; n < step.size(); ++n) {
        // Times are in picoseconds, 1.953125 ps per sample.
        EXPECT_NEAR(step[n].first, static_cast<double>(n) * dt * 1e12, 1e-9);
        // Partial geometric sums: 1 at n = 0, 1.9 at n = 1, 2.71 at n = 2.
        EXPECT_NEAR(step[n].second, (1 - std::pow(pole, n + 1)) / (1 - pole), 1e-12) << n;
    }
}

TEST(SvgChart, RefusesValuesThatAreNotNumbers) {
    SvgChart chart("response", "f", "dB");
    // Each bad value must be refused with the series name in quotes; since both attempts fail, the
    // chart stays empty and Svg throws.
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity()}) {
        try {
            chart.AddSeries("level 3", {{0.0, 1.0}, {1.0, bad}});
            FAIL() << "accepted " << bad;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find("\"level 3\""), std::string::npos)
                << error.what();
        }
    }
    EXPECT_THROW(chart.Svg(), std::runtime_error);  // nothing was added
}

TEST(SvgChart, DrawsEverySeriesAndEscapesItsText) {
    SvgChart chart("a < b & \"c\"", "x", "y");
    chart.AddSeries("one", {{0.0, 0.0}, {1.0, 1.0}});
    chart.AddTraces("eye", {{{0.0, 1.0}, {1.0, 0.0}}, {{0.0, 0.5}, {1.0, 0.5}}});
    chart.AddSeries("flat", {{0.0, 2.0}, {1.0, 2.0}});
    const std::string svg = chart.Svg();
    std::size_t polylines = 0;
    for (std::size_t at = svg.find("<polyline"); at != std::string::npos;
         at = svg.find("<polyline", at + 1)) {
        ++polylines;
    }
    // Two series and two traces give four polylines, so each trace gets a polyline of its own.
    EXPECT_EQ(polylines, 4u);
    EXPECT_NE(svg.find("a &lt; b &amp; &quot;c&quot;"), std::string::npos);
    EXPECT_EQ(svg.find("a < b"), std::string::npos);
    // A number printed from a NaN or an infinity, as a word of its own.
    EXPECT_FALSE(
        std::regex_search(svg, std::regex("(^|[^a-z])-?(nan|inf)([^a-z]|$)", std::regex::icase)));
}

// The stroke colours of the polylines, in order, as red, green, blue.
std::vector<std::array<int, 3>> Strokes(const std::string& svg) {
    std::vector<std::array<int, 3>> colours;
    // Depends on SvgChart writing fill before stroke, in this exact form, with lowercase hex.
    const std::regex stroke("<polyline fill=\"none\" stroke=\"#([0-9a-f]{6})\"");
    for (std::sregex_iterator match(svg.begin(), svg.end(), stroke), end; match != end; ++match) {
        // For example "ff8000" becomes {255, 128, 0}.
        const int rgb = std::stoi((*match)[1], nullptr, 16);
        colours.push_back({rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff});
    }
    return colours;
}

// Sixteen levels in order along one ramp: neighbours alike, the ends far
// apart, none the same; a few series in colours of their own.
TEST(SvgChart, AFamilyOfLevelsRunsAlongOneRamp) {
    for (int count : {3, 16}) {
        SvgChart chart("family", "x", "y");
        for (int level = 0; level < count; ++level) {
            chart.AddSeries("level " + std::to_string(level), {{0.0, 1.0 * level}, {1.0, 0.0}});
        }
        const auto colours = Strokes(chart.Svg());
        ASSERT_EQ(colours.size(), static_cast<std::size_t>(count));
        // Distance is the sum of the per-channel differences, so it ranges from 0 to 765.
        const auto distance = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
            return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
        };
        for (int i = 0; i < count; ++i) {
            for (int j = i + 1; j < count; ++j) EXPECT_GT(distance(colours[i], colours[j]), 10);
        }
        if (count == 16) {
            EXPECT_GT(distance(colours.front(), colours.back()), 300);
            for (int i = 1; i < count; ++i) {
                EXPECT_LT(distance(colours[i - 1], colours[i]), 120) << i;
            }
        }
    }
}

// A logarithmic axis puts each decade as wide as the next and leaves out 0.
TEST(SvgChart, LogarithmicAxisGivesEveryDecadeTheSameWidth) {
    SvgChart chart("response", "f", "dB");
    chart.SetLogX();
    chart.AddSeries("line", {{0.0, 5.0}, {1.0, 0.0}, {10.0, 1.0}, {100.0, 2.0}});
    const std::string svg = chart.Svg();
    // Expects the point at x = 0 to be left out, leaving exactly three points, at x = 1, 10 and
    // 100.
    const std::regex points(
        "points=\"([-0-9.e]+),[-0-9.e]+ ([-0-9.e]+),[-0-9.e]+ "
        "([-0-9.e]+),[-0-9.e]+ \"");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(svg, match, points)) << svg;
    const double x1 = std::stod(match[1]), x10 = std::stod(match[2]), x100 = std::stod(match[3]);
    EXPECT_NEAR(x10 - x1, x100 - x10, 0.01);
    // A decade must be over 100 units wide, so the equal spacing cannot come from squeezing
    // everything together.
    EXPECT_GT(x10 - x1, 100);
    for (const char* tick : {">1<", ">2<", ">5<", ">10<", ">20<", ">50<", ">100<"}) {
        EXPECT_NE(svg.find(tick), std::string::npos) << tick;
    }
}

}  // namespace
}  // namespace QuorvelZenthDatasheet
