// Defines the kernel table of one instruction set: each kernel template is
// inlined into a function built for that set alone, so the set's
// instructions appear nowhere else. Expanded once per set, in a source file
// of its own.
#pragma once

#include "BlockKernelSets.h"
#include "FilterChainKernel.h"
#include "FilterRowsKernel.h"
#include "ShapingKernels.h"

// The kernel templates pass vectors wider than the base target's registers
// between functions that are always inlined, so no such call exists in the
// built code; GCC checks template instantiations at the end of the file,
// which is why the file that expands the definitions ignores -Wpsabi
// throughout.
#pragma GCC diagnostic ignored "-Wpsabi"

#define QZ_DEFINE_BLOCK_KERNELS(Accessor, Set, Vector, CopiesSegment, Target)                     \
    namespace QuorvelZenth {                                                                      \
    namespace {                                                                                   \
    __attribute__((target(Target))) void FilterChainOf##Accessor(const FilterStage* stages,       \
                                                                 std::size_t stageCount,          \
                                                                 double* samples,                 \
                                                                 std::size_t count,               \
                                                                 std::size_t chunk) {             \
        BlockKernelDetail::RunFilterChain<Vector>(stages, stageCount, samples, count, chunk);     \
    }                                                                                             \
    __attribute__((target(Target))) void FilterKeptOf##Accessor(const FilterStage* stages,        \
                                                                std::size_t stageCount,           \
                                                                double* samples,                  \
                                                                std::size_t count,                \
                                                                const KeptCopies& kept) {         \
        BlockKernelDetail::RunKeptFilterChain<Vector>(stages, stageCount, samples, count, kept);  \
    }                                                                                             \
    __attribute__((target(Target))) void FilterRowsOf##Accessor(const FilterStage* stages,        \
                                                                std::size_t stageCount,           \
                                                                double* samples,                  \
                                                                std::size_t count,                \
                                                                std::size_t rows, double* work) { \
        BlockKernelDetail::RunFilterRows<Vector>(stages, stageCount, samples, count, rows, work); \
    }                                                                                             \
    __attribute__((target(Target))) void ConvolvePulseOf##Accessor(const double* pulse,           \
                                                                   std::size_t pulseLength,       \
                                                                   const double* column,          \
                                                                   std::size_t rows, double dt,   \
                                                                   double* out) {                 \
        BlockKernelDetail::ConvolvePulse<Vector>(pulse, pulseLength, column, rows, dt, out);      \
    }                                                                                             \
    __attribute__((target(Target))) void LimiterCurveOf##Accessor(const double* in,               \
                                                                  std::size_t count,              \
                                                                  double amplitude, double gain,  \
                                                                  double* out) {                  \
        BlockKernelDetail::ApplyLimiterCurve<Vector>(in, count, amplitude, gain, out);            \
    }                                                                                             \
    }                                                                                             \
    const BlockKernels& Accessor() {                                                              \
        static const BlockKernels kernels{Set,                                                    \
                                          BlockKernelDetail::LanesOf<Vector>,                     \
                                          CopiesSegment,                                          \
                                          &FilterChainOf##Accessor,                               \
                                          &FilterKeptOf##Accessor,                                \
                                          &FilterRowsOf##Accessor,                                \
                                          &ConvolvePulseOf##Accessor,                             \
                                          &LimiterCurveOf##Accessor};                             \
        return kernels;                                                                           \
    }                                                                                             \
    }
