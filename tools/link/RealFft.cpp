/*
 * Wraps FFTW's one-dimensional real-to-complex and complex-to-real transforms around a pair of
 * buffers allocated with fftw_malloc, with both plans made once in the constructor and bound to
 * those buffers. Forward and Inverse copy the caller's data into the buffers, execute the stored
 * plan and copy the result out, so FFTW never touches the caller's arrays. FastSize picks a
 * transform length whose only factors are 2, 3 and 5.
 */
#include "RealFft.h"

#include <fftw3.h>

#include <algorithm>
#include <new>

namespace QuorvelZenthLink {

RealFft::RealFft(std::size_t size) : length(size) {
    samples = static_cast<double*>(fftw_malloc(sizeof(double) * length));
    // bins() is length / 2 + 1 because a real signal's spectrum is conjugate-symmetric: size 8
    // gives 5 complex values, and size 9 also gives 5.
    values = static_cast<std::complex<double>*>(fftw_malloc(sizeof(fftw_complex) * bins()));
    // Both are freed before throwing because a constructor that throws never reaches the
    // destructor, so a buffer that was allocated would otherwise be lost.
    if (samples == nullptr || values == nullptr) {
        fftw_free(samples);
        fftw_free(values);
        throw std::bad_alloc();
    }
    const int n = static_cast<int>(length);
    auto* complexValues = reinterpret_cast<fftw_complex*>(values);
    // FFTW_ESTIMATE plans by heuristics without running trial transforms, so planning does not
    // overwrite the buffers it is given.
    forwardPlan = fftw_plan_dft_r2c_1d(n, samples, complexValues, FFTW_ESTIMATE);
    inversePlan = fftw_plan_dft_c2r_1d(n, complexValues, samples, FFTW_ESTIMATE);
}

RealFft::~RealFft() {
    fftw_destroy_plan(static_cast<fftw_plan>(forwardPlan));
    fftw_destroy_plan(static_cast<fftw_plan>(inversePlan));
    fftw_free(samples);
    fftw_free(values);
}

void RealFft::Forward(const double* time, std::complex<double>* spectrum) {
    std::copy(time, time + length, samples);
    fftw_execute(static_cast<fftw_plan>(forwardPlan));
    std::copy(values, values + bins(), spectrum);
}

void RealFft::Inverse(const std::complex<double>* spectrum, double* time) {
    // The complex-to-real transform overwrites its input: work on a copy.
    std::copy(spectrum, spectrum + bins(), values);
    fftw_execute(static_cast<fftw_plan>(inversePlan));
    std::copy(samples, samples + length, time);
}

std::size_t RealFft::FastSize(std::size_t minimum) {
    // Counts upward from the minimum until only 2, 3 and 5 divide it: minimum 7 gives 8, and
    // minimum 11 gives 12 (4 × 3); 0 and 1 start the search at 2.
    for (std::size_t size = std::max<std::size_t>(minimum, 2);; ++size) {
        std::size_t rest = size;
        for (std::size_t factor : {2u, 3u, 5u}) {
            while (rest % factor == 0) rest /= factor;
        }
        if (rest == 1) return size;
    }
}

}  // namespace QuorvelZenthLink
