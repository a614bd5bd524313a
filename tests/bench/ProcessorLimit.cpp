/*
 * Measures how many separate multiplies and adds per second the processor sustains with 2-, 4- or
 * 8-lane vectors, by timing a kernel of independent accumulators over a small table of taps.
 * MultiplyAddsPerSecond fills the taps and picks one of three sweep functions. Each sweep is
 * compiled for its own instruction set and takes in the shared Sweep template inline. It times
 * five runs of the chosen sweep and keeps the best rate. The volatile sink receives each run's
 * result, so the sweep's work cannot be dropped.
 */
#include "ProcessorLimit.h"

#include <algorithm>
#include <chrono>
#include <cstddef>

#include "PortableMathKernels.h"

// The vectors wider than the base target's registers never cross a call.
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenthBench {

namespace {

using QuorvelZenth::Double2;
using QuorvelZenth::Double4;
using QuorvelZenth::Double8;

// 256 doubles make a 2048-byte tap table.
constexpr std::size_t TapCount = 256;
// Independent sums: more than the adders' latency times their number.
constexpr std::size_t Sums = 12;

// `rounds` passes over the taps; returns a value that depends on every sum.
template <typename V>
inline __attribute__((always_inline)) double Sweep(const double* taps, std::size_t rounds) {
    // Every lane of each sum starts at zero.
    V sum[Sums] = {};
    V input[Sums];
    // Adding a scalar to V{} broadcasts it to every lane, so sum s carries input (s + 1) × 1e-3,
    // from 0.001 up to 0.012.
    for (std::size_t s = 0; s < Sums; ++s) input[s] = V{} + 1e-3 * static_cast<double>(s + 1);
    for (std::size_t r = 0; r < rounds; ++r) {
        for (std::size_t k = 0; k < TapCount; ++k) {
            const double tap = taps[k];
#pragma GCC unroll 16
            // Unrolling lets the twelve independent product-and-add chains issue back to back
            // instead of waiting on one adder's latency.
            for (std::size_t s = 0; s < Sums; ++s) {
                const V product = input[s] * tap;
                sum[s] = sum[s] + product;
            }
        }
    }
    double total = 0;
    // The inputs are broadcast and each tap is a scalar, so all lanes hold the same value and lane
    // 0 stands for them.
    for (std::size_t s = 0; s < Sums; ++s) total += sum[s][0];
    return total;
}

double SweepSse2(const double* taps, std::size_t rounds) { return Sweep<Double2>(taps, rounds); }

// The target attribute lets AVX2 code live in a file built for the base target; it must only be
// called on a processor that has AVX2.
__attribute__((target("avx2"))) double SweepAvx2(const double* taps, std::size_t rounds) {
    return Sweep<Double4>(taps, rounds);
}

__attribute__((target("avx512f"))) double SweepAvx512(const double* taps, std::size_t rounds) {
    return Sweep<Double8>(taps, rounds);
}

volatile double sink;

}  // namespace

double MultiplyAddsPerSecond(QuorvelZenth::InstructionSet set) {
    using QuorvelZenth::InstructionSet;
    double taps[TapCount];
    // The taps are 1e-3/(k+1). After 4000 rounds the largest sum is about 0.012 × 4000 × 1e-3 ×
    // 6.12 ≈ 0.29, so the sums stay finite and normal.
    for (std::size_t k = 0; k < TapCount; ++k) taps[k] = 1e-3 / static_cast<double>(k + 1);
    std::size_t lanes = 2;
    // Any set other than Avx2 or Avx512 falls back to two-lane SSE2.
    double (*sweep)(const double*, std::size_t) = SweepSse2;
    if (set == InstructionSet::Avx2) {
        lanes = 4;
        sweep = SweepAvx2;
    } else if (set == InstructionSet::Avx512) {
        lanes = 8;
        sweep = SweepAvx512;
    }
    const std::size_t rounds = 4000;
    double best = 0;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        sink = sweep(taps, rounds);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        // For example, AVX2 does 4000 × 256 × 12 × 4 = 49,152,000 multiply-adds per run.
        const double done = static_cast<double>(rounds * TapCount * Sums * lanes);
        // Interference can only slow a run, so the fastest of the five is kept.
        best = std::max(best, done / took.count());
    }
    return best;
}

}  // namespace QuorvelZenthBench
