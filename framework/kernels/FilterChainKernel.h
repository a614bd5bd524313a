// The filter chain kernel for short blocks, over one vector type (see
// BlockKernels.h).
//
// Each lane of a vector is one of consecutive outputs, read from the
// stage's inputs laid out in time order after its history: every tap
// multiplies the vector of inputs it reaches, so no input is copied more
// than once per stage, however few samples a call brings, and the
// steps that follow a filter are applied while its sums are in registers.
#pragma once

#include <cstddef>
#include <cstring>

#include "BlockKernels.h"
#include "PortableMathKernels.h"
#include "VectorAccess.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenth {
namespace BlockKernelDetail {

// The steps that follow a stage, on `Block` output vectors still in
// registers.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void ApplyStepsInRegisters(const FilterStage& stage, V (&sum)[Block]) {
    for (std::size_t s = 0; s < stage.stepCount; ++s) {
        const ElementwiseStep step = stage.steps[s];
#pragma GCC unroll 16
        for (std::size_t b = 0; b < Block; ++b) {
            sum[b] = step.kind == ElementwiseStep::Kind::Tanh ? MathKernels::TanhKernel(sum[b])
                                                              : sum[b] * step.factor;
        }
    }
}

// y[i] = the steps of the sum over k of taps[k] x x[i - k], for the
// `Block` vectors of outputs from y: each lane sums its own output in tap
// order. x[-1], x[-2], ... are the inputs before x[0].
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void FilterVectors(const FilterStage& stage, const double* x, double* y) {
    constexpr std::size_t lanes = LanesOf<V>;
    V sum[Block] = {};
    for (std::size_t k = 0; k < stage.tapCount; ++k) {
        const double tap = stage.taps[k];
        const double* in = x - k;
#pragma GCC unroll 16
        for (std::size_t b = 0; b < Block; ++b) {
            const V product = Load<V>(in + b * lanes) * tap;
            sum[b] = sum[b] + product;
        }
    }
    ApplyStepsInRegisters<V, Block>(stage, sum);
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) Store(y + b * lanes, sum[b]);
}

// The same for one output, past the last whole vector.
QZ_KERNEL_INLINE void FilterOne(const FilterStage& stage, const double* x, double* y) {
    double sum = 0;
    for (std::size_t k = 0; k < stage.tapCount; ++k) {
        const double product = x[-static_cast<std::ptrdiff_t>(k)] * stage.taps[k];
        sum = sum + product;
    }
    for (std::size_t s = 0; s < stage.stepCount; ++s) {
        const ElementwiseStep step = stage.steps[s];
        sum = step.kind == ElementwiseStep::Kind::Tanh ? MathKernels::TanhKernel(sum)
                                                       : sum * step.factor;
    }
    *y = sum;
}

template <typename V>
QZ_KERNEL_INLINE void FilterSamples(const FilterStage& stage, const double* x, std::size_t count,
                                    double* y) {
    constexpr std::size_t lanes = LanesOf<V>;
    std::size_t i = 0;
    for (; i + BlockRows * lanes <= count; i += BlockRows * lanes) {
        FilterVectors<V, BlockRows>(stage, x + i, y + i);
    }
    for (; i + lanes <= count; i += lanes) FilterVectors<V, 1>(stage, x + i, y + i);
    for (; i < count; ++i) FilterOne(stage, x + i, y + i);
}

// Each stage's inputs lie in one run: its history, oldest first, then
// room for `chunk` inputs (FilterChainRun). A chunk of the block is copied
// into the first stage's room, every stage writes its output into the next
// one's room, the last stage into the block; then each run drops the chunk's
// worth of oldest inputs, so the history starts each chunk as the last
// historyLength inputs. After the last chunk they end the run instead.
template <typename V>
QZ_KERNEL_INLINE void RunFilterChain(const FilterStage* stages, std::size_t stageCount,
                                     double* samples, std::size_t count, std::size_t chunk) {
    for (std::size_t start = 0; start < count; start += chunk) {
        const std::size_t size = count - start < chunk ? count - start : chunk;
        double* const block = samples + start;
        std::memcpy(stages[0].history + stages[0].historyLength, block, size * sizeof(double));
        for (std::size_t s = 0; s < stageCount; ++s) {
            const FilterStage& stage = stages[s];
            const bool last = s + 1 == stageCount;
            double* out = last ? block : stages[s + 1].history + stages[s + 1].historyLength;
            FilterSamples<V>(stage, stage.history + stage.historyLength, size, out);
        }
        if (start + size == count) break;
        for (std::size_t s = 0; s < stageCount; ++s) {
            std::memmove(stages[s].history, stages[s].history + size,
                         stages[s].historyLength * sizeof(double));
        }
    }
}

}  // namespace BlockKernelDetail
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
