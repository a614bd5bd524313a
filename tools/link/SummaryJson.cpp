/*
 * Builds the nlohmann::json pieces of a results summary: the tool, the channel, a model's library,
 * the link settings, a statistical eye's opening, the crosstalk breakdown, the aggressor patterns,
 * the flow-consistency ratios and a table of definitions. Each function reads its inputs only
 * through const references and accessors and returns a new json value, so no state is shared
 * between calls and the order of calls does not matter. StatisticalJson starts from OpeningJson,
 * and CrosstalkJson calls StatisticalJson for its extra eyes, so keys added to the opening appear
 * in all of them. Most absent values are written as null; the touchstone fields and
 * eye_without_crosstalk are left out instead.
 */
#include "SummaryJson.h"

#include <cmath>

#include "FlowConsistency.h"

namespace QuorvelZenthLink {

using nlohmann::json;

// The string comes from the QZ_TOOL_VERSION macro, fixed when this file is compiled, and ToolJson
// reports the same string.
const char* ToolVersion() { return QZ_TOOL_VERSION; }

json ToolJson() { return {{"name", "zenth-link"}, {"version", ToolVersion()}}; }

// Keys common to every channel come first. The frequency-domain figures are added only when kind
// is exactly "touchstone", so any other kind yields just kind, impulse size, an optional file,
// aggressors and warnings.
json ChannelJson(const ChannelInfo& info, const Channel& channel) {
    // The impulse size is the matrix's rows (samples) and columns (the through column plus one
    // crosstalk column per aggressor).
    json result = {{"kind", info.kind},
                   {"impulse_samples", channel.matrix.rows},
                   {"impulse_columns", channel.matrix.columns}};
    if (!info.file.empty()) result["file"] = info.file;
    if (info.kind == "touchstone") {
        result["ports"] = info.ports;
        // The port order goes under two keys with the same value, and neither key is written when
        // the order is empty.
        if (!info.portOrder.empty()) {
            result["s4p_lines"] = info.portOrder;
            result["lines"] = info.portOrder;
        }
        result["frequency_points"] = info.frequencyPoints;
        result["first_frequency_hz"] = info.firstFrequency;
        result["last_frequency_hz"] = info.lastFrequency;
        result["fft_size"] = info.fftSize;
        result["band_limit_hz"] = info.bandLimit;
        result["dc_value"] = info.dcValue;
        result["energy_outside_causal_window"] = info.discardedEnergy;
        result["reference_ohms"] = info.referenceOhms;  // as the file gives it
        // The literal 50 is written whatever reference_ohms holds, so the two figures may differ.
        result["analysed_at_reference_ohms"] = 50;
        result["largest_singular_value"] = info.largestSingularValue;
        result["largest_singular_value_hz"] = info.largestSingularValueFrequency;
        result["largest_reciprocity_difference"] = info.reciprocityDifference;
        result["largest_reciprocity_difference_hz"] = info.reciprocityDifferenceFrequency;
        result["last_through_magnitude"] = info.lastThroughMagnitude;
        result["band_limit_error_estimate"] = info.bandLimitErrorEstimate;
        result["band_extension_loss"] = {{"skin_db_per_sqrt_ghz", info.bandExtensionSkin},
                                         {"dielectric_db_per_ghz", info.bandExtensionDielectric}};
        result["frequency_step_hz"] = info.frequencyStep;
        result["resolved_response_s"] = info.resolvedResponse;
        result["response_span_limited"] = info.responseSpanLimited;
        result["causal_window_error_estimate"] = info.causalWindowErrorEstimate;
        result["extrapolated_low_band_share"] = info.extrapolatedLowBandShare;
    }
    // The aggressors and warnings arrays are written for every kind, and are empty when there are
    // no sources, not null.
    json aggressors = json::array();
    for (const CrosstalkSource& source : info.crosstalk) {
        // The column is the array's size before this push plus one: three sources get columns 1, 2
        // and 3, leaving column 0 for the through path, the same numbering CrosstalkJson uses.
        json entry = {{"name", source.name},
                      {"kind", source.farEnd ? "far-end" : "near-end"},
                      {"column", aggressors.size() + 1}};
        // The lines and peak gain are written only for a source that names lines; otherwise the
        // entry has just a name, kind and column.
        if (!source.lines.empty()) {
            entry["lines"] = source.lines;
            entry["peak_crosstalk_gain"] = source.peakGain;
        }
        aggressors.push_back(entry);
    }
    result["aggressors"] = aggressors;
    result["warnings"] = info.warnings;
    return result;
}

// The loop counts the aggressors from the eye's crosstalk columns, not from info.crosstalk. A
// column with no matching info entry gets no name or kind, and one beyond the weights vector gets
// a null weight.
json CrosstalkJson(const LinkAnalysis& link, const ChannelInfo& info, double bitTime) {
    const StatisticalEye& eye = link.statisticalEye();
    const std::vector<double>& weights = link.crosstalkWeights();
    json aggressors = json::array();
    for (std::size_t a = 0; a < eye.crosstalk().size(); ++a) {
        json entry = {{"column", a + 1},
                      {"rms_v", eye.CrosstalkRms(a)},
                      {"peak_v", eye.CrosstalkPeak(a)},
                      {"weight_vs_limiters", a < weights.size() ? json(weights[a]) : json()}};
        if (a < info.crosstalk.size()) {
            entry["name"] = info.crosstalk[a].name;
            entry["kind"] = info.crosstalk[a].farEnd ? "far-end" : "near-end";
        }
        aggressors.push_back(entry);
    }
    json result = {{"aggressors", aggressors}};
    // The crosstalk-free eye is left out entirely when the link has none, while the
    // limiter-weighted eye is always written, as null when absent.
    if (const StatisticalEye* quiet = link.eyeWithoutCrosstalk())
        result["eye_without_crosstalk"] = StatisticalJson(*quiet, bitTime);
    const StatisticalEye* weighted = link.eyeAtLimiterWeight();
    result["eye_at_limiter_weight"] = weighted ? StatisticalJson(*weighted, bitTime) : json();
    return result;
}

// Columns run from 1 to `aggressors`, matching ChannelJson's numbering; zero aggressors gives an
// empty array. Each start bit depends on both the column and the total count.
json AggressorPatternsJson(std::size_t aggressors) {
    json patterns = json::array();
    for (std::size_t a = 1; a <= aggressors; ++a) {
        patterns.push_back(
            {{"column", a}, {"prbs", aggressorPrbs}, {"start_bit", AggressorStart(a, aggressors)}});
    }
    return patterns;
}

// An empty build ID, kit file or description file becomes null, so the keys are present for every
// model.
json ModelJson(const ModelSource& model) {
    const LibraryIdentity& identity = model.identity();
    json library = {{"path", identity.path}, {"bytes", identity.bytes}};
    // The libraries carry no version number; the build ID names the build.
    library["gnu_build_id"] = identity.buildId.empty() ? json(nullptr) : json(identity.buildId);
    json result = {{"model", model.name()}, {"library", library}};
    // A model taken from a kit: the .ibs file that named its library.
    result["ibs"] = model.kitFile().empty() ? json(nullptr) : json(model.kitFile());
    // The .ami file its settings were checked against.
    const std::string& ami = model.descriptionFile();
    result["ami"] = ami.empty() ? json(nullptr) : json(ami);
    result["parameters_read"] = model.parameters();
    return result;
}

// The result is one flat object; samples_per_bit is computed by LinkSettings rather than stored
// there.
json SettingsJson(const LinkSettings& settings) {
    const JitterNoise& j = settings.jitterNoise;
    return {{"sample_interval_s", settings.sampleInterval},
            {"bit_time_s", settings.bitTime},
            {"samples_per_bit", settings.SamplesPerBit()},
            {"ber", settings.ber},
            {"eye_accuracy_v", settings.accuracy},
            {"tx_rj_s", j.txRj},
            {"tx_dj_s", j.txDj},
            {"tx_dcd_s", j.txDcd},
            {"rx_rj_s", j.rxRj},
            {"rx_dj_s", j.rxDj},
            {"rx_dcd_s", j.rxDcd},
            {"rx_noise_v", j.rxNoise},
            {"jitter_noise_from_kit", settings.jitterFromKit}};
}

// Starts from OpeningJson's keys and adds the open flag, both error bounds, the voltage step and
// the jitter kernel, given as its first sample index and its weights.
json StatisticalJson(const StatisticalEye& eye, double bitTime) {
    json result = OpeningJson(eye.opening(), bitTime);
    result["open"] = eye.open();
    result["eye_height_error_bound_v"] = eye.heightErrorBound();
    result["eye_width_error_bound_s"] = eye.widthErrorBound();
    result["voltage_step_v"] = eye.voltageStep();
    const JitterKernel& kernel = eye.jitter();
    result["jitter_kernel"] = {{"first_sample", kernel.first}, {"weights", kernel.weights}};
    return result;
}

// The width in unit intervals is width / bitTime: a 50e-12 s width at a 100e-12 s bit time gives
// 0.5. bitTime must be nonzero for a finite value.
json OpeningJson(const EyeOpening& opening, double bitTime) {
    return {{"eye_height_v", opening.height},
            {"eye_width_s", opening.width},
            {"eye_width_ui", opening.width / bitTime},
            {"sampling_phase_s", opening.phase},
            {"threshold_v", opening.threshold}};
}

// Writes one object per flow. A ratio that is not finite becomes null, and its warning is false
// because std::isfinite fails first. Example: a NaN ratio yields {null, false}. A finite ratio
// warns only when it is strictly above kFlowWarning.
json ConsistencyJson(const LinkAnalysis& link) {
    json result;
    // std::pair deduces const char* and double here, so each key is a plain string literal.
    for (const auto& [key, value] : {std::pair{"transmitter", link.transmitterConsistency()},
                                     std::pair{"receiver", link.receiverConsistency()},
                                     std::pair{"link", link.linkConsistency()}}) {
        result[key] = {
            {"getwave_vs_init_rms_ratio", std::isfinite(value) ? json(value) : json(nullptr)},
            {"warning", std::isfinite(value) && value > kFlowWarning}};
    }
    result["warning_above"] = kFlowWarning;
    return result;
}

// Returns fixed explanatory text for the eye figures. The text names keys written by the functions
// above, such as eye_height_error_bound_v, weight_vs_limiters, jitter_kernel and warning_above.
// Renaming one of those keys means editing its description here to match.
json Definitions() {
    return {
        {"levels",
         "bits are sent as -0.5 V and +0.5 V; a pulse response is the response to one "
         "bit of 1 V"},
        {"sampling_phase",
         "time from cursor 0, the peak of the statistical flow's pulse response; the sampling "
         "phase is the one of the largest eye height, the one nearest cursor 0 among equals"},
        {"statistical.eye_height",
         "twice the largest v such that every decision threshold in [-v, v] keeps the bit error "
         "ratio at most `ber`, at the sampling phase (threshold 0 V: the distribution is "
         "symmetric); the error ratio counts every pattern of all cursors with independent "
         "equally likely bits, the receiver's noise and the jitter. The value is a lower bound: "
         "the exact height lies in [eye_height_v, eye_height_v + eye_height_error_bound_v]; 0 "
         "when the eye is closed at `ber` (open: false)"},
        {"statistical.eye_height_error_bound",
         "the most the exact height can exceed eye_height_v, from the voltage grid (each "
         "cursor's rounding moves every pattern by at most its share), the noise's grid and "
         "the threshold steps; it also covers any other phase whose exact height might be larger"},
        {"statistical.eye_width",
         "the number of sampling phases (one per sample interval) in a row around the sampling "
         "phase at which the bit error ratio at threshold 0 is at most `ber` for certain, times "
         "the sample interval; the exact width lies in [eye_width_s, eye_width_s + "
         "eye_width_error_bound_s]"},
        {"statistical.crosstalk",
         "each aggressor sends its own independent equally likely bits at the victim's bit rate; "
         "its crosstalk pulse response through the link (pulse.csv xtalkN_v) is sampled at the "
         "victim's sampling phase, every sample one more cursor of the eye; rms_v is the rms of "
         "its crosstalk over its bits (the root of the sum of its cursors squared, over 2), "
         "peak_v the largest (the sum of their magnitudes, over 2); eye_without_crosstalk is the "
         "same eye with the aggressors silent, while the statistical figures above include them. "
         "The penalty is pessimistic where a model's AMI_Init compresses each column by its "
         "limiter at that column's own pulse peak (the victim's much, a small crosstalk's "
         "hardly), while its waveform's limiter compresses the crosstalk riding on the victim's "
         "signal about as much as that signal: weight_vs_limiters is how many times more the "
         "statistical flow weighs the aggressor's crosstalk against the victim than the "
         "limiters do (the product over both models of its column's compression over the "
         "through column's, each measured against AMI_Init on the column scaled down 10^6 "
         "times; 1 for a linear model), and eye_at_limiter_weight the eye with each crosstalk "
         "divided by its weight: the exact eye lies about between it and the figures above"},
        {"time_domain.aggressor_patterns",
         "each aggressor sends PRBS-31 (x^31 + x^28 + 1) from start_bit bits after the all-ones "
         "state, at +-0.5 V without jitter: its period shares no factor with the victim's PRBS-7 "
         "or PRBS-15 and outlasts any waveform, so the victim's patterns meet ever other "
         "aggressor patterns, and the starts lie more than the longest waveform apart"},
        {"jitter",
         "Rj Gaussian rms, Dj uniform on [-Dj, Dj], DCD dual-Dirac at +-DCD, transmitter and "
         "receiver independent; the error ratio at a sampling phase is the jitter-weighted "
         "mixture of the error ratios at the neighbouring phases, taken linear between them "
         "(jitter_kernel: the weights of the phases from first_sample on)"},
        {"flow_consistency",
         "rms of AMI_GetWave's output minus its linear-mode prediction, over the rms of the "
         "prediction, after the link settles. transmitter, receiver: each model on the waveform "
         "it received (the stimulus; the channel's output of the transmitter's waveform), "
         "predicted by its AMI_Init response to a unit impulse scaled as its AMI_Init scaled the "
         "link's channel: how far the model is from the linear system its AMI_Init describes. "
         "link: the receiver's output against the whole link's AMI_Init impulse response on the "
         "stimulus: how far the time-domain eye's waveform is from the statistical eye's. Above "
         "warning_above a model limits beyond its linear mode's one compression factor, and the "
         "two eyes describe different models"},
        {"time_domain.eye_height",
         "the lowest sample of a 1 bit minus the highest sample of a 0 bit at the sampling phase, "
         "over all observed bits (no error among them: an error ratio below 1 / observed_bits); 0 "
         "when they overlap"},
        {"time_domain.eye_width",
         "the number of sampling phases in a row around the sampling phase at which every 1 bit "
         "lies above and every 0 bit below the middle threshold, times the sample interval"}};
}

}  // namespace QuorvelZenthLink
