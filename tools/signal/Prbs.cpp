#include "Prbs.h"

#include <array>
#include <stdexcept>
#include <string>

namespace QuorvelZenthSignal {

Prbs::Prbs(int length) : order(length) {
    if (!Supported(order)) {
        throw std::invalid_argument("PRBS-" + std::to_string(order) +
                                    " is not offered: choose 7, 15 or 31");
    }
    tap = order == 7 ? 6 : order == 15 ? 14 : 28;
    mask = static_cast<std::uint32_t>((std::uint64_t{1} << order) - 1);
    state = mask;
}

namespace {

// A linear map of the register's states over GF(2): column j is the image
// of the state with only bit j set.
using StateMap = std::array<std::uint32_t, 32>;

std::uint32_t Apply(const StateMap& map, std::uint32_t state) {
    std::uint32_t image = 0;
    for (std::size_t j = 0; j < map.size(); ++j) {
        if ((state >> j) & 1u) image ^= map[j];
    }
    return image;
}

// `second` after `first`.
StateMap Compose(const StateMap& second, const StateMap& first) {
    StateMap map{};
    for (std::size_t j = 0; j < map.size(); ++j) map[j] = Apply(second, first[j]);
    return map;
}

}  // namespace

void Prbs::Skip(std::uint64_t count) {
    // The step is linear in the state: its map, raised to `count` by squaring.
    StateMap step{};
    for (int j = 0; j < order; ++j) {
        Prbs single(*this);
        single.state = std::uint32_t{1} << j;
        single.Next();
        step[static_cast<std::size_t>(j)] = single.state;
    }
    for (; count > 0; count >>= 1) {
        if (count & 1u) state = Apply(step, state);
        step = Compose(step, step);
    }
}

std::vector<int> PrbsBits(std::size_t count, int order) {
    Prbs prbs(order);
    std::vector<int> bits(count);
    for (int& bit : bits) bit = prbs.Next();
    return bits;
}

std::vector<double> PrbsWave(std::size_t samplesPerBit, std::size_t count, int order) {
    std::vector<double> wave;
    wave.reserve(samplesPerBit * count);
    Prbs prbs(order);
    for (std::size_t b = 0; b < count; ++b)
        wave.insert(wave.end(), samplesPerBit, prbs.Next() ? 0.5 : -0.5);
    return wave;
}

}  // namespace QuorvelZenthSignal
