// Which engine runs a model's samples: the block engine with the vector
// kernels of one instruction set, or the model's blocks firing one sample at
// a time (the reference, which the tests and benchmarks compare against).
// The block engine also writes the debug log's numbers many at a time, to
// the same bytes.
#pragma once

#include "BlockKernels.h"

namespace QuorvelZenth {

class Engine {
public:
    static Engine PerSample() { return Engine(nullptr); }
    static Engine Blocks(const BlockKernels& kernels) { return Engine(&kernels); }
    // What the entry points run: the block engine with the preferred kernels.
    static Engine Preferred() { return Blocks(PreferredKernels()); }

    bool InBlocks() const { return kernels != nullptr; }
    // Only for an engine InBlocks.
    const BlockKernels& Kernels() const { return *kernels; }

private:
    explicit Engine(const BlockKernels* blockKernels) : kernels(blockKernels) {}

    const BlockKernels* kernels;
};

}  // namespace QuorvelZenth
