// The filter chain kernel for short blocks, over one vector type (see
// BlockKernels.h).
//
// Each lane of a vector is one of consecutive outputs, read from the
// stage's inputs laid out in time order after its history: every tap
// multiplies the vector of inputs it reaches, so an input is copied at most
// once per lane and stage, however few samples a call brings, and the
// steps that follow a filter are applied while its sums are in registers.
// Where the chain keeps its inputs between blocks (KeptCopies), the aligned
// copies of them are kept too, and each block only adds its own inputs.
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

// One step after a stage, on a value or a vector of them.
template <typename T>
QZ_KERNEL_INLINE T Stepped(const ElementwiseStep& step, T x) {
    return step.kind == ElementwiseStep::Kind::Tanh ? MathKernels::TanhKernel(x) : x * step.factor;
}

// The steps that follow a stage, on `Block` output vectors still in
// registers.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void ApplyStepsInRegisters(const FilterStage& stage, V (&sum)[Block]) {
    for (std::size_t s = 0; s < stage.stepCount; ++s) {
        const ElementwiseStep step = stage.steps[s];
#pragma GCC unroll 16
        for (std::size_t b = 0; b < Block; ++b) sum[b] = Stepped(step, sum[b]);
    }
}

// y[i] = the steps of the sum over k of taps[k] x x[i - k], for the
// `Block` vectors of outputs from y: each lane sums its own output in tap
// order. `inputsOfTap(k)` points at x[-k], the first vector tap k
// multiplies; the vectors of the later outputs follow it.
template <typename V, std::size_t Block, typename InputsOfTap>
QZ_KERNEL_INLINE void FilterVectorsFrom(const FilterStage& stage, InputsOfTap inputsOfTap,
                                        double* y) {
    constexpr std::size_t lanes = LanesOf<V>;
    V sum[Block] = {};
    for (std::size_t k = 0; k < stage.tapCount; ++k) {
        const double tap = stage.taps[k];
        const double* in = inputsOfTap(k);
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

// The same reading x in place, where most vectors straddle two cache lines.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void FilterVectors(const FilterStage& stage, const double* x, double* y) {
    const auto inPlace = [x](std::size_t k) { return x - k; };
    FilterVectorsFrom<V, Block>(stage, inPlace, y);
}

// Outputs per segment of the kernel that reads kept aligned copies of its
// inputs (RunKeptFilterChain): a vector load that straddles two cache lines
// costs about two, and with vectors as wide as a line nearly all of them
// would.
template <typename V>
constexpr std::size_t SegmentOutputs = BlockRows* LanesOf<V>;

// The same for one output, past the last whole vector.
QZ_KERNEL_INLINE void FilterOne(const FilterStage& stage, const double* x, double* y) {
    double sum = 0;
    for (std::size_t k = 0; k < stage.tapCount; ++k) {
        const double product = x[-static_cast<std::ptrdiff_t>(k)] * stage.taps[k];
        sum = sum + product;
    }
    for (std::size_t s = 0; s < stage.stepCount; ++s) sum = Stepped(stage.steps[s], sum);
    *y = sum;
}

// Every output of the block, reading x in place.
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

// The vector of inputs from run index n, as the kept copies hold it
// aligned (see KeptCopies).
QZ_KERNEL_INLINE const double* KeptVector(const double* run, const double* copies,
                                          std::size_t stride, std::size_t lanes, std::size_t n) {
    const std::size_t r = n % lanes;
    return (r == 0 ? run : copies + (r - 1) * stride) + (n - r);
}

// Where a stage's outputs go into the kept copies of the next stage's
// inputs: its copies (null after the last stage) and the run index of the
// first output.
struct KeptSink {
    double* copies;
    std::size_t stride;
    std::size_t first;
};

// Copy r at j = run[j + r], for the inputs from run index n on, as they are
// written: loading them back from the run would wait for the stores.
template <typename V>
QZ_KERNEL_INLINE void AddToKeptCopies(V inputs, std::size_t n, double* copies, std::size_t stride) {
    constexpr std::size_t lanes = LanesOf<V>;
#pragma GCC unroll 16
    for (std::size_t r = 1; r < lanes; ++r) {
        double* copy = copies + (r - 1) * stride;
        if (n >= r) {
            Store(copy + (n - r), inputs);
        } else {
            for (std::size_t e = r - n; e < lanes; ++e) copy[n + e - r] = inputs[e];
        }
    }
}

QZ_KERNEL_INLINE void AddToKeptCopies(double input, std::size_t n, std::size_t lanes,
                                      double* copies, std::size_t stride) {
    for (std::size_t r = 1; r < lanes && r <= n; ++r) copies[(r - 1) * stride + n - r] = input;
}

// FilterVectorsFrom over the kept copies, for the outputs whose newest
// inputs start at run index n: tap k = lanes x g + t reads the vector from
// n - t, lanes x g earlier, so the lanes pointers of the first group serve
// every group.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void FilterKeptVectors(const FilterStage& stage, const double* run,
                                        const double* copies, std::size_t stride, std::size_t n,
                                        double* y, const KeptSink& sink) {
    constexpr std::size_t lanes = LanesOf<V>;
    const double* from[lanes];
#pragma GCC unroll 16
    for (std::size_t t = 0; t < lanes; ++t) from[t] = KeptVector(run, copies, stride, lanes, n - t);
    V sum[Block] = {};
    const std::size_t tapCount = stage.tapCount;
    for (std::size_t k = 0; k < tapCount; k += lanes) {
#pragma GCC unroll 16
        for (std::size_t t = 0; t < lanes; ++t) {
            if (k + t >= tapCount) break;
            const double tap = stage.taps[k + t];
            const double* in = from[t] - k;
#pragma GCC unroll 16
            for (std::size_t b = 0; b < Block; ++b) {
                const V product = Load<V>(in + b * lanes) * tap;
                sum[b] = sum[b] + product;
            }
        }
    }
    ApplyStepsInRegisters<V, Block>(stage, sum);
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) Store(y + b * lanes, sum[b]);
    if (sink.copies == nullptr) return;
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) {
        AddToKeptCopies(sum[b], sink.first + b * lanes, sink.copies, sink.stride);
    }
}

// The chain over one chunk of `count` samples from kept inputs: every whole
// vector of inputs is read from the copies, to which each stage adds the
// next one's inputs as it stores them.
template <typename V>
QZ_KERNEL_INLINE void RunKeptFilterChain(const FilterStage* stages, std::size_t stageCount,
                                         double* samples, std::size_t count,
                                         const KeptCopies& kept) {
    constexpr std::size_t lanes = LanesOf<V>;
    std::memcpy(stages[0].history + stages[0].historyLength, samples, count * sizeof(double));
    {
        const std::size_t first = kept.offset + stages[0].historyLength;
        std::size_t i = 0;
        for (; i + lanes <= count; i += lanes) {
            AddToKeptCopies(Load<V>(samples + i), first + i, kept.copies[0], kept.strides[0]);
        }
        for (; i < count; ++i) {
            AddToKeptCopies(samples[i], first + i, lanes, kept.copies[0], kept.strides[0]);
        }
    }
    for (std::size_t s = 0; s < stageCount; ++s) {
        const FilterStage& stage = stages[s];
        const double* run = stage.history - kept.offset;
        const double* copies = kept.copies[s];
        const std::size_t stride = kept.strides[s];
        const std::size_t first = kept.offset + stage.historyLength;
        const bool last = s + 1 == stageCount;
        double* y = last ? samples : stages[s + 1].history + stages[s + 1].historyLength;
        const KeptSink sink = last ? KeptSink{nullptr, 0, 0}
                                   : KeptSink{kept.copies[s + 1], kept.strides[s + 1],
                                              kept.offset + stages[s + 1].historyLength};
        std::size_t i = 0;
        for (; i + BlockRows * lanes <= count; i += BlockRows * lanes) {
            const KeptSink at{sink.copies, sink.stride, sink.first + i};
            FilterKeptVectors<V, BlockRows>(stage, run, copies, stride, first + i, y + i, at);
        }
        for (; i + lanes <= count; i += lanes) {
            const KeptSink at{sink.copies, sink.stride, sink.first + i};
            FilterKeptVectors<V, 1>(stage, run, copies, stride, first + i, y + i, at);
        }
        for (; i < count; ++i) {
            FilterOne(stage, run + first + i, y + i);
            if (!last) AddToKeptCopies(y[i], sink.first + i, lanes, sink.copies, sink.stride);
        }
    }
}

}  // namespace BlockKernelDetail
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
