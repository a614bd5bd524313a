/*
 * Parses --grid options into axes, each sweeping one parameter of one model, and maps point
 * numbers back to each model's settings. Parse splits each NAME=VALUES, picks the model with
 * SideOf, expands the values with Values, checks each distinct value against the model, refuses an
 * axis given twice and caps the product of axis sizes at largestGrid. FromAxes rebuilds a grid
 * from recorded axes with the same cap. Coordinates and Settings decode a point number as a
 * mixed-radix number: receiver fastest, and within a model the last axis fastest.
 */
#include "SweepGrid.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "DecimalNumber.h"
#include "InputError.h"
#include "OptionLimits.h"

namespace QuorvelZenthLink {

namespace {

using Limits::largestGrid;
using QuorvelZenthSignal::ReadDecimal;

// Range values are written with 15 significant digits so rounding noise does not reach the
// parameter string: 0 + 3 × 0.1 is 0.30000000000000004 and is written "0.3".
std::string Format(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

InputError TooMany(const std::string& axisOption) {
    return InputError("--grid '" + axisOption + "': more than " + std::to_string(largestGrid) +
                      " values; a sweep has at most " + std::to_string(largestGrid) + " points");
}

// Items are split on commas; the loop runs while start <= size, so the item after the last comma
// is read too. For "1,2": the first item is "1" and start becomes 2; find gives npos, clipped to
// 3, the item is "2", start becomes 4 and the loop ends.
std::vector<std::string> Values(const std::string& axisOption, const std::string& list) {
    std::vector<std::string> values;
    std::size_t start = 0;
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string item = list.substr(start, comma - start);
        start = comma + 1;
        const std::size_t colon = item.find(':');
        if (colon == std::string::npos) {
            double ignored;
            if (!ReadDecimal(item, ignored)) {
                throw InputError("--grid '" + axisOption + "': '" + item +
                                 "' is not a finite decimal number");
            }
            // A single value is kept as written, so "1.50" reaches the model as "1.50".
            values.push_back(item);
            if (values.size() > largestGrid) throw TooMany(axisOption);
            continue;
        }
        // A second colon marks the step; without one the step stays 1.
        const std::size_t second = item.find(':', colon + 1);
        double first, last, step = 1;
        const bool read =
            ReadDecimal(item.substr(0, colon), first) &&
            ReadDecimal(item.substr(colon + 1, second == std::string::npos ? std::string::npos
                                                                           : second - colon - 1),
                        last) &&
            (second == std::string::npos || ReadDecimal(item.substr(second + 1), step));
        // The step test is written as !(step > 0) so that a zero step is refused as well as a
        // negative one. FIRST equal to LAST is allowed and gives one value.
        if (!read || !(step > 0) || last < first) {
            throw InputError("--grid '" + axisOption + "': '" + item +
                             "' is not a range FIRST:LAST[:STEP] of decimal numbers with FIRST "
                             "<= LAST and STEP > 0");
        }
        // Counted before a value is made.
        if ((last - first) / step + static_cast<double>(values.size()) >= largestGrid) {
            throw TooMany(axisOption);
        }
        const std::size_t count =
            static_cast<std::size_t>(std::floor((last - first) / step + 1e-9)) + 1;
        for (std::size_t i = 0; i < count; ++i) {
            values.push_back(Format(first + static_cast<double>(i) * step));
        }
    }
    return values;
}

// Exact match against the parameter names the model lists.
bool Reads(const ModelSource& model, const std::string& name) {
    const auto& names = model.parameters();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::string Describe(const ModelSource& model) {
    std::string text = "the " + model.role() + " " + model.name();
    if (model.parameters().empty()) return text + " does not say what it reads";
    return text + " reads " + JoinedNames(model.parameters());
}

// With a tx. or rx. prefix the prefix (three characters) is erased from name in place and the
// model's CheckParameter decides, so a model that lists no parameters can still be swept. Without
// a prefix the name must be in exactly one model's list.
Side SideOf(const std::string& axisOption, std::string& name, const ModelSource& transmitter,
            const ModelSource& receiver) {
    for (const auto& [prefix, side] :
         {std::pair{"tx.", Side::Transmitter}, std::pair{"rx.", Side::Receiver}}) {
        if (name.rfind(prefix, 0) == 0) {
            name.erase(0, 3);
            (side == Side::Transmitter ? transmitter : receiver).CheckParameter(name);
            return side;
        }
    }
    const bool tx = Reads(transmitter, name), rx = Reads(receiver, name);
    if (tx && rx) {
        throw InputError("--grid '" + axisOption + "': both models read " + name + "; write tx." +
                         name + " or rx." + name);
    }
    if (tx) return Side::Transmitter;
    if (rx) return Side::Receiver;
    throw InputError("--grid '" + axisOption + "': unknown parameter '" + name + "' (" +
                     Describe(transmitter) + "; " + Describe(receiver) +
                     "; a parameter of a model that does not say takes tx. or rx.)");
}

}  // namespace

// points is the running product of axis sizes, checked after each axis so the product stops as
// soon as it passes largestGrid.
SweepGrid SweepGrid::Parse(const std::vector<std::string>& axisOptions,
                           const ModelSource& transmitter, const ModelSource& receiver) {
    SweepGrid grid;
    std::size_t points = 1;
    for (const std::string& axisOption : axisOptions) {
        const std::size_t equals = axisOption.find('=');
        if (equals == std::string::npos || equals == 0) {
            throw InputError("--grid '" + axisOption +
                             "': give NAME=VALUES, for example EQ_Level=0:15");
        }
        SweepAxis axis;
        axis.name = axisOption.substr(0, equals);
        // SideOf strips any prefix, so axis.name is the bare parameter name.
        axis.side = SideOf(axisOption, axis.name, transmitter, receiver);
        axis.values = Values(axisOption, axisOption.substr(equals + 1));
        // Every value checked against the model's description before any
        // point runs; without one, each point checks what the model took.
        const ModelSource& model = axis.side == Side::Transmitter ? transmitter : receiver;
        // Each distinct value is checked once; repeats stay in axis.values, so a repeated value
        // gives repeated points.
        std::set<std::string> checked;
        for (const std::string& value : axis.values) {
            if (!checked.insert(value).second) continue;
            try {
                model.CheckDeclaredValue(axis.name, value);
            } catch (const InputError& error) {
                throw InputError("--grid '" + axisOption + "': " + error.what());
            }
        }
        // Compared after the prefix is stripped, so "EQ=1" and "rx.EQ=2" clash when EQ belongs to
        // the receiver.
        for (const SweepAxis& other : grid.gridAxes) {
            if (other.side == axis.side && other.name == axis.name) {
                throw InputError("--grid '" + axisOption + "': " + axis.name + " is swept twice");
            }
        }
        points *= axis.values.size();
        if (points > largestGrid) {
            throw InputError("--grid: more than " + std::to_string(largestGrid) +
                             " points; a sweep has at most " + std::to_string(largestGrid));
        }
        grid.gridAxes.push_back(std::move(axis));
    }
    return grid;
}

// An empty axis makes the product 0, which the values.empty() test catches before the cap check
// could miss it.
SweepGrid SweepGrid::FromAxes(std::vector<SweepAxis> axes, const std::string& source) {
    std::size_t points = 1;
    for (const SweepAxis& axis : axes) {
        points *= axis.values.size();
        if (axis.values.empty() || points > largestGrid) {
            throw InputError(source,
                             "the grid is not one of a sweep (an axis without values or "
                             "more than " +
                                 std::to_string(largestGrid) + " points)");
        }
    }
    SweepGrid grid;
    grid.gridAxes = std::move(axes);
    return grid;
}

// With no axis of that side the count is 1, so a grid with no axes has one point.
std::size_t SweepGrid::Count(Side side) const {
    std::size_t count = 1;
    for (const SweepAxis& axis : gridAxes) {
        if (axis.side == side) count *= axis.values.size();
    }
    return count;
}

// Splits p into a transmitter and a receiver number, then peels axes from last to first, each
// taking its own value index from its model's number. Axes tx A(2), rx B(3), tx C(4), point 17:
// remaining {5, 2}; C gets 5 % 4 = 1, B gets 2 % 3 = 2, A gets 1 % 2 = 1, giving {1, 2, 1}.
std::vector<std::size_t> SweepGrid::Coordinates(std::size_t point) const {
    std::size_t remaining[] = {point / receiverSettings(), point % receiverSettings()};
    std::vector<std::size_t> coordinates(gridAxes.size());
    for (std::size_t a = gridAxes.size(); a-- > 0;) {
        std::size_t& index = remaining[gridAxes[a].side == Side::Transmitter ? 0 : 1];
        coordinates[a] = index % gridAxes[a].values.size();
        index /= gridAxes[a].values.size();
    }
    return coordinates;
}

// Peels this model's axes from last to first as Coordinates does, then reverses so the settings
// come in axes() order.
ParameterValues SweepGrid::Settings(Side side, std::size_t index) const {
    ParameterValues settings;
    for (std::size_t a = gridAxes.size(); a-- > 0;) {
        const SweepAxis& axis = gridAxes[a];
        if (axis.side != side) continue;
        settings.emplace_back(axis.name, axis.values[index % axis.values.size()]);
        index /= axis.values.size();
    }
    std::reverse(settings.begin(), settings.end());
    return settings;
}

}  // namespace QuorvelZenthLink
