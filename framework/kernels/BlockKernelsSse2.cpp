/*
 * Instantiates the SSE2 kernel table; segment 0 means no kept copies, so inputs are read in place.
 */
#include "BlockKernelDefinitions.h"

QZ_DEFINE_BLOCK_KERNELS(Sse2Kernels, InstructionSet::Sse2, Double2, 0, "sse2")
