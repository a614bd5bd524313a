#pragma once

#include <complex>
#include <cstddef>
#include <memory>
#include <vector>

namespace QuorvelZenthSignal {

// A real FFT of one size, planned once. Both directions are unnormalised:
// Inverse(Forward(x)) is size() times x. An even size runs as a complex
// transform of half the size; an odd one as a complex transform of the whole.
// One instance serves one thread at a time.
class RealFft {
public:
    explicit RealFft(std::size_t size);
    RealFft(const RealFft&) = delete;
    RealFft& operator=(const RealFft&) = delete;
    ~RealFft();

    std::size_t size() const { return length; }
    std::size_t bins() const { return length / 2 + 1; }

    // size() samples in, bins() values out.
    void Forward(const double* time, std::complex<double>* spectrum);
    // bins() values in, size() samples out.
    void Inverse(const std::complex<double>* spectrum, double* time);

    // The smallest size at least `minimum` whose only prime factors are 2, 3
    // and 5, which the transform factors into its fast butterflies.
    static std::size_t FastSize(std::size_t minimum);

private:
    struct Transforms;

    std::size_t length;
    std::unique_ptr<Transforms> transforms;
    // Complex samples in and out of the complex transforms.
    std::vector<std::complex<double>> packed;
    std::vector<std::complex<double>> unpacked;
};

}  // namespace QuorvelZenthSignal
