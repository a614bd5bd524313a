// The kernel table of each instruction set, one source file each.
#pragma once

#include "BlockKernels.h"

namespace QuorvelZenth {

const BlockKernels& Sse2Kernels();
const BlockKernels& Avx2Kernels();
const BlockKernels& Avx512Kernels();

}  // namespace QuorvelZenth
