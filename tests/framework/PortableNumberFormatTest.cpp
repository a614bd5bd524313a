/*
 * Checks that a stream set up by UsePortableNumberFormat writes doubles as the default glibc
 * stream does: six significant digits, fixed or exponent form with at least two exponent digits,
 * signed zeros, and inf and nan spelled out. A set width, fill, alignment, precision or fixed
 * notation still applies, and MessageText writes numbers the same way. On glibc, random values are
 * also compared with the library's own output.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <sstream>
#include <string>

#include "MessageText.h"
#include "PortableNumberFormat.h"

using namespace QuorvelZenth;

namespace {

// Each value gets a fresh stream, so no flag or precision set for one case carries over to the
// next.
std::string Portable(double value) {
    std::ostringstream text;
    UsePortableNumberFormat(text);
    text << value;
    return text.str();
}

// The texts every target must write, whatever its C library prints.
TEST(PortableNumberFormat, PrintsAsTheDefaultStreamOfGlibc) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double value;
        const char* text;
    };
    // 999999.5 rounds at the sixth digit to 1000000, which would need seven digits and so turns to
    // exponent form; 0.0001 stays fixed while 1e-5 does not.
    const Case cases[] = {
        {64, "64"},
        {1.25e-10, "1.25e-10"},
        {-1.953125e-12, "-1.95313e-12"},
        {1e8, "1e+08"},
        {1e100, "1e+100"},
        {123456789, "1.23457e+08"},
        {999999.5, "1e+06"},
        {100000, "100000"},
        {0.0001, "0.0001"},
        {1e-5, "1e-05"},
        {0.000123456789, "0.000123457"},
        {4.9e-324, "4.94066e-324"},
        {0.0, "0"},
        {-0.0, "-0"},
        {inf, "inf"},
        {-inf, "-inf"},
        {nan, "nan"},
        {-nan, "-nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(Portable(c.value), c.text) << c.text;
}

TEST(PortableNumberFormat, ReachesTheDiagnosticTexts) {
    EXPECT_EQ(MessageText("argument ", -std::numeric_limits<double>::quiet_NaN(), " at ", 2.5e9),
              "argument -nan at 2.5e+09");
}

TEST(PortableNumberFormat, KeepsWidthAndLeavesOtherFormatsToTheLibrary) {
    std::ostringstream text;
    UsePortableNumberFormat(text);
    text << std::setw(8) << 1.5 << '|' << std::left << std::setw(6) << std::setfill('*') << 2.0
         << '|' << std::setprecision(3) << 3.14159 << '|' << std::fixed << 2.5;
    EXPECT_EQ(text.str(), "     1.5|2*****|3.14|2.500");
}

#if defined(__GLIBC__)
// glibc's own stream output is the reference: the same text for values of
// every magnitude, rounding ties included.
TEST(PortableNumberFormat, AgreesWithGlibcStreams) {
    std::mt19937_64 random(20261212);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::ostringstream reference;
    reference.imbue(std::locale::classic());
    for (int i = 0; i < 200000; ++i) {
        double value;
        // Even passes are raw bit patterns, NaNs skipped; odd passes are k + 0.5 scaled by 2^0 to
        // 2^-6, so values such as 123456.5 lie exactly halfway between two six-digit texts.
        if (i % 2 == 0) {
            const std::uint64_t pattern = bits(random);
            std::memcpy(&value, &pattern, sizeof value);
            if (std::isnan(value)) continue;
        } else {
            // Exact ties at the sixth digit and nearby values.
            value = std::ldexp(static_cast<double>(bits(random) % 2000001) + 0.5, -(i % 7));
        }
        reference.str("");
        reference << value;
        ASSERT_EQ(Portable(value), reference.str()) << std::hexfloat << value;
    }
}
#endif

}  // namespace
