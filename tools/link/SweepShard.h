#pragma once

#include <cstddef>
#include <string>

#include "Sweep.h"

namespace QuorvelZenthLink {

// Part `index` of `count` (from 1) of a sweep's points. The parts are
// contiguous runs of points in their order, their sizes differing by one
// at most, so that a part runs few transmitter settings and the parts
// together cover every point once, whatever machine runs each.
struct SweepShard {
    std::size_t index = 1, count = 1;

    // "K/N" with K from 1 to N and N from 1 to `points`; throws InputError
    // naming --shard.
    static SweepShard Parse(const std::string& text, std::size_t points);
    PointRange Points(std::size_t points) const;
    std::string Name() const { return std::to_string(index) + "/" + std::to_string(count); }
};

}  // namespace QuorvelZenthLink
