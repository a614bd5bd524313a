#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ModelSource.h"

namespace QuorvelZenthLink {

enum class Side { Transmitter, Receiver };

struct SweepAxis {
    Side side;
    std::string name;
    std::vector<std::string> values;  // as written into the parameter string
};

// A grid of parameter settings of both models. Point p is transmitter
// setting p / receiverSettings() with receiver setting p % receiverSettings(),
// so that every receiver setting of one transmitter setting follows in a
// row; within each model the first axis given varies slowest.
class SweepGrid {
public:
    // Each of axisOptions is [tx.|rx.]NAME=VALUES, VALUES a comma-separated list of
    // values and FIRST:LAST[:STEP] ranges. A name without prefix belongs to
    // the model that reads it. Throws InputError.
    static SweepGrid Parse(const std::vector<std::string>& axisOptions,
                           const ModelSource& transmitter, const ModelSource& receiver);

    // The grid of axes read back from a sweep's record; throws InputError
    // naming `source` when they make more points than a sweep has.
    static SweepGrid FromAxes(std::vector<SweepAxis> axes, const std::string& source);

    const std::vector<SweepAxis>& axes() const { return gridAxes; }
    std::size_t transmitterSettings() const { return Count(Side::Transmitter); }
    std::size_t receiverSettings() const { return Count(Side::Receiver); }
    std::size_t points() const { return transmitterSettings() * receiverSettings(); }

    // The value index of every axis (in axes() order) at point p.
    std::vector<std::size_t> Coordinates(std::size_t point) const;
    // The settings of one model at its setting number `index`.
    ParameterValues Settings(Side side, std::size_t index) const;

private:
    std::size_t Count(Side side) const;

    std::vector<SweepAxis> gridAxes;
};

}  // namespace QuorvelZenthLink
