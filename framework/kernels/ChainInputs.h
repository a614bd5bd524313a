#pragma once

#include <cstddef>
#include <memory>

#include "BlockKernels.h"
#include "FIR.h"

namespace QuorvelZenth {

// The inputs of a chain's filters kept between the short blocks of one
// instance, each filter's newest inputs in time order with room after them,
// so a short block filters in place instead of unrolling every filter's
// ring into a work buffer and back.
//
// The rings stay the state everyone else reads: each block still writes its
// inputs into them. What the rings hold is read back only where the kept
// inputs may be stale: on the first block, after Forget, and where a ring
// was re-initialised, stands at another position than the last block left
// it or holds another newest input, as when the blocks fired in between. A
// copy keeps nothing and starts from the rings.
class ChainInputs {
public:
    static constexpr std::size_t MaxStages = 2;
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
    // filter, with room for `samples` (at most Room) inputs after it, and `copies` at room
    // for the kernels' aligned copies (null where none fits). False when no
    // memory could be had; the stages are unchanged then.
    bool Attach(FIR<double, 0>* const* filters, FilterStage* stages, std::size_t count,
                std::size_t samples, const BlockKernels& kernels, double*& copiesOut);
    // After the kernel ran `samples` inputs through the `count` attached
    // stages in one chunk: writes them into the rings and keeps them.
    void Advance(FIR<double, 0>* const* filters, std::size_t count, std::size_t samples);

    // The rings changed in a way Attach cannot see (the chain's long
    // blocks, or a caller firing the blocks itself).
    void Forget();

private:
    void Release();
    bool Allocate(const FilterStage* stages, std::size_t count, const BlockKernels& kernels);
    double* HistoryOf(std::size_t stage) const { return runs[stage] + offset; }

    std::unique_ptr<double[]> memory;
    double* runs[MaxStages] = {};  // each history + Room doubles
    double* copies = nullptr;
    std::size_t copiesDoubles = 0;
    std::size_t lengths[MaxStages] = {};
    // Each ring as the last block left it.
    const double* rings[MaxStages] = {};
    std::size_t positions[MaxStages] = {};
    bool fresh = false;  // the kept inputs are the rings' contents
    std::size_t stageCount = 0;
    std::size_t offset = 0;  // of every history in its run
};

}  // namespace QuorvelZenth
