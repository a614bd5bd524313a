#include "InstructionSets.h"

#include <cpuid.h>

namespace QuorvelZenth {

namespace {

// Register state the operating system saves on a context switch (XCR0).
constexpr unsigned SavesXmmYmm = 0x6;
constexpr unsigned SavesXmmYmmZmm = 0xe6;  // and the opmasks and all 32 ZMM

unsigned EnabledRegisterState() {
    unsigned low = 0, high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return low;
}

struct Detected {
    bool avx2 = false;
    bool avx512 = false;
};

// cpuid tells what the processor has, xgetbv what the operating system
// enabled; xgetbv itself exists only where cpuid reports OSXSAVE.
Detected Detect() {
    Detected found;
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (!__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return found;
    if ((ecx & bit_OSXSAVE) == 0 || (ecx & bit_AVX) == 0) return found;
    const unsigned state = EnabledRegisterState();
    if (!__get_cpuid_count(7, 0, &eax, &ebx, &ecx, &edx)) return found;
    found.avx2 = (ebx & bit_AVX2) != 0 && (state & SavesXmmYmm) == SavesXmmYmm;
    found.avx512 =
        found.avx2 && (ebx & bit_AVX512F) != 0 && (state & SavesXmmYmmZmm) == SavesXmmYmmZmm;
    return found;
}

const Detected& Processor() {
    static const Detected detected = Detect();
    return detected;
}

}  // namespace

const char* NameOf(InstructionSet set) {
    switch (set) {
        case InstructionSet::Sse2:
            return "SSE2";
        case InstructionSet::Avx2:
            return "AVX2";
        case InstructionSet::Avx512:
            return "AVX-512";
    }
    return "?";
}

bool Runs(InstructionSet set) {
    switch (set) {
        case InstructionSet::Sse2:
            return true;
        case InstructionSet::Avx2:
            return Processor().avx2;
        case InstructionSet::Avx512:
            return Processor().avx512;
    }
    return false;
}

InstructionSet PreferredInstructionSet() {
    static const InstructionSet preferred = Runs(InstructionSet::Avx512) ? InstructionSet::Avx512
                                            : Runs(InstructionSet::Avx2) ? InstructionSet::Avx2
                                                                         : InstructionSet::Sse2;
    return preferred;
}

}  // namespace QuorvelZenth
