/*
 * Instantiates the AVX2 kernel table, with a segment size for reading kept copies.
 */
#include "BlockKernelDefinitions.h"

QZ_DEFINE_BLOCK_KERNELS(Avx2Kernels, InstructionSet::Avx2, Double4,
                        BlockKernelDetail::SegmentOutputs<Double4>, "avx2")
