/*
 * Instantiates the AVX-512 kernel table, with a segment size for reading kept copies.
 */
#include "BlockKernelDefinitions.h"

QZ_DEFINE_BLOCK_KERNELS(Avx512Kernels, InstructionSet::Avx512, Double8,
                        BlockKernelDetail::SegmentOutputs<Double8>, "avx512f")
