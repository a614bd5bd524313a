/*
 * Maps an instruction set to its kernel table; any set other than AVX-512 or AVX2 gets the SSE2
 * table.
 */
#include "BlockKernels.h"

#include "BlockKernelSets.h"

namespace QuorvelZenth {

const BlockKernels& KernelsFor(InstructionSet set) {
    switch (set) {
        case InstructionSet::Avx512:
            return Avx512Kernels();
        case InstructionSet::Avx2:
            return Avx2Kernels();
        case InstructionSet::Sse2:
            break;
    }
    return Sse2Kernels();
}

const BlockKernels& PreferredKernels() {
    // Chosen once per process, on the first call.
    static const BlockKernels& preferred = KernelsFor(PreferredInstructionSet());
    return preferred;
}

}  // namespace QuorvelZenth
