#pragma once

#include <cstddef>

#include "BlockKernels.h"
#include "ChainInputs.h"
#include "FIR.h"

namespace QuorvelZenth {

// A model's selected signal path as a chain of single-rate FIR blocks, each
// followed by gains and tanh steps, run a whole block of samples at a time
// with the vector kernels and the same bits as firing the blocks sample by
// sample: blocks shorter than LongBlock with the kernel of consecutive
// outputs (a call's cost is its samples), longer ones with the kernel of
// aligned rows.
//
// The FIR blocks stay the owners of the state: Run reads each filter's
// history ring, pushes the samples through, and writes the ring back with
// the contents and position per-sample firing would have left, so the
// blocks can take over at any sample. Short blocks read the filters'
// inputs from the chain's own copy (ChainInputs), which the first short
// block allocates. A chain counts on being the only one to fire its
// filters from one run to the next; it reads the rings again after its own
// long blocks and failures, and where a ring was re-initialised, moved or
// took another newest input (the blocks fired in between). A caller that
// lets the blocks fire and then hands back may run a copy of the chain,
// which starts from the rings. Long blocks need no memory beyond the stack, except for filters many
// times longer than the models' at their usual sample rates, whose work
// buffer is allocated for the call.
class FilterChain {
public:
    static constexpr std::size_t MaxFilters = 2;
    static constexpr std::size_t MaxSteps = 4;  // per filter
    // Samples per chunk of the long blocks' kernel; its work buffer grows
    // with it.
    static constexpr std::size_t ChunkSamples = 1024;
    static constexpr std::size_t LongBlock = 1024;

    // A null filter (a selection outside the bank) makes the chain refuse.
    void AddFilter(FIR<double, 0>* filter);
    void Multiply(double factor);
    void Tanh();
    // The path cannot be run as a chain; its blocks must fire themselves.
    void Refuse() { refused = true; }

    // Whether Run can take the path: nothing refused, every filter
    // single-rate with its taps and an initialised history ring.
    bool Runnable() const;

    // The filters' taps summed: the multiply-adds a sample takes through
    // the chain.
    std::size_t MultiplyAddsPerSample() const;

    // Filters `count` samples in place. False when the chain is not
    // runnable or no work buffer could be had; nothing is changed then.
    bool Run(double* samples, std::size_t count, const BlockKernels& kernels);

private:
    void AddStep(ElementwiseStep step);
    bool RunShort(FilterStage* stages, std::size_t historyDoubles, double* samples,
                  std::size_t count, const BlockKernels& kernels);
    bool RunLong(FilterStage* stages, std::size_t historyDoubles, double* samples,
                 std::size_t count, const BlockKernels& kernels);

    FIR<double, 0>* filters[MaxFilters] = {};
    ElementwiseStep steps[MaxFilters][MaxSteps] = {};
    std::size_t stepCounts[MaxFilters] = {};
    std::size_t filterCount = 0;
    bool refused = false;
    ChainInputs inputs;
};

}  // namespace QuorvelZenth
