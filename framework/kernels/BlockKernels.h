// Vector kernels that push a whole block of samples through a stage at once.
// Each lane of a vector is one output sample and gets exactly the bits of
// the per-sample arithmetic: the same products and sums in the same order,
// each rounded as written (no fused multiply-add), so every instruction set
// gives the same result as the blocks' own Run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "InstructionSets.h"

namespace QuorvelZenth {

// What follows a filter, sample by sample: a gain block (sample x factor) or
// a TrigTanh block.
struct ElementwiseStep {
    enum class Kind { Multiply, Tanh };
    Kind kind = Kind::Multiply;
    double factor = 0;
};

// One single-rate filter of a chain: y[n] = the sum over k < tapCount of
// taps[k] x x[n - k], from +0 in increasing k, each product rounded before
// it is added (as FIR::Run sums), followed by its steps.
struct FilterStage {
    const double* taps;
    std::size_t tapCount;
    // The stage's last historyLength inputs, oldest first (at least
    // tapCount - 1 of them), followed by room for a chunk of inputs. The
    // short blocks' kernel leaves the last historyLength inputs at the end
    // of the run, after the last chunk's size; the long blocks' kernel
    // leaves them here.
    double* history;
    std::size_t historyLength;
    const ElementwiseStep* steps;
    std::size_t stepCount;
};

// Work buffers hold their vectors from a 64-byte boundary on (the widest
// vector): a buffer of n vectors' doubles takes AlignmentSlack more.
constexpr std::size_t VectorAlignment = 64;  // bytes
constexpr std::size_t AlignmentSlack = VectorAlignment / sizeof(double) - 1;

inline double* AlignForVectors(double* p) {
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t aligned = (address + VectorAlignment - 1) & ~(VectorAlignment - 1);
    return p + (aligned - address) / sizeof(double);
}

// Filters in a chain the kernels run.
constexpr std::size_t MaxChainStages = 2;

// A chain's inputs kept from one short block to the next (ChainInputs),
// with copies from which every vector of inputs is an aligned load. Each
// stage's history starts `offset` doubles into a run aligned to 64 bytes,
// and copy r (0 < r < lanes) of stage s, from copies[s] + (r - 1) x
// strides[s] on (also aligned), holds at j the input at j + r in that run:
// the vector from run index n is the whole vector at n - r of copy r = n mod
// lanes (the run itself for r = 0). The kernel adds each stage's new inputs
// to its copies.
struct KeptCopies {
    double* copies[MaxChainStages];
    std::size_t strides[MaxChainStages];
    std::size_t offset;
};

// The kernels of one instruction set.
struct BlockKernels {
    InstructionSet set;
    std::size_t lanes;  // doubles per vector
    // Outputs per segment the short blocks' kernel reads from KeptCopies in
    // blocks of a segment or more; 0 where its vectors seldom straddle cache
    // lines and it reads the inputs in place.
    std::size_t segment;

    // Run `count` samples in place through the stages. Short blocks: in
    // chunks of up to `chunk` samples, the room after each stage's history,
    // reading the inputs in place.
    void (*filterChain)(const FilterStage* stages, std::size_t stageCount, double* samples,
                        std::size_t count, std::size_t chunk);
    // Short blocks from kept inputs: `count` samples in one chunk, the room
    // after each stage's history as large, reading from `kept` (for `lanes`).
    void (*filterKept)(const FilterStage* stages, std::size_t stageCount, double* samples,
                       std::size_t count, const KeptCopies& kept);
    // Long blocks: in chunks of up to rows x lanes samples; `work` holds
    // FilterRowsWorkSize(...) doubles, and the room after each stage's
    // history is not used.
    void (*filterRows)(const FilterStage* stages, std::size_t stageCount, double* samples,
                       std::size_t count, std::size_t rows, double* work);
    // out[n] = dt x the sum over the k that exist (0 <= n - k < pulseLength,
    // 0 <= k < rows) of pulse[n - k] x column[k], in increasing k, for
    // n < pulseLength + rows - 1; pulseLength >= 1.
    void (*convolvePulse)(const double* pulse, std::size_t pulseLength, const double* column,
                          std::size_t rows, double dt, double* out);
    // out[i] = amplitude x Tanh(gain x in[i]).
    void (*limiterCurve)(const double* in, std::size_t count, double amplitude, double gain,
                         double* out);
};

// The kernels of a set that runs here (see Runs).
const BlockKernels& KernelsFor(InstructionSet set);
// The kernels of the preferred set, chosen once per process.
const BlockKernels& PreferredKernels();

// filterRows keeps a stage's input as `lanes` columns side by side, each a
// run of consecutive samples with the stage's history above it, and
// alternates between two such buffers; these are their heights in rows.
inline std::size_t FilterRowsBufferRows(const FilterStage* stages, std::size_t stageCount,
                                        std::size_t rows, std::size_t parity) {
    std::size_t height = stageCount % 2 == parity ? rows : 0;  // the last stage's output
    for (std::size_t s = parity; s < stageCount; s += 2) {
        const std::size_t input = rows + stages[s].tapCount - 1;
        if (input > height) height = input;
    }
    return height;
}

inline std::size_t FilterRowsWorkSize(const FilterStage* stages, std::size_t stageCount,
                                      std::size_t lanes, std::size_t rows) {
    return lanes * (FilterRowsBufferRows(stages, stageCount, rows, 0) +
                    FilterRowsBufferRows(stages, stageCount, rows, 1));
}

}  // namespace QuorvelZenth
