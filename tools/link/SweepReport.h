#pragma once

#include <cstddef>
#include <string>

#include "Sweep.h"
#include "SweepGrid.h"

namespace QuorvelZenthLink {

// sweep.csv: one line per grid point, its settings and its eye.
void WriteSweepCsv(const std::string& path, const SweepGrid& grid, const SweepOutcome& outcome,
                   double bitTime);

// The two axes along which the best reachable eye height varies most (the
// spread, over an axis's values, of the best height among the points with
// that value), the first given among equals. With one axis, both are it.
std::pair<std::size_t, std::size_t> TellingAxes(const SweepGrid& grid, const SweepOutcome& outcome);

// sweep.png: eye height over the two telling axes with every other axis at
// its best value, the best point marked. Plot data and script go to `work`.
void PlotSweep(const std::string& png, const std::string& work, const SweepGrid& grid,
               const SweepOutcome& outcome, double ber, const std::string& link);

// "EQ_Level=11 Limit=0 ..." of point p.
std::string DescribePoint(const SweepGrid& grid, std::size_t point);

}  // namespace QuorvelZenthLink
