// The filter chain kernel over one vector type (see BlockKernels.h).
//
// A chunk of C samples is laid out in `lanes` columns of `height` rows:
// lane l holds samples l x height ... l x height + height - 1, so row j
// holds samples j, height + j, 2 height + j, ... Above its samples each
// column carries the stage's tapCount - 1 earlier inputs. Every tap then
// multiplies whole rows, every load is a whole row, and each lane sums its
// own output in tap order. A stage's output rows are the next stage's input
// rows; only the history rows above them are copied in.
#pragma once

#include <cstddef>

#include "BlockKernels.h"
#include "PortableMathKernels.h"
#include "VectorAccess.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenth {
namespace BlockKernelDetail {

// out row b = sum over k of taps[k] x input row (b + tapCount - 1 - k), for
// `Block` rows at once.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void FilterRowBlock(const double* taps, std::size_t tapCount, const double* in,
                                     double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    V sum[Block] = {};
    const double* newest = in + (tapCount - 1) * lanes;
    for (std::size_t k = 0; k < tapCount; ++k) {
        const double tap = taps[k];
        const double* row = newest - k * lanes;
#pragma GCC unroll 16
        for (std::size_t b = 0; b < Block; ++b) {
            const V product = Load<V>(row + b * lanes) * tap;
            sum[b] = sum[b] + product;
        }
    }
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) Store(out + b * lanes, sum[b]);
}

template <typename V>
QZ_KERNEL_INLINE void FilterRows(const FilterStage& stage, const double* in, std::size_t height,
                                 double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    std::size_t j = 0;
    for (; j + BlockRows <= height; j += BlockRows) {
        FilterRowBlock<V, BlockRows>(stage.taps, stage.tapCount, in + j * lanes, out + j * lanes);
    }
    for (; j < height; ++j) {
        FilterRowBlock<V, 1>(stage.taps, stage.tapCount, in + j * lanes, out + j * lanes);
    }
}

template <typename V>
QZ_KERNEL_INLINE void ApplySteps(const FilterStage& stage, double* rows, std::size_t height) {
    constexpr std::size_t lanes = LanesOf<V>;
    for (std::size_t s = 0; s < stage.stepCount; ++s) {
        const ElementwiseStep step = stage.steps[s];
        for (std::size_t j = 0; j < height; ++j) {
            double* row = rows + j * lanes;
            if (step.kind == ElementwiseStep::Kind::Tanh) {
                Store(row, MathKernels::TanhKernel(Load<V>(row)));
            } else {
                Store(row, Load<V>(row) * step.factor);
            }
        }
    }
}

// Where a stage's inputs of the current chunk are read, in order of time.
// The first stage reads the block itself.
struct ContiguousSamples {
    const double* block;

    struct Cursor {
        const double* next;
        double Next() { return *next++; }
    };
    Cursor From(std::size_t t) const { return {block + t}; }
};

// A later stage reads the rows its predecessor wrote: sample t at row
// t % height of lane t / height.
template <std::size_t Lanes>
struct SamplesInRows {
    const double* rows;
    std::size_t height;

    struct Cursor {
        const double* next;
        std::size_t row;
        std::size_t height;
        double Next() {
            const double value = *next;
            if (++row == height) {
                row = 0;
                next -= (height - 1) * Lanes - 1;  // the top of the next lane
            } else {
                next += Lanes;
            }
            return value;
        }
    };
    Cursor From(std::size_t t) const {
        const std::size_t row = t % height;
        return {rows + row * Lanes + t / height, row, height};
    }
};

// The history after `chunk` more inputs: the last historyLength of the old
// history followed by the chunk's inputs.
template <typename Source>
QZ_KERNEL_INLINE void AdvanceHistory(const FilterStage& stage, std::size_t chunk,
                                     const Source& source) {
    double* history = stage.history;
    const std::size_t length = stage.historyLength;
    std::size_t i = 0;
    for (; i + chunk < length; ++i) history[i] = history[i + chunk];
    auto input = source.From(i + chunk - length);
    for (; i < length; ++i) history[i] = input.Next();
}

// The history rows of a stage's input: lane l, row m holds the input at
// t = l x height + m - (tapCount - 1) of the chunk: from the stage's
// history before the chunk, from the source within it, 0 past its end.
template <std::size_t Lanes, typename Source>
QZ_KERNEL_INLINE void FillHistoryRows(const FilterStage& stage, std::size_t height,
                                      std::size_t chunk, const Source& source, double* rows) {
    const std::size_t depth = stage.tapCount - 1;
    const double* history = stage.history + stage.historyLength - depth;
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        // Row m holds history[m + start] while that is below depth, then
        // the chunk's sample m + start - depth.
        const std::size_t start = lane * height;
        std::size_t m = 0;
        for (; m < depth && m + start < depth; ++m) rows[m * Lanes + lane] = history[m + start];
        if (m < depth && m + start - depth < chunk) {
            auto input = source.From(m + start - depth);
            for (; m < depth && m + start - depth < chunk; ++m) {
                rows[m * Lanes + lane] = input.Next();
            }
        }
        for (; m < depth; ++m) rows[m * Lanes + lane] = 0.0;
    }
}

// Samples past the end of the chunk become 0, so the lanes and rows beyond
// it compute nothing that could slow the processor down.
template <std::size_t Lanes>
QZ_KERNEL_INLINE void ClearBeyond(std::size_t height, std::size_t chunk, double* rows) {
    for (std::size_t lane = 0; lane < Lanes; ++lane) {
        for (std::size_t j = 0; j < height; ++j) {
            if (lane * height + j >= chunk) rows[j * Lanes + lane] = 0.0;
        }
    }
}

template <typename V>
QZ_KERNEL_INLINE void RunFilterChain(const FilterStage* stages, std::size_t stageCount,
                                     double* samples, std::size_t count, std::size_t rows,
                                     double* work) {
    constexpr std::size_t lanes = LanesOf<V>;
    double* const buffers[2] = {work,
                                work + FilterChainBufferRows(stages, stageCount, rows, 0) * lanes};
    for (std::size_t start = 0; start < count; start += rows * lanes) {
        const std::size_t chunk = count - start < rows * lanes ? count - start : rows * lanes;
        const std::size_t height = (chunk + lanes - 1) / lanes;
        double* const block = samples + start;
        const FilterStage& first = stages[0];
        double* in = buffers[0];
        double* data = in + (first.tapCount - 1) * lanes;
        for (std::size_t lane = 0; lane < lanes; ++lane) {
            for (std::size_t j = 0; j < height; ++j) {
                const std::size_t t = lane * height + j;
                data[j * lanes + lane] = t < chunk ? block[t] : 0.0;
            }
        }
        const ContiguousSamples samplesOfBlock{block};
        FillHistoryRows<lanes>(first, height, chunk, samplesOfBlock, in);
        AdvanceHistory(first, chunk, samplesOfBlock);

        for (std::size_t s = 0; s < stageCount; ++s) {
            const bool last = s + 1 == stageCount;
            double* next = buffers[(s + 1) % 2];
            double* out = last ? next : next + (stages[s + 1].tapCount - 1) * lanes;
            FilterRows<V>(stages[s], in, height, out);
            ApplySteps<V>(stages[s], out, height);
            if (!last) {
                ClearBeyond<lanes>(height, chunk, out);
                const SamplesInRows<lanes> output{out, height};
                FillHistoryRows<lanes>(stages[s + 1], height, chunk, output, next);
                AdvanceHistory(stages[s + 1], chunk, output);
            }
            in = next;
        }

        for (std::size_t lane = 0; lane < lanes; ++lane) {
            for (std::size_t j = 0; j < height && lane * height + j < chunk; ++j) {
                block[lane * height + j] = in[j * lanes + lane];
            }
        }
    }
}

}  // namespace BlockKernelDetail
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
