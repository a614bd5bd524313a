/*
 * Tests TimeResponseFIR's Setup, which turns a table of time stamps and response values into
 * filter taps at a sample rate. A Response owns the tables and hands them over by pointer, and
 * Setup writes into them: it shifts the stamps so the first is 0. Bad input makes Setup return
 * false with one line on stderr per failure, without installing new taps. Impulse responses are
 * sampled directly, and step responses are differentiated; CellAreaTaps integrates each cell
 * instead. The filter then runs through Initialize, Run and Finalize, and copies own their taps.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "TimeResponseFIR.h"

using namespace QuorvelZenth;

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The owner's side of a filter: the tables it hands over by pointer.
struct Response {
    // The filter reads and shifts these through raw pointers, so the vectors must not grow or be
    // destroyed while the filter still uses them.
    std::vector<double> stamps, values;
    std::int32_t type;
    double sampleRate;

    // Only pointers and counts are passed; the caller keeps ownership, and TimeStampCount may be
    // overwritten afterwards to make the counts disagree.
    void HandTo(TimeResponseFIR& filter) {
        filter.ResponseTimeStamps = stamps.data();
        filter.Response = values.data();
        filter.TimeStampCount = static_cast<std::int32_t>(stamps.size());
        filter.ResponseCount = static_cast<std::int32_t>(values.size());
        filter.ResponseType = type;
        filter.SampleRate = sampleRate;
    }
};

// Copies the taps out so they can be compared with a vector or checked after the filter changes
// them.
std::vector<double> TapsOf(const TimeResponseFIR& filter) {
    return std::vector<double>(filter.Taps, filter.Taps + filter.TapCount);
}

double TapSum(const TimeResponseFIR& filter) {
    double sum = 0;
    for (double tap : TapsOf(filter)) sum += tap;
    return sum;
}

// Each bad input must print exactly one stderr line and leave no taps: Taps null and TapCount 0 on
// a fresh filter.
TEST(TimeResponseFIR, RefusesBadResponsesWithOneMessage) {
    const std::vector<double> four = {0, 1, 2, 3};
    struct Case {
        Response response;
        std::int32_t timeStampCount;  // -1: as many as stamps
        const char* message;
    };
    // Positions in messages count from 1, so the NaN at index 2 reads as ResponseTimeStamps[3].
    // Durations are last stamp minus first: 3e-9 s at 1e20 Hz is 3e11 taps, above the 262144
    // limit, and 1e308 - (-1e308) overflows to inf.
    const Case cases[] = {
        {{{0, 1, 2}, {1, 2, 3}, 2, 1e12},
         -1,
         "Inavlid ResponseType is specified, it can be either Impulse Response or Step Response"},
        {{{0, 1}, {1, 2}, -1, 1e12},
         -1,
         "Inavlid ResponseType is specified, it can be either Impulse Response or Step Response"},
        {{{0, 1, 2}, {1, 2, 3}, 0, 1e12},
         -1,
         "At least 4 response coefficients are required for input impulse response"},
        {{{0, 1, 2}, {1, 2, 3}, 1, 1e12},
         -1,
         "At least 4 response coefficients are required for input step response"},
        {{four, four, 0, 1e12},
         5,
         "Number of coefficients in response must be same as the number of values in time stamps"},
        {{four, four, 1, 0.0}, -1, "SampleRate must be > 0.0"},
        {{four, four, 1, -1e12}, -1, "SampleRate must be > 0.0"},
        {{four, four, 1, NaN}, -1, "SampleRate must be > 0.0"},
        {{four, four, 1, Infinity}, -1, "SampleRate must be a finite number"},
        {{{0, 1, NaN, 3}, four, 0, 1},
         -1,
         "ResponseTimeStamps[3] = nan. Time stamps must be finite numbers."},
        {{{-Infinity, 1, 2, 3}, four, 0, 1},
         -1,
         "ResponseTimeStamps[1] = -inf. Time stamps must be finite numbers."},
        {{four, {0, 1, 2, Infinity}, 1, 1},
         -1,
         "Response[4] = inf. Response values must be finite numbers."},
        {{{5, 6, 6, 7}, four, 1, 1},
         -1,
         "ResponseTimeStamps[3] = 6  <= ResponseTimeStamps[2] = 6. "
         "Time stamps must be in non-repeating ascending order."},
        {{{0.25, 1e-3, 2, 3}, four, 1, 1},
         -1,
         "ResponseTimeStamps[2] = 0.001  <= ResponseTimeStamps[1] = 0.25. "
         "Time stamps must be in non-repeating ascending order."},
        {{{0, 1e-9, 2e-9, 3e-9}, four, 0, 1e20},
         -1,
         "Response duration of 3e-09 at SampleRate 1e+20 needs more than 262144 taps."},
        {{{-1e308, 0, 1e307, 1e308}, four, 0, 1},
         -1,
         "Response duration of inf at SampleRate 1 needs more than 262144 taps."},
    };
    for (const Case& c : cases) {
        // Setup shifts the stamps in place, so each case works on its own copy of the table.
        Response response = c.response;
        TimeResponseFIR filter;
        response.HandTo(filter);
        // Five stamps claimed against four values gives the count mismatch without a fifth stamp
        // existing.
        if (c.timeStampCount >= 0) filter.TimeStampCount = c.timeStampCount;
        // The captured text must equal the message plus one newline, so any second message fails
        // the case.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(filter.Setup());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string(c.message) + "\n");
        EXPECT_EQ(filter.Taps, nullptr) << c.message;
        EXPECT_EQ(filter.TapCount, 0) << c.message;
    }
}

// Setup shifts stamps during its order check: 5, 6 and 6 become 0, 1 and 1 before the repeat at
// the third stamp stops it, and 7 is never reached.
TEST(TimeResponseFIR, OrderFailureLeavesLaterStampsUnshifted) {
    Response response{{5, 6, 6, 7}, {1, 2, 3, 4}, 0, 1};
    TimeResponseFIR filter;
    response.HandTo(filter);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(filter.Setup());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(response.stamps, (std::vector<double>{0, 1, 1, 7}));
}

TEST(TimeResponseFIR, OneTapPerStampTakesTheResponseValues) {
    // Stamps 1 ps apart at 1e12 Hz put one tap on each stamp, so each tap is the value divided by
    // the rate, e.g. 0.5 / 1e12.
    Response response{{0, 1e-12, 2e-12, 3e-12}, {0.5, -1.25, 3.0, 0.75}, 0, 1.0e12};
    TimeResponseFIR filter;
    response.HandTo(filter);
    ASSERT_TRUE(filter.Setup());
    ASSERT_EQ(filter.TapCount, 4);
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(filter.Taps[i], response.values[i] / 1.0e12);
}

// The parabola through three points of a straight or parabolic step has the
// step's own slope. The stamps are uneven and do not start at 0, so the shift
// and the cursor are exercised as well.
TEST(TimeResponseFIR, StepResponsesAreDifferentiated) {
    struct Case {
        double (*step)(double);
        double (*slope)(double);
    };
    const Case cases[] = {
        {[](double t) { return 2.5e9 * t; }, [](double) { return 2.5e9; }},
        {[](double t) { return 3e18 * t * t - 1.0; }, [](double t) { return 6e18 * t; }},
    };
    const double sampleRate = 2e10;
    for (const Case& c : cases) {
        Response response{
            {4e-10, 4.3e-10, 5.1e-10, 5.2e-10, 7e-10, 9.9e-10, 1.4e-9}, {}, 1, sampleRate};
        // Values are the step of the time since the first stamp, so after the shift to 0 tap i
        // should be slope(i / rate) / rate.
        for (double t : response.stamps) response.values.push_back(c.step(t - 4e-10));
        TimeResponseFIR filter;
        response.HandTo(filter);
        ASSERT_TRUE(filter.Setup());
        EXPECT_EQ(response.stamps.front(), 0.0);
        // The span 1.4e-9 - 4e-10 = 1e-9 s at 2e10 Hz gives about 20 sample spacings.
        ASSERT_GE(filter.TapCount, 20);  // 1e-9 x 2e10, give or take the rounding of the shift
        for (std::int32_t i = 0; i < filter.TapCount; ++i) {
            const double expected = c.slope(i / sampleRate) / sampleRate;
            // The 0.1 floor keeps the tolerance from shrinking to nothing where the slope is near
            // 0, as at the parabola's start.
            EXPECT_NEAR(filter.Taps[i], expected, 1e-12 * (0.1 + std::fabs(expected))) << i;
        }
    }
}

TEST(TimeResponseFIR, CubicImpulseIsSampledExactly) {
    auto cubic = [](double t) { return ((0.5 * t - 3.0) * t + 2.0) * t + 1.0; };
    // Stamps start at 10 and span 3.5 s; at 4 Hz that is 14 spacings, hence 15 taps, at t = 0,
    // 0.25, ..., 3.5.
    Response response{{10.0, 10.3, 10.9, 11.4, 12.0, 12.2, 13.1, 13.5}, {}, 0, 4.0};
    for (double t : response.stamps) response.values.push_back(cubic(t - 10.0));
    TimeResponseFIR filter;
    response.HandTo(filter);
    ASSERT_TRUE(filter.Setup());
    ASSERT_EQ(filter.TapCount, 15);
    for (std::int32_t i = 0; i < filter.TapCount; ++i) {
        const double expected = cubic(i / 4.0) / 4.0;
        EXPECT_NEAR(filter.Taps[i], expected, 1e-12) << "tap " << i;
    }
}

// Cell areas: tap i is the response's integral over [(i - 1/2), (i + 1/2)]
// spacings, clipped to the tabulated span. A cubic impulse response is its
// own interpolation, so its taps are the exact integrals of the cubic; a
// parabolic step response gives the step's differences at the cell edges.
TEST(TimeResponseFIR, CellAreasAreTheIntegralsOverEachCell) {
    struct Case {
        std::int32_t type;
        double (*response)(double);
        // For the step case this is the step minus its value at 0, so each tap is the difference
        // of the step across its cell.
        double (*area)(double);  // from 0 up to t
    };
    const Case cases[] = {
        {TimeResponseFIR::ImpulseResponse,
         [](double t) { return ((0.5 * t - 3.0) * t + 2.0) * t + 1.0; },
         [](double t) { return (((0.125 * t - 1.0) * t + 1.0) * t + 1.0) * t; }},
        {TimeResponseFIR::StepResponse, [](double t) { return (0.75 * t - 2.0) * t + 0.5; },
         [](double t) { return (0.75 * t - 2.0) * t; }},
    };
    const double sampleRate = 4.0;
    for (const Case& c : cases) {
        Response response{{10.0, 10.3, 10.9, 11.4, 12.0, 12.2, 13.1, 13.5}, {}, c.type, sampleRate};
        for (double t : response.stamps) response.values.push_back(c.response(t - 10.0));
        TimeResponseFIR filter;
        filter.TapRule = TimeResponseFIR::CellAreaTaps;
        response.HandTo(filter);
        ASSERT_TRUE(filter.Setup());
        ASSERT_EQ(filter.TapCount, 15) << "as many taps as the sampled rule takes";
        for (std::int32_t i = 0; i < filter.TapCount; ++i) {
            // The first cell starts at 0, not at -1/8, because nothing is tabulated before the
            // first stamp.
            const double low = std::max(0.0, (i - 0.5) / sampleRate);
            // The last cell, tap 14, stops at the span's end 3.5 instead of 14.5 / 4 = 3.625.
            const double high = i + 1 == filter.TapCount ? 3.5 : (i + 0.5) / sampleRate;
            EXPECT_NEAR(filter.Taps[i], c.area(high) - c.area(low), 1e-12)
                << "type " << c.type << ", tap " << i;
        }
    }
}

// A one-pole response w exp(-w t) jumps at its start. Its sampled taps sum
// to x / (1 - exp(-x)), x = w / SampleRate; its cell areas add up to the
// one-pole step at the table's end at every rate, and each tap is the
// closed-form area of its cell (the last running on to the table's end) to
// within the table's cubic pieces.
TEST(TimeResponseFIR, CellAreasOfAOnePoleKeepItsGainAtEveryRate) {
    // w = 2 pi x 15 GHz; 101 stamps 1 ps apart hold w e^(-w t) up to 100 ps.
    const double w = 6.283185307179586 * 15e9;
    Response table{{}, {}, TimeResponseFIR::ImpulseResponse, 0};
    for (int k = 0; k <= 100; ++k) {
        table.stamps.push_back(k * 1e-12);
        table.values.push_back(w * std::exp(-w * k * 1e-12));
    }
    // The one-pole step clamped at 100 ps, the table's end, so the last tap's area and the sum
    // stop there.
    auto step = [&](double t) { return 1.0 - std::exp(-w * std::min(t, 100e-12)); };
    for (double sampleRate : {1.28e11, 2.56e11, 5.12e11, 1e12, 1.024e12, 2.048e12}) {
        Response response = table;
        response.sampleRate = sampleRate;
        TimeResponseFIR filter;
        filter.TapRule = TimeResponseFIR::CellAreaTaps;
        response.HandTo(filter);
        ASSERT_TRUE(filter.Setup());
        double sum = 0;
        for (std::int32_t i = 0; i < filter.TapCount; ++i) {
            const double edge = i + 1 == filter.TapCount ? 100e-12 : (i + 0.5) / sampleRate;
            EXPECT_NEAR(filter.Taps[i], step(edge) - step(std::max(0.0, (i - 0.5) / sampleRate)),
                        1e-6)
                << "tap " << i << " at " << sampleRate;
            sum += filter.Taps[i];
        }
        // The cell areas telescope to step(100 ps) - step(0), whatever the rate.
        EXPECT_NEAR(sum, step(100e-12), 5e-6) << sampleRate;

        Response sampledResponse = table;
        sampledResponse.sampleRate = sampleRate;
        TimeResponseFIR sampled;
        sampledResponse.HandTo(sampled);
        ASSERT_TRUE(sampled.Setup());
        // At 1e12 Hz, x = w / 1e12 is about 0.094 and x / (1 - e^-x) about 1.048: plain sampling
        // takes the full value w at t = 0, where the response jumps.
        const double x = w / sampleRate;
        EXPECT_NEAR(TapSum(sampled), x / (1 - std::exp(-x)), 0.02 * x)
            << "the default rule stays as it was at " << sampleRate;
    }
}

TEST(TimeResponseFIR, UnknownTapRuleIsRefused) {
    Response response{{0, 1, 2, 3}, {1, 2, 3, 4}, 0, 1.0};
    TimeResponseFIR filter;
    // Only 0 and 1 are accepted as rules, and the message names both.
    filter.TapRule = 2;
    response.HandTo(filter);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(filter.Setup());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "TapRule 2 is unknown: 0 samples the response, 1 takes its cell areas.\n");
}

TEST(TimeResponseFIR, FiltersWithItsTapsAndKeepsThemOwned) {
    // Stamps 1 apart at rate 1 give taps equal to the values, so an impulse through the filter
    // must give 1, -2, 4, -8, 16 and then 0.
    Response response{{0, 1, 2, 3, 4}, {1, -2, 4, -8, 16}, 0, 1.0};
    TimeResponseFIR filter;
    response.HandTo(filter);
    ASSERT_TRUE(filter.Setup());
    const std::vector<double> taps = TapsOf(filter);
    EXPECT_EQ(taps, response.values);

    // A second Setup sees stamps that already start at 0 and replaces the taps.
    ASSERT_TRUE(filter.Setup());
    EXPECT_EQ(TapsOf(filter), taps);

    double in = 0, out = 0;
    filter.input.Attach(&in, 1);
    filter.output.Attach(&out, 1);
    ASSERT_TRUE(filter.Initialize());
    std::vector<double> impulseResponse;
    for (int n = 0; n < 6; ++n) {
        in = n == 0 ? 1.0 : 0.0;
        ASSERT_TRUE(filter.Run());
        impulseResponse.push_back(out);
    }
    // The sixth output is 0 because the impulse has left all five taps.
    EXPECT_EQ(impulseResponse, (std::vector<double>{1, -2, 4, -8, 16, 0}));
    EXPECT_TRUE(filter.Finalize());
    EXPECT_EQ(TapsOf(filter), taps);

    // Copy construction and assignment must each allocate their own taps, so no two filters share
    // or free the same array.
    TimeResponseFIR copy(filter);
    TimeResponseFIR assigned;
    assigned = copy;
    EXPECT_NE(copy.Taps, filter.Taps);
    EXPECT_NE(assigned.Taps, copy.Taps);
    EXPECT_EQ(TapsOf(assigned), taps);
}

TEST(TimeResponseFIR, FailedSetupKeepsEarlierTaps) {
    Response response{{0, 1, 2, 3}, {1, 2, 3, 4}, 0, 1.0};
    TimeResponseFIR filter;
    response.HandTo(filter);
    ASSERT_TRUE(filter.Setup());
    // A later Setup that fails on a negative rate keeps the earlier array and count instead of
    // freeing or replacing them.
    const double* taps = filter.Taps;
    filter.SampleRate = -1;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(filter.Setup());
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(filter.Taps, taps);
    EXPECT_EQ(filter.TapCount, 4);
}

TEST(TimeResponseFIR, FilterChecksFollowTheNewTaps) {
    Response response{{0, 1, 2, 3, 4, 5}, {1, 2, 3, 4, 5, 6}, 0, 1.0};
    TimeResponseFIR filter;
    response.HandTo(filter);
    // Taps are computed before the decimation checks run: both messages appear in order, and
    // TapCount is already the six of this table.
    filter.Decimation = 0;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(filter.Setup());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Decimation must be > 0\nDecimationPhase must be < Decimation ratio\n");
    EXPECT_EQ(filter.TapCount, 6);
}

}  // namespace
