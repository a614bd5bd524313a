// The vector kernels of the linear-mode shaping over one vector type (see
// BlockKernels.h): the pulse convolution and the limiter curve.
#pragma once

#include <cstddef>

#include "PortableMathKernels.h"
#include "VectorAccess.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenth {
namespace BlockKernelDetail {

// One output with only the terms that exist, as the per-sample code sums.
QZ_KERNEL_INLINE double ConvolveOne(const double* pulse, std::size_t pulseLength,
                                    const double* column, std::size_t rows, double dt,
                                    std::size_t n) {
    const std::size_t first = n >= pulseLength ? n - pulseLength + 1 : 0;
    const std::size_t last = n + 1 < rows ? n + 1 : rows;
    double sum = 0;
    for (std::size_t k = first; k < last; ++k) {
        const double product = pulse[n - k] * column[k];
        sum += product;
    }
    return dt * sum;
}

// Outputs n ... n + Block x lanes - 1 of the interior, where every output
// has all pulseLength terms: term j of output n is column[n - P + 1 + j] x
// pulse[P - 1 - j], so one pulse value multiplies consecutive columns.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void ConvolveInterior(const double* pulse, std::size_t pulseLength,
                                       const double* column, double dt, std::size_t n,
                                       double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    V sum[Block] = {};
    const double* oldest = column + (n + 1 - pulseLength);
    for (std::size_t j = 0; j < pulseLength; ++j) {
        const double level = pulse[pulseLength - 1 - j];
#pragma GCC unroll 16
        for (std::size_t b = 0; b < Block; ++b) {
            const V product = Load<V>(oldest + j + b * lanes) * level;
            sum[b] = sum[b] + product;
        }
    }
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) Store(out + n + b * lanes, sum[b] * dt);
}

template <typename V>
QZ_KERNEL_INLINE void ConvolvePulse(const double* pulse, std::size_t pulseLength,
                                    const double* column, std::size_t rows, double dt,
                                    double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    const std::size_t length = pulseLength + rows - 1;
    std::size_t n = 0;
    if (rows >= pulseLength) {
        // Interior: pulseLength - 1 <= n <= rows - 1.
        for (; n + 1 < pulseLength; ++n)
            out[n] = ConvolveOne(pulse, pulseLength, column, rows, dt, n);
        for (; n + BlockRows * lanes <= rows; n += BlockRows * lanes) {
            ConvolveInterior<V, BlockRows>(pulse, pulseLength, column, dt, n, out);
        }
        for (; n + lanes <= rows; n += lanes) {
            ConvolveInterior<V, 1>(pulse, pulseLength, column, dt, n, out);
        }
    }
    for (; n < length; ++n) out[n] = ConvolveOne(pulse, pulseLength, column, rows, dt, n);
}

template <typename V>
QZ_KERNEL_INLINE void ApplyLimiterCurve(const double* in, std::size_t count, double amplitude,
                                        double gain, double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    std::size_t i = 0;
    for (; i + lanes <= count; i += lanes) {
        Store(out + i, MathKernels::TanhKernel(Load<V>(in + i) * gain) * amplitude);
    }
    for (; i < count; ++i) out[i] = amplitude * MathKernels::TanhKernel(gain * in[i]);
}

}  // namespace BlockKernelDetail
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
