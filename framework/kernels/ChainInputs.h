#pragma once

#include <cstddef>
#include <memory>

#include "BlockKernels.h"
#include "FIR.h"

namespace QuorvelZenth {

// The inputs of a chain's filters kept between the short blocks of one
// instance, each filter's newest inputs in time order with room after them,
// so a short block filters in place instead of unrolling every filter's
// ring into a work buffer and back. For kernels that read aligned copies of
// the inputs (BlockKernels::segment) the copies are kept as well, so a block
// adds its own inputs to them instead of copying every filter's history
// again.
//
// The rings stay the state everyone else reads: each block still writes its
// inputs into them. What the rings hold is read back only where the kept
// inputs may be stale: on the first block, after Forget, and where a ring
// was re-initialised, stands at another position than the last block left
// it or holds another newest input, as when the blocks fired in between. A
// copy keeps nothing and starts from the rings.
class ChainInputs {
public:
    static constexpr std::size_t MaxStages = MaxChainStages;
    // Inputs the room takes after the history; a short block is no longer.
    static constexpr std::size_t Room = 1024;

    ChainInputs() = default;
    ChainInputs(const ChainInputs&) {}
    ChainInputs& operator=(const ChainInputs&) {
        Release();
        return *this;
    }
    ChainInputs(ChainInputs&&) = default;
    ChainInputs& operator=(ChainInputs&&) = default;

    // Points each of the `count` stages' history at the inputs kept for its
    // filter, with room for `samples` (at most Room) inputs after it, and
    // `kept` at their copies for `kernels` (null where the kernels read
    // none for a block of `samples`, or none were kept for them). False when no memory could be had;
    // the stages are unchanged then.
    bool Attach(FIR<double, 0>* const* filters, FilterStage* stages, std::size_t count,
                std::size_t samples, const BlockKernels& kernels, const KeptCopies*& kept);
    // After the kernel ran `samples` inputs through the `count` attached
    // stages in one chunk (with the copies, if Attach gave them): writes
    // them into the rings and keeps them.
    void Advance(FIR<double, 0>* const* filters, std::size_t count, std::size_t samples,
                 bool withCopies);
    // The rings changed in a way Attach cannot see (the chain's long
    // blocks, or a caller firing the blocks itself).
    void Forget();

private:
    void Release();
    bool Allocate(const FilterStage* stages, std::size_t count, const BlockKernels& kernels);
    double* HistoryOf(std::size_t stage) const { return runs[stage] + offset; }
    // Copies of the kept inputs, from the history on, for every stage.
    void CopyHistories();

    std::unique_ptr<double[]> memory;
    double* runs[MaxStages] = {};  // each history + Room doubles, aligned
    std::size_t lengths[MaxStages] = {};
    std::size_t stageCount = 0;
    std::size_t offset = 0;  // of every history in its run
    // Each ring as the last block left it.
    const double* rings[MaxStages] = {};
    std::size_t positions[MaxStages] = {};
    bool fresh = false;  // the kept inputs are the rings' contents

    KeptCopies copies = {};
    std::size_t copyLanes = 0;  // 0: no copies kept
    bool copiesFresh = false;   // the copies hold every kept input
};

}  // namespace QuorvelZenth
