#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "Sweep.h"
#include "SweepGrid.h"

namespace QuorvelZenthLink {

// What a sweep's results are laid out by, read from the inputs of
// summary.json (SweepInputs) so that a whole run and a merge of its parts
// read the same numbers from the same place.
struct SweepLayout {
    SweepGrid grid;
    std::vector<std::string> channels;  // names as given
    SweepFlow flow = SweepFlow::Statistical;
    double bitTime = 0, ber = 0;
    std::size_t bits = 0;  // of the time-domain flow
    std::string link;      // "Foxglove -> channel.s4p -> Larkspur"

    std::size_t points() const { return channels.size() * grid.points(); }
    // Throws InputError (`source`: what the inputs came from) when the
    // inputs are not those of a sweep.
    static SweepLayout Read(const nlohmann::json& inputs, const std::string& source);
};

// The eye height and width that rank points: the statistical eye's when
// the sweep computed it, the time-domain eye's otherwise.
double RankedHeight(const SweepPoint& point, SweepFlow flow);
double RankedWidth(const SweepPoint& point, SweepFlow flow);
// Among points [first, last): largest height, then largest width, then first.
std::size_t BestPoint(const std::vector<SweepPoint>& points, SweepFlow flow, std::size_t first,
                      std::size_t last);

// sweep.csv: one line per point, its channel, settings and eyes.
void WriteSweepCsv(const std::string& path, const SweepLayout& layout,
                   const std::vector<SweepPoint>& points);

// The two axes along which `heights` (one per grid point) vary most (the
// spread, over an axis's values, of the best height among the points with
// that value), the first given among equals. With one axis, both are it.
std::pair<std::size_t, std::size_t> TellingAxes(const SweepGrid& grid,
                                                const std::vector<double>& heights);

// sweep.png: the ranked eye height over the two telling axes of the best
// point's channel, with every other axis at its best value, the best point
// marked. Plot data and script go to `work`.
void PlotSweep(const std::string& png, const std::string& work, const SweepLayout& layout,
               const std::vector<SweepPoint>& points, std::size_t best);

// "EQ_Level=11 Limit=0 ..." of grid point g.
std::string DescribePoint(const SweepGrid& grid, std::size_t point);

}  // namespace QuorvelZenthLink
