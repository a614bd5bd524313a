/*
 * Checks that WriteNumberLines writes exactly the bytes that streaming each double with operator<<
 * and a newline writes. It covers random bit patterns, values near the six-digit rounding
 * boundaries and the special values. It also checks streams set to the portable format, a
 * comma-decimal locale with grouping, and a changed precision with showpos. Each comparison gives
 * both writers streams set up the same way, so only the writer differs.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "LogNumbers.h"
#include "PortableNumberFormat.h"

using namespace QuorvelZenth;

namespace {

// The reference: operator<< for each value, with the stream's own locale, precision and flags.
std::string ThroughTheStream(const std::vector<double>& values, std::ostringstream&& log) {
    for (double value : values) log << value << "\n";
    return log.str();
}

// The streams are taken by rvalue, so a temporary or a moved stream arrives with its setup still
// on it.
std::string Fast(const std::vector<double>& values, std::ostringstream&& log) {
    WriteNumberLines(log, values.data(), values.size());
    return log.str();
}

// memcpy reads the bits as a double without breaking aliasing rules; any pattern is accepted, NaNs
// and subnormals included.
double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Every kind of double: random bit patterns (all exponents, subnormals,
// both NaN signs), values at the rounding boundaries of six digits, and
// the special ones.
std::vector<double> Values() {
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1e-5,
                                  123456.5,
                                  1234565,
                                  999999.5,
                                  9.999995,
                                  0.0001,
                                  1e-4 * (1 - 1e-16),
                                  1e100,
                                  5e-324,
                                  -2.2250738585072014e-308,
                                  std::numeric_limits<double>::max(),
                                  inf,
                                  -inf,
                                  std::numeric_limits<double>::quiet_NaN(),
                                  -std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed gives the same values on every run, so a failing value reproduces.
    std::mt19937_64 random(42);
    for (int i = 0; i < 200000; ++i) values.push_back(FromBits(random()));
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    // The scale cycles through 10^-20 up to 10^19 as i % 40 - 20 runs from -20 to 19; for example,
    // i = 0 gives 1e-20 and i = 39 gives 1e19.
    for (int i = 0; i < 100000; ++i) values.push_back(unit(random) * std::pow(10.0, i % 40 - 20));
    // The default stream precision is six digits, so mantissas such as 9.999995 and 1.234565 sit
    // on a rounding boundary at each power of ten from 1e-8 to 1e8.
    for (int digits = -8; digits <= 8; ++digits) {
        for (double mantissa : {1.0, 9.999995, 9.9999949999, 1.234565, 5.0}) {
            values.push_back(mantissa * std::pow(10.0, digits));
        }
    }
    return values;
}

TEST(LogNumbers, SameBytesAsTheStreamForEveryKindOfDouble) {
    const std::vector<double> values = Values();
    EXPECT_EQ(Fast(values, std::ostringstream()), ThroughTheStream(values, std::ostringstream()));
}

// The debug log's own stream prints as every target prints.
TEST(LogNumbers, SameBytesAsAStreamOfThePortableFormat) {
    const std::vector<double> values = Values();
    std::ostringstream fast, reference;
    UsePortableNumberFormat(fast);
    UsePortableNumberFormat(reference);
    // Both streams get the same format before either writes, so any difference comes from
    // WriteNumberLines alone.
    EXPECT_EQ(Fast(values, std::move(fast)), ThroughTheStream(values, std::move(reference)));
}

// A decimal comma and digit grouping, as a host might install globally.
struct CommaDecimal : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    // "\3" asks for groups of three integral digits.
    std::string do_grouping() const override { return "\3"; }
};

TEST(LogNumbers, StreamsSetUpOtherwiseFormatAsTheStreamDoes) {
    const std::vector<double> values = {0.5, -1234567.0, 123456.0, 1e-5, 42};
    std::ostringstream comma, commaReference;
    for (std::ostringstream* log : {&comma, &commaReference}) {
        // The locale takes ownership of the facet allocated with new.
        log->imbue(std::locale(std::locale::classic(), new CommaDecimal));
    }
    // The value 123456.0 fits in six digits and prints without an exponent, where grouping can
    // apply; -1234567.0 needs seven digits and prints in exponent form.
    EXPECT_EQ(Fast(values, std::move(comma)), ThroughTheStream(values, std::move(commaReference)));

    std::ostringstream precise, preciseReference;
    for (std::ostringstream* log : {&precise, &preciseReference}) {
        // A precision of 12 and showpos change what operator<< prints, so the fast writer has to
        // follow the stream's own settings.
        log->precision(12);
        log->setf(std::ios_base::showpos);
    }
    EXPECT_EQ(Fast(values, std::move(precise)),
              ThroughTheStream(values, std::move(preciseReference)));
}

}  // namespace
