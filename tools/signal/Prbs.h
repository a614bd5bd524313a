#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace QuorvelZenthSignal {

// Pseudo-random bit sequences of the usual polynomials, from the all-ones
// state: PRBS-7 x^7 + x^6 + 1 (the host's sequence), PRBS-15
// x^15 + x^14 + 1, PRBS-31 x^31 + x^28 + 1.
class Prbs {
public:
    explicit Prbs(int order);  // throws std::invalid_argument for another order
    static bool Supported(int order) { return order == 7 || order == 15 || order == 31; }

    // Moves the sequence on by `count` bits at once, as `count` calls of
    // Next() would: a start far into a long sequence costs no more than one
    // near its beginning.
    void Skip(std::uint64_t count);

    int Next() {
        const std::uint32_t bit = ((state >> (order - 1)) ^ (state >> (tap - 1))) & 1u;
        state = ((state << 1) | bit) & mask;
        return static_cast<int>(bit);
    }

private:
    int order;
    int tap;
    std::uint32_t mask;
    std::uint32_t state;
};

// The first `count` bits of PRBS-`order`.
std::vector<int> PrbsBits(std::size_t count, int order = 7);

// Those bits at +-0.5 (1 high), each held for samplesPerBit samples.
std::vector<double> PrbsWave(std::size_t samplesPerBit, std::size_t count, int order = 7);

}  // namespace QuorvelZenthSignal
