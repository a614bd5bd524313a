#pragma once

#include <complex>
#include <cstddef>

namespace QuorvelZenthLink {

// A real FFT of one size through FFTW, planned once. Both directions are
// unnormalised: Inverse(Forward(x)) is size() times x. Planning is not
// thread-safe in FFTW: make these on one thread.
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
    // and 5, which FFTW transforms fast.
    static std::size_t FastSize(std::size_t minimum);

private:
    std::size_t length;
    double* samples;
    std::complex<double>* values;
    void* forwardPlan;
    void* inversePlan;
};

}  // namespace QuorvelZenthLink
