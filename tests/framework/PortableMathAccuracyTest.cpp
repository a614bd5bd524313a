// Accuracy of Tanh and Exp against MPFR: over the argument ranges the models
// use and the whole double range, every result within 1 ulp of the exact
// value and at least 99.9 % of them correctly rounded. Each range prints
// what it measured.
#include <gmp.h>
#include <gtest/gtest.h>
#include <mpfr.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "PortableMath.h"

using namespace QuorvelZenth;

namespace {

using MpfrFunction = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The correctly rounded double, and the distance of `ours` from the exact
// value in ulps of the exact value (0 when `ours` is the rounded one).
class Reference {
public:
    explicit Reference(MpfrFunction function) : function_(function) {
        mpfr_inits2(53, x_, rounded_, static_cast<mpfr_ptr>(nullptr));
        mpfr_inits2(256, exact_, difference_, static_cast<mpfr_ptr>(nullptr));
    }
    ~Reference() { mpfr_clears(x_, rounded_, exact_, difference_, static_cast<mpfr_ptr>(nullptr)); }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;

    double Rounded(double x) {
        // The double format's exponent range, so that results below 2^-1022
        // are rounded on the subnormal grid.
        const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
        mpfr_set_emin(-1073);
        mpfr_set_emax(1024);
        mpfr_set_d(x_, x, MPFR_RNDN);
        const int inexact = function_(rounded_, x_, MPFR_RNDN);
        mpfr_subnormalize(rounded_, inexact, MPFR_RNDN);
        const double result = mpfr_get_d(rounded_, MPFR_RNDN);
        mpfr_set_emin(emin);
        mpfr_set_emax(emax);
        return result;
    }

    double ErrorInUlps(double x, double ours) {
        if (std::isnan(ours) || std::isinf(ours)) return Inf;
        mpfr_set_d(x_, x, MPFR_RNDN);
        function_(exact_, x_, MPFR_RNDN);
        mpfr_set_d(difference_, ours, MPFR_RNDN);
        mpfr_sub(difference_, difference_, exact_, MPFR_RNDN);
        // The ulp of the binade of the exact value, 2^-1074 at the least.
        const long exponent = mpfr_zero_p(exact_) ? -2000 : mpfr_get_exp(exact_);
        const long ulpExponent = std::max(exponent - 53, -1074L);
        mpfr_div_2si(difference_, difference_, ulpExponent, MPFR_RNDN);
        return std::fabs(mpfr_get_d(difference_, MPFR_RNDN));
    }

private:
    MpfrFunction function_;
    mpfr_t x_, rounded_, exact_, difference_;
};

struct Measurement {
    long count = 0;
    long correctlyRounded = 0;
    double worstUlps = 0;
    double worstArgument = 0;
};

bool SameResult(double a, double b) {
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

Measurement Measure(double (*ours)(double), MpfrFunction exact,
                    const std::vector<double>& arguments) {
    Reference reference(exact);
    Measurement m;
    for (double x : arguments) {
        const double result = ours(x);
        ++m.count;
        if (SameResult(result, reference.Rounded(x))) {
            ++m.correctlyRounded;
            continue;
        }
        const double ulps = reference.ErrorInUlps(x, result);
        if (!(ulps <= m.worstUlps)) {
            m.worstUlps = ulps;
            m.worstArgument = x;
        }
    }
    return m;
}

struct Range {
    const char* function;
    const char* what;
    double low, high;  // both 0: random bit patterns over the whole double range
    int count;
};

// Arguments the models give: the receiver's limiter 0.92 v and 4.1 v and
// the transmitter's PreGain x b for signals of a few volts, the linear-mode
// curves (gain up to 3.3 times pulse peaks of a few volts), the bandwidth
// table's -w t (w = 2 pi 5 .. 17.5 GHz, t = 0 .. 100 ps) and Tanh's own
// e^(-2 |x|).
const Range ranges[] = {
    {"Tanh", "small signals |x| <= 0.05", -0.05, 0.05, 150000},
    {"Tanh", "receiver 0.92 v, |v| <= 1.5", -1.38, 1.38, 200000},
    {"Tanh", "receiver 4.1 v, |v| <= 1.5", -6.15, 6.15, 200000},
    {"Tanh", "transmitter and shaping curves, |x| <= 10", -10.0, 10.0, 200000},
    {"Tanh", "saturation 10 <= |x| <= 25", 10.0, 25.0, 100000},
    {"Tanh", "whole double range", 0.0, 0.0, 200000},
    {"Exp", "bandwidth tables -w t in [-11, 0]", -11.0, 0.0, 300000},
    {"Exp", "Tanh's e^(-2 |x|), [-50, 0]", -50.0, 0.0, 250000},
    {"Exp", "finite results [-745.2, 709.8]", -745.2, 709.8, 200000},
    {"Exp", "subnormal results [-745.2, -708.4]", -745.2, -708.4, 100000},
    {"Exp", "whole double range", 0.0, 0.0, 200000},
};

std::vector<double> Arguments(const Range& range, std::uint64_t seed) {
    std::mt19937_64 random(seed);
    std::vector<double> arguments;
    arguments.reserve(static_cast<std::size_t>(range.count));
    std::uniform_real_distribution<double> uniform(range.low, range.high);
    for (int i = 0; i < range.count; ++i) {
        if (range.low == 0 && range.high == 0) {
            const std::uint64_t bits = random();
            double x;
            std::memcpy(&x, &bits, sizeof x);
            arguments.push_back(x);
        } else {
            const double x = uniform(random);
            arguments.push_back(i % 2 && range.low > 0 ? -x : x);
        }
    }
    return arguments;
}

// How the test list names a range.
void PrintTo(const Range& range, std::ostream* out) {
    *out << range.function << ", " << range.what;
}

class Accuracy : public testing::TestWithParam<Range> {};

TEST_P(Accuracy, WithinOneUlpAndAlmostAlwaysCorrectlyRounded) {
    const Range& range = GetParam();
    const bool tanh = std::strcmp(range.function, "Tanh") == 0;
    const Measurement m =
        Measure(tanh ? static_cast<double (*)(double)>(Tanh) : static_cast<double (*)(double)>(Exp),
                tanh ? mpfr_tanh : mpfr_exp, Arguments(range, 7));
    const double fraction = static_cast<double>(m.correctlyRounded) / m.count;
    std::printf("%s, %s: %ld arguments, %.4f %% correctly rounded, worst %.4f ulp at %a\n",
                range.function, range.what, m.count, 100.0 * fraction, m.worstUlps,
                m.worstArgument);
    EXPECT_LE(m.worstUlps, 1.0) << "at " << m.worstArgument;
    EXPECT_GE(fraction, 0.999);
}

INSTANTIATE_TEST_SUITE_P(PortableMath, Accuracy, testing::ValuesIn(ranges),
                         [](const testing::TestParamInfo<Range>& param) {
                             return std::string(param.param.function) + "Range" +
                                    std::to_string(param.index);
                         });

// Zeros, subnormals, the largest values, infinities and NaN: all correctly
// rounded, signs included.
TEST(PortableMathAccuracy, SpecialArgumentsAreCorrectlyRounded) {
    const double max = std::numeric_limits<double>::max();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const std::vector<double> specials = {
        0.0,   -0.0,   tiny,   -tiny, 0x1.8p-1050, -0x1p-1023, 0x1p-1022, 1e-300, max, -max,
        1e300, -1e300, 709.78, 710.0, -745.2,      -708.4,     Inf,       -Inf,   NaN};
    for (const auto& [ours, exact, name] :
         {std::make_tuple(static_cast<double (*)(double)>(Tanh), MpfrFunction(mpfr_tanh), "Tanh"),
          std::make_tuple(static_cast<double (*)(double)>(Exp), MpfrFunction(mpfr_exp), "Exp")}) {
        Reference reference(exact);
        for (double x : specials) {
            const double expected = reference.Rounded(x);
            EXPECT_TRUE(SameResult(ours(x), expected))
                << name << "(" << x << ") = " << ours(x) << ", expected " << expected;
        }
    }
}

}  // namespace
