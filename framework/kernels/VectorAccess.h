// Loads and stores of GCC vectors of doubles at any position of an array of
// double, for the block kernels. The kernels are templates over the vector
// type, always inlined into a function built for one instruction set, so
// they never exist on their own with another target's code.
#pragma once

#include <cstddef>

#include "PortableMathKernels.h"

#define QZ_KERNEL_INLINE inline __attribute__((always_inline))

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenth {
namespace BlockKernelDetail {

template <typename V>
constexpr std::size_t LanesOf = sizeof(V) / sizeof(double);

// Output rows summed side by side: enough independent sums to keep the
// adders busy, few enough to stay in registers (eight of them in 32-bit
// code).
#if defined(__x86_64__)
constexpr std::size_t BlockRows = 8;
#else
constexpr std::size_t BlockRows = 4;
#endif

template <std::size_t Bytes>
struct UnalignedVector {
    typedef double Type __attribute__((vector_size(Bytes), aligned(8), may_alias));
};

template <typename V>
QZ_KERNEL_INLINE V Load(const double* p) {
    return *reinterpret_cast<const typename UnalignedVector<sizeof(V)>::Type*>(p);
}

template <typename V>
QZ_KERNEL_INLINE void Store(double* p, V v) {
    *reinterpret_cast<typename UnalignedVector<sizeof(V)>::Type*>(p) = v;
}

}  // namespace BlockKernelDetail
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
