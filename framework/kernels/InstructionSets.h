// The x86 vector instruction sets the block kernels are built for. SSE2 is
// the base every target of ours has; AVX2 and AVX-512 run only where the
// processor has them and the operating system saves their registers.
#pragma once

namespace QuorvelZenth {

// Narrowest first.
enum class InstructionSet { Sse2, Avx2, Avx512 };

constexpr InstructionSet AllInstructionSets[] = {InstructionSet::Sse2, InstructionSet::Avx2,
                                                 InstructionSet::Avx512};

const char* NameOf(InstructionSet set);

// Whether this processor and operating system run the set.
bool Runs(InstructionSet set);

// The widest set that runs here, found once per process.
InstructionSet PreferredInstructionSet();

}  // namespace QuorvelZenth
