#include "RealFft.h"

#include <algorithm>
#include <cmath>
#include <kissfft/kissfft.hh>

namespace QuorvelZenthSignal {

// The transforms are the header-only template of KISS FFT (BSD licence), in
// double precision.
struct RealFft::Transforms {
    Transforms(std::size_t complexSize, std::size_t realSize)
        : forward(complexSize, false), inverse(complexSize, true) {
        // exp(2 pi i k / n) for the split of an even size into two halves.
        if (realSize % 2 == 0) {
            const double pi = std::acos(-1.0);
            rotation.resize(complexSize);
            for (std::size_t k = 0; k < complexSize; ++k) {
                rotation[k] = std::polar(
                    1.0, 2.0 * pi * static_cast<double>(k) / static_cast<double>(realSize));
            }
        }
    }
    kissfft<double> forward;
    kissfft<double> inverse;
    std::vector<std::complex<double>> rotation;
};

RealFft::RealFft(std::size_t size) : length(size) {
    const std::size_t complexSize = length % 2 == 0 ? length / 2 : length;
    transforms = std::make_unique<Transforms>(complexSize, length);
    packed.resize(complexSize);
    unpacked.resize(complexSize);
}

RealFft::~RealFft() = default;

void RealFft::Forward(const double* time, std::complex<double>* spectrum) {
    if (length % 2 != 0) {
        for (std::size_t i = 0; i < length; ++i) packed[i] = {time[i], 0.0};
        transforms->forward.transform(packed.data(), unpacked.data());
        std::copy(unpacked.begin(), unpacked.begin() + static_cast<std::ptrdiff_t>(bins()),
                  spectrum);
        return;
    }
    // Even and odd samples as one complex signal of half the size; the
    // template separates their spectra and packs the last bin into the
    // imaginary part of the first.
    const std::size_t half = length / 2;
    transforms->forward.transform_real(time, unpacked.data());
    spectrum[0] = {unpacked[0].real(), 0.0};
    spectrum[half] = {unpacked[0].imag(), 0.0};
    std::copy(unpacked.begin() + 1, unpacked.end(), spectrum + 1);
}

void RealFft::Inverse(const std::complex<double>* spectrum, double* time) {
    if (length % 2 != 0) {
        // The whole Hermitian spectrum, then the real part of its transform.
        packed[0] = {spectrum[0].real(), 0.0};
        for (std::size_t k = 1; k < bins(); ++k) {
            packed[k] = spectrum[k];
            packed[length - k] = std::conj(spectrum[k]);
        }
        transforms->inverse.transform(packed.data(), unpacked.data());
        for (std::size_t i = 0; i < length; ++i) time[i] = unpacked[i].real();
        return;
    }
    // With X the spectrum and N half the size, the even samples' spectrum is
    // (X[k] + conj X[N-k]) / 2 and the odd ones' (X[k] - conj X[N-k]) / 2
    // times exp(2 pi i k / 2N); their sum with the odd one times i transforms
    // back into even + i odd samples, twice over for the unnormalised scale.
    const std::size_t half = length / 2;
    const std::complex<double> i(0.0, 1.0);
    for (std::size_t k = 0; k < half; ++k) {
        const std::complex<double> upper =
            k == 0 ? std::complex<double>(spectrum[0].real(), 0.0) : spectrum[k];
        const std::complex<double> mirror = std::conj(
            k == 0 ? std::complex<double>(spectrum[half].real(), 0.0) : spectrum[half - k]);
        packed[k] = (upper + mirror) + i * ((upper - mirror) * transforms->rotation[k]);
    }
    transforms->inverse.transform(packed.data(), unpacked.data());
    for (std::size_t j = 0; j < half; ++j) {
        time[2 * j] = unpacked[j].real();
        time[2 * j + 1] = unpacked[j].imag();
    }
}

std::size_t RealFft::FastSize(std::size_t minimum) {
    for (std::size_t size = std::max<std::size_t>(minimum, 2);; ++size) {
        std::size_t rest = size;
        for (std::size_t factor : {2u, 3u, 5u}) {
            while (rest % factor == 0) rest /= factor;
        }
        if (rest == 1) return size;
    }
}

}  // namespace QuorvelZenthSignal
