// The real FFT against a direct discrete Fourier transform summed in long
// double, for even and odd sizes of every factor the transform splits into.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "RealFft.h"

namespace QuorvelZenthSignal {
namespace {

using Spectrum = std::vector<std::complex<double>>;

std::vector<double> RandomSamples(std::size_t size, unsigned seed) {
    std::mt19937 generator(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    std::vector<double> samples(size);
    for (double& sample : samples) sample = value(generator);
    return samples;
}

// X[k] = sum x[j] exp(-2 pi i j k / n), for k up to n / 2.
Spectrum DirectForward(const std::vector<double>& samples) {
    const std::size_t n = samples.size();
    const long double pi = std::acos(-1.0L);
    Spectrum spectrum(n / 2 + 1);
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        std::complex<long double> sum = 0;
        for (std::size_t j = 0; j < n; ++j) {
            const long double angle = -2 * pi * static_cast<long double>((j * k) % n) / n;
            sum += static_cast<long double>(samples[j]) *
                   std::complex<long double>(std::cos(angle), std::sin(angle));
        }
        spectrum[k] = {static_cast<double>(sum.real()), static_cast<double>(sum.imag())};
    }
    return spectrum;
}

// x[j] = sum over the whole Hermitian spectrum of X[k] exp(2 pi i j k / n),
// unnormalised; the imaginary parts of X[0] and, for even n, X[n/2] do not
// belong to a real signal's spectrum and are ignored.
std::vector<double> DirectInverse(const Spectrum& half, std::size_t n) {
    const long double pi = std::acos(-1.0L);
    std::vector<double> samples(n);
    for (std::size_t j = 0; j < n; ++j) {
        long double sum = 0;
        for (std::size_t k = 0; k < n; ++k) {
            std::complex<long double> value;
            if (k < half.size()) {
                value = {half[k].real(), half[k].imag()};
            } else {
                value =
                    std::conj(std::complex<long double>(half[n - k].real(), half[n - k].imag()));
            }
            if (k == 0 || 2 * k == n) value = {value.real(), 0};
            const long double angle = 2 * pi * static_cast<long double>((j * k) % n) / n;
            sum += value.real() * std::cos(angle) - value.imag() * std::sin(angle);
        }
        samples[j] = static_cast<double>(sum);
    }
    return samples;
}

class RealFftTest : public ::testing::TestWithParam<std::size_t> {};

TEST_P(RealFftTest, MatchesTheDirectTransformBothWays) {
    const std::size_t n = GetParam();
    // Rounding of an FFT grows with log n; the bound leaves room for it.
    const double bound = 1e-13 * static_cast<double>(n);
    RealFft fft(n);
    ASSERT_EQ(fft.bins(), n / 2 + 1);

    const std::vector<double> samples = RandomSamples(n, static_cast<unsigned>(n));
    Spectrum spectrum(fft.bins());
    fft.Forward(samples.data(), spectrum.data());
    const Spectrum expected = DirectForward(samples);
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        EXPECT_NEAR(spectrum[k].real(), expected[k].real(), bound) << "bin " << k;
        EXPECT_NEAR(spectrum[k].imag(), expected[k].imag(), bound) << "bin " << k;
    }

    // An arbitrary half spectrum, imaginary parts at DC and Nyquist included.
    const std::vector<double> parts = RandomSamples(2 * fft.bins(), static_cast<unsigned>(n + 1));
    Spectrum arbitrary(fft.bins());
    for (std::size_t k = 0; k < arbitrary.size(); ++k)
        arbitrary[k] = {parts[2 * k], parts[2 * k + 1]};
    std::vector<double> time(n);
    fft.Inverse(arbitrary.data(), time.data());
    const std::vector<double> direct = DirectInverse(arbitrary, n);
    for (std::size_t j = 0; j < n; ++j) EXPECT_NEAR(time[j], direct[j], bound) << "sample " << j;

    fft.Inverse(spectrum.data(), time.data());
    for (std::size_t j = 0; j < n; ++j) {
        EXPECT_NEAR(time[j], static_cast<double>(n) * samples[j], bound) << "sample " << j;
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RealFftTest,
                         ::testing::Values(1, 2, 3, 4, 5, 7, 8, 12, 15, 30, 64, 90, 243, 250, 1000,
                                           1350, 2048));

TEST(RealFftFastSize, IsTheNextSizeOfFactorsTwoThreeAndFive) {
    EXPECT_EQ(RealFft::FastSize(0), 2u);
    EXPECT_EQ(RealFft::FastSize(7), 8u);
    EXPECT_EQ(RealFft::FastSize(31), 32u);
    EXPECT_EQ(RealFft::FastSize(1001), 1024u);
    EXPECT_EQ(RealFft::FastSize(1025), 1080u);
}

}  // namespace
}  // namespace QuorvelZenthSignal
