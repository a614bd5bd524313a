#pragma once

#include <nlohmann/json.hpp>

#include "ChannelSource.h"
#include "LinkAnalysis.h"
#include "ModelSource.h"
#include "StatisticalEye.h"

namespace QuorvelZenthLink {

// The tool's version, as --version prints it.
const char* ToolVersion();

// The parts of summary.json that the commands share.
// {"name": "zenth-link", "version": ...}: the tool that wrote the results.
nlohmann::json ToolJson();
nlohmann::json ChannelJson(const ChannelInfo& info, const Channel& channel);
nlohmann::json ModelJson(const ModelSource& model);
nlohmann::json SettingsJson(const LinkSettings& settings);
// Height, width and phase in volts, seconds and bits.
nlohmann::json OpeningJson(const EyeOpening& opening, double bitTime);
// The statistical eye's opening with its error bounds.
nlohmann::json StatisticalJson(const StatisticalEye& eye, double bitTime);
// Each aggressor's crosstalk at the statistical eye's sampling phase, the
// eye without crosstalk and, where measured, the weight of each crosstalk
// against the models' limiters and the eye at those weights.
nlohmann::json CrosstalkJson(const LinkAnalysis& link, const ChannelInfo& info, double bitTime);
// The bits each aggressor sent in the time-domain flow.
nlohmann::json AggressorPatternsJson(std::size_t aggressors);
// Each model's AMI_GetWave output against its AMI_Init prediction, after
// the time-domain flow ran.
nlohmann::json ConsistencyJson(const LinkAnalysis& link);
// What the eye numbers mean, for the reader of the file.
nlohmann::json Definitions();

}  // namespace QuorvelZenthLink
