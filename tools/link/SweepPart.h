#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Fnv1a.h"
#include "Sweep.h"
#include "SweepShard.h"

namespace QuorvelZenthLink {

// A part of a sweep run on its own (--shard) keeps, in part.json of its
// folder, which part it is, the sweep's inputs (what decides its results)
// with their fingerprint, the points it computed, each number as the double
// it is, and a digest over all of these that proves the part whole and
// unchanged. `zenth-link merge` joins the parts.
constexpr const char* kPartFile = "part.json";

// FNV-1a (64 bits) over the compact text of `inputs`, in hexadecimal: two
// parts of one sweep have the same, parts of different sweeps almost surely
// not.
std::string SweepFingerprint(const nlohmann::json& inputs);

// The text of part.json.
std::string SweepPartText(const SweepShard& shard, const nlohmann::json& inputs,
                          const PointRange& range, const std::vector<SweepPoint>& points);

// What the parts hold together.
struct MergedSweep {
    nlohmann::json inputs;
    std::vector<SweepPoint> points;  // every point of the sweep, in order
    std::string modelsStderr;        // what the models wrote, part after part
};

// Reads the part folders and checks that they are the parts 1 to N of one
// sweep, each once and whole. Throws InputError naming the part folder at
// fault (a folder that is not a part, a damaged part: cut short, malformed,
// changed after it ran or holding what no sweep computes, a part of another
// sweep or of another N, a part given twice) or the part that is missing.
MergedSweep ReadSweepParts(const std::vector<std::string>& folders);

}  // namespace QuorvelZenthLink
