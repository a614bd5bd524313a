// The filter chain kernel for long blocks, over one vector type (see
// BlockKernels.h). Its rows are aligned vectors, which makes it the faster
// of the two once a block's chunks are long enough to pay for the history
// rows each chunk copies in; FilterChainKernel.h takes short blocks.
//
// A chunk of C samples is laid out in `lanes` columns of `height` rows:
// lane l holds samples l x height ... l x height + height - 1, so row j
// holds samples j, height + j, 2 height + j, ... Above its samples each
// column carries the stage's tapCount - 1 earlier inputs. Every tap then
// multiplies whole rows, every load is a whole row, and each lane sums its
// own output in tap order. A stage's output rows are the next stage's input
// rows; only the history rows above them are copied in, each a copy of a
// data row shifted by whole lanes.
#pragma once

#include <cstddef>
#include <utility>

#include "BlockKernels.h"
#include "FilterChainKernel.h"
#include "PortableMathKernels.h"
#include "VectorAccess.h"

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenth {
namespace BlockKernelDetail {

// Output rows summed at once by the long blocks' kernel: each row's sum and
// the input row it takes next stay in registers (16 of the 32 vector
// registers of 64-bit AVX-512 code, 8 of 16 with narrower vectors, 6 of the
// 8 of 32-bit code).
template <typename V>
constexpr std::size_t RowBlock = sizeof(V) == 64 ? 8 : sizeof(void*) == 8 ? 4 : 3;

// Tap k of a block of rows. Out row b takes input row b - k (counted from
// the newest input row of tap 0), so tap k needs one input row more than tap
// k - 1 (row -k) and the rest it already had: the block's input rows rotate
// through `window`, row -k in slot -k mod Block, so row b - k is found in
// slot (b - Step) mod Block when k = Step mod Block.
template <typename V, std::size_t Block, std::size_t Step>
QZ_KERNEL_INLINE void RowTap(double tap, const double* row, V (&window)[Block], V (&sum)[Block]) {
    window[(Block - Step) % Block] = Load<V>(row);
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) {
        const V product = window[(b + Block - Step) % Block] * tap;
        sum[b] = sum[b] + product;
    }
}

// Taps k ... k + Block - 1, or the first `count` of them.
template <typename V, std::size_t Block, std::size_t... Steps>
QZ_KERNEL_INLINE void RowTaps(const double* taps, const double* newest, std::size_t k,
                              std::size_t count, V (&window)[Block], V (&sum)[Block],
                              std::index_sequence<Steps...>) {
    constexpr std::size_t lanes = LanesOf<V>;
    ((Steps < count ? RowTap<V, Block, Steps>(taps[k + Steps], newest - (k + Steps) * lanes,
                                              window, sum)
                    : void()),
     ...);
}

// out row b = the steps of the sum over k of taps[k] x input row (b +
// tapCount - 1 - k), for `Block` rows at once; each row sums in tap order.
template <typename V, std::size_t Block>
QZ_KERNEL_INLINE void FilterRowBlock(const FilterStage& stage, const double* in, double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    const std::size_t tapCount = stage.tapCount;
    const double* newest = in + (tapCount - 1) * lanes;
    V sum[Block] = {};
    V window[Block];
#pragma GCC unroll 16
    for (std::size_t b = 1; b < Block; ++b) window[b] = Load<V>(newest + b * lanes);
    std::size_t k = 0;
    for (; k + Block <= tapCount; k += Block) {
        RowTaps<V, Block>(stage.taps, newest, k, Block, window, sum,
                          std::make_index_sequence<Block>());
    }
    RowTaps<V, Block>(stage.taps, newest, k, tapCount - k, window, sum,
                      std::make_index_sequence<Block>());
    ApplyStepsInRegisters<V, Block>(stage, sum);
#pragma GCC unroll 16
    for (std::size_t b = 0; b < Block; ++b) Store(out + b * lanes, sum[b]);
}

// The rows past the last whole block are summed again with the block that
// ends at the last row: the same bits, so rewriting rows already written
// changes nothing.
template <typename V>
QZ_KERNEL_INLINE void FilterRows(const FilterStage& stage, const double* in, std::size_t height,
                                 double* out) {
    constexpr std::size_t lanes = LanesOf<V>;
    constexpr std::size_t block = RowBlock<V>;
    if (height < block) {
        for (std::size_t j = 0; j < height; ++j) {
            FilterRowBlock<V, 1>(stage, in + j * lanes, out + j * lanes);
        }
        return;
    }
    std::size_t j = 0;
    for (; j + block <= height; j += block) {
        FilterRowBlock<V, block>(stage, in + j * lanes, out + j * lanes);
    }
    if (j < height) {
        j = height - block;
        FilterRowBlock<V, block>(stage, in + j * lanes, out + j * lanes);
    }
}

// The stage's chunk inputs, in order of time, from its data rows: sample t
// at row t % height of lane t / height.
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
template <std::size_t Lanes>
QZ_KERNEL_INLINE void AdvanceHistory(const FilterStage& stage, std::size_t chunk,
                                     const SamplesInRows<Lanes>& inputs) {
    double* history = stage.history;
    const std::size_t length = stage.historyLength;
    std::size_t i = 0;
    for (; i + chunk < length; ++i) history[i] = history[i + chunk];
    auto input = inputs.From(i + chunk - length);
    for (; i < length; ++i) history[i] = input.Next();
}

// Swaps bit S of the vector index with bit S of the lane index: of two
// vectors whose indices differ in bit S, the low one takes the lanes with
// bit S set from the high one, which takes the low one's in exchange.
template <typename V, std::size_t S, std::size_t... E>
QZ_KERNEL_INLINE void SwapIndexBit(V& low, V& high, std::index_sequence<E...>) {
    constexpr std::size_t lanes = LanesOf<V>;
    const V newLow = __builtin_shufflevector(low, high, ((E & S) == 0 ? E : lanes + E - S)...);
    const V newHigh = __builtin_shufflevector(low, high, ((E & S) == 0 ? E + S : lanes + E)...);
    low = newLow;
    high = newHigh;
}

// tile[i][e] becomes tile[e][i], one bit of the indices at a time.
template <typename V, std::size_t S = 1>
QZ_KERNEL_INLINE void Transpose(V (&tile)[LanesOf<V>]) {
    constexpr std::size_t lanes = LanesOf<V>;
    if constexpr (S < lanes) {
#pragma GCC unroll 16
        for (std::size_t i = 0; i < lanes; ++i) {
            if ((i & S) == 0) {
                SwapIndexBit<V, S>(tile[i], tile[i + S], std::make_index_sequence<lanes>());
            }
        }
        Transpose<V, S * 2>(tile);
    }
}

// Moves a chunk between the block and data rows (sample t at row t %
// height of lane t / height): into the first stage's rows, 0 past the end
// of the chunk, or out of the last stage's rows back into the block. A
// whole chunk of whole tiles moves a tile of lanes x lanes samples at a
// time: lane l's samples j ... j + lanes - 1 are lane l of rows j ... j +
// lanes - 1.
template <typename V, bool IntoRows>
QZ_KERNEL_INLINE void MoveChunk(double* block, std::size_t chunk, std::size_t height,
                                double* data) {
    constexpr std::size_t Lanes = LanesOf<V>;
    const bool whole = chunk == Lanes * height;
    if (whole && height % Lanes == 0) {
        for (std::size_t j = 0; j < height; j += Lanes) {
            V tile[Lanes];
#pragma GCC unroll 16
            for (std::size_t i = 0; i < Lanes; ++i) {
                tile[i] = IntoRows ? Load<V>(block + i * height + j) : Load<V>(data + (j + i) * Lanes);
            }
            Transpose<V>(tile);
#pragma GCC unroll 16
            for (std::size_t i = 0; i < Lanes; ++i) {
                if (IntoRows) {
                    Store(data + (j + i) * Lanes, tile[i]);
                } else {
                    Store(block + i * height + j, tile[i]);
                }
            }
        }
        return;
    }
    for (std::size_t j = 0; j < height; ++j) {
        for (std::size_t lane = 0, t = j; lane < Lanes; ++lane, t += height) {
            double& sample = data[j * Lanes + lane];
            if (whole || t < chunk) {
                if (IntoRows) {
                    sample = block[t];
                } else {
                    block[t] = sample;
                }
            } else if (IntoRows) {
                sample = 0.0;
            }
        }
    }
}

// Samples past the end of the chunk become 0 in a stage's output rows, as in
// the first stage's input: nothing beyond the chunk can slow the processor
// down.
template <std::size_t Lanes>
QZ_KERNEL_INLINE void ClearBeyond(std::size_t chunk, std::size_t height, double* data) {
    for (std::size_t lane = chunk / height; lane < Lanes; ++lane) {
        const std::size_t first = lane == chunk / height ? chunk % height : 0;
        for (std::size_t j = first; j < height; ++j) data[j * Lanes + lane] = 0.0;
    }
}

// The history rows above a stage's data rows. Row m of lane l holds the
// input `back` = depth - m samples before the lane's first one, which is
// data row r of lane l - q for the same q and r in every lane, or, before
// the chunk, a sample of the stage's history. So the row is data row r
// moved q lanes on (one vector read across the row boundary where there is
// a row before it) with the first q lanes from the history.
template <typename V>
QZ_KERNEL_INLINE void FillHistoryRows(const FilterStage& stage, std::size_t height, double* rows) {
    constexpr std::size_t lanes = LanesOf<V>;
    const std::size_t depth = stage.tapCount - 1;
    const double* data = rows + depth * lanes;
    const double* historyEnd = stage.history + stage.historyLength;
    const auto before = [historyEnd, height](std::size_t lane, std::size_t back) {
        return historyEnd[static_cast<std::ptrdiff_t>(lane * height) -
                          static_cast<std::ptrdiff_t>(back)];
    };
    // Going down the rows, back falls by one: r rises by one, and q falls
    // by one each time r reaches the height.
    std::size_t q = (depth + height - 1) / height;
    std::size_t r = q * height - depth;
    for (std::size_t m = 0; m < depth; ++m) {
        const std::size_t back = depth - m;
        double* row = rows + m * lanes;
        if (r > 0 && q < lanes) {
            Store(row, Load<V>(data + r * lanes - q));
        } else {
            for (std::size_t lane = q; lane < lanes; ++lane) row[lane] = data[r * lanes + lane - q];
        }
        for (std::size_t lane = 0; lane < q && lane < lanes; ++lane) row[lane] = before(lane, back);
        if (++r == height) {
            r = 0;
            --q;
        }
    }
}

template <typename V>
QZ_KERNEL_INLINE void RunFilterRows(const FilterStage* stages, std::size_t stageCount,
                                    double* samples, std::size_t count, std::size_t rows,
                                    double* work) {
    constexpr std::size_t lanes = LanesOf<V>;
    double* const buffers[2] = {work,
                                work + FilterRowsBufferRows(stages, stageCount, rows, 0) * lanes};
    for (std::size_t start = 0; start < count; start += rows * lanes) {
        const std::size_t chunk = count - start < rows * lanes ? count - start : rows * lanes;
        const std::size_t height = (chunk + lanes - 1) / lanes;
        double* const block = samples + start;

        double* in = buffers[0];
        MoveChunk<V, true>(block, chunk, height, in + (stages[0].tapCount - 1) * lanes);
        for (std::size_t s = 0; s < stageCount; ++s) {
            const FilterStage& stage = stages[s];
            FillHistoryRows<V>(stage, height, in);
            AdvanceHistory(stage, chunk,
                           SamplesInRows<lanes>{in + (stage.tapCount - 1) * lanes, height});
            const bool last = s + 1 == stageCount;
            double* next = buffers[(s + 1) % 2];
            double* out = last ? next : next + (stages[s + 1].tapCount - 1) * lanes;
            FilterRows<V>(stage, in, height, out);
            if (!last) ClearBeyond<lanes>(chunk, height, out);
            in = next;
        }

        MoveChunk<V, false>(block, chunk, height, in);
    }
}

}  // namespace BlockKernelDetail
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
