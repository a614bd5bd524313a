/*
 * Reads a --shard K/N argument and maps a part to its contiguous range of points.
 */
#include "SweepShard.h"

#include <cerrno>
#include <cstdlib>
#include <regex>

#include "InputError.h"

namespace QuorvelZenthLink {

SweepShard SweepShard::Parse(const std::string& text, std::size_t points) {
    // Each side is an optional + and 1 to 19 digits, e.g. "+2/5"; anything else, spaces included,
    // fails to match.
    static const std::regex form("\\+?([0-9]{1,19})/\\+?([0-9]{1,19})");
    const std::string accepted = "give K/N with N from 1 to the sweep's " + std::to_string(points) +
                                 (points == 1 ? " point" : " points") + " and K from 1 to N";
    std::smatch parts;
    if (!std::regex_match(text, parts, form)) {
        throw InputError("--shard '" + text + "': " + accepted);
    }
    errno = 0;
    const unsigned long long index = std::strtoull(parts[1].str().c_str(), nullptr, 10);
    const unsigned long long count = std::strtoull(parts[2].str().c_str(), nullptr, 10);
    // The bounds reject a K or N of 0, an N above the point count and a K above N.
    if (errno != 0 || count < 1 || count > points || index < 1 || index > count) {
        throw InputError("--shard '" + text + "': " + accepted);
    }
    return SweepShard{static_cast<std::size_t>(index), static_cast<std::size_t>(count)};
}

// Part K covers [(K-1)*points/N, K*points/N): 10 points in 3 parts give [0,3), [3,6) and [6,10).
PointRange SweepShard::Points(std::size_t points) const {
    // Whole-number products: points and parts are at most a few million.
    return PointRange{(index - 1) * points / count, index * points / count};
}

}  // namespace QuorvelZenthLink
