#pragma once

#include <cstddef>
#include <nlohmann/json.hpp>
#include <vector>

#include "OutputFolder.h"
#include "Sweep.h"
#include "SweepReport.h"

namespace QuorvelZenthLink {

// The results of a whole sweep: sweep.csv, sweep.png and summary.json in
// `out`, written from `inputs` (what decides the results: settings,
// channels, models, grid, flow, link; SweepLayout reads them) and every
// point, and nothing else, so that the sweep run whole and the merge of its
// parts write the same bytes. Returns the best point, which it prints.
std::size_t WriteSweepResults(OutputFolder& out, const nlohmann::json& inputs,
                              const SweepLayout& layout, const std::vector<SweepPoint>& points);

// Prints where the results are.
void PrintSweepResultsPlace(const OutputFolder& out);

}  // namespace QuorvelZenthLink
