/*
 * Reports a whole sweep from its layout and every point. WriteSweepResults finds the best point
 * over all points and the best of each channel's range, prints the best, then writes sweep.csv,
 * the picture and, last, summary.json. The summary copies the inputs and adds completeness, the
 * bests, init call counts and the picture names. BestJson and PrintBest both split a point index
 * into channel and grid point and report only the eyes the flow computed.
 */
#include "SweepResults.h"

#include <cstdio>
#include <string>

#include "Gnuplot.h"
#include "SummaryJson.h"

namespace QuorvelZenthLink {

namespace {

using nlohmann::json;

// Statistical fields sit at the top level and time-domain ones in a nested object, each present
// only when the flow computed that eye.
json BestJson(const SweepLayout& layout, const std::vector<SweepPoint>& points, std::size_t p) {
    const SweepPoint& point = points[p];
    json best = {{"point", p},
                 {"channel", layout.channels[p / layout.grid.points()]},
                 {"settings", DescribePoint(layout.grid, p % layout.grid.points())}};
    if (HasStatistical(layout.flow)) {
        best["eye_height_v"] = point.height;
        best["eye_height_error_bound_v"] = point.heightBound;
        best["eye_width_s"] = point.width;
        best["eye_width_ui"] = point.width / layout.bitTime;
        best["sampling_phase_s"] = point.phase;
    }
    if (HasTime(layout.flow)) {
        best["time_domain"] = {{"eye_height_v", point.waveHeight},
                               {"eye_width_s", point.waveWidth},
                               {"eye_width_ui", point.waveWidth / layout.bitTime},
                               {"sampling_phase_s", point.wavePhase},
                               {"observed_bits", point.observedBits}};
    }
    return best;
}

void PrintBest(const SweepLayout& layout, const std::vector<SweepPoint>& points, std::size_t p) {
    const SweepPoint& point = points[p];
    std::string where = DescribePoint(layout.grid, p % layout.grid.points());
    if (layout.channels.size() > 1) where += " on " + layout.channels[p / layout.grid.points()];
    std::printf("best: %s\n", where.c_str());
    if (HasStatistical(layout.flow)) {
        // Seconds print as picoseconds through the factor 1e12: a width of 7.5e-11 s shows as 75
        // ps and, with a 100 ps bit time, as 0.75 UI.
        std::printf(
            "  eye at BER %g: height %.4g V, width %.4g ps (%.3g UI), sampling phase %+.4g ps "
            "from cursor 0\n",
            layout.ber, point.height, point.width * 1e12, point.width / layout.bitTime,
            point.phase * 1e12);
    }
    if (HasTime(layout.flow)) {
        std::printf(
            "  time-domain eye over %zu observed bits: height %.4g V, width %.4g ps (%.3g UI), "
            "sampling phase %+.4g ps from cursor 0\n",
            point.observedBits, point.waveHeight, point.waveWidth * 1e12,
            point.waveWidth / layout.bitTime, point.wavePhase * 1e12);
    }
}

}  // namespace

std::size_t WriteSweepResults(OutputFolder& out, const json& inputs, const SweepLayout& layout,
                              const std::vector<SweepPoint>& points) {
    const std::size_t gridPoints = layout.grid.points();
    const std::size_t best = BestPoint(points, layout.flow, 0, points.size());
    PrintBest(layout, points, best);
    json perChannel = json::array();
    // Channel c owns points [c*gridPoints, (c+1)*gridPoints), so points must hold channels times
    // grid points in that order.
    for (std::size_t c = 0; c < layout.channels.size(); ++c) {
        perChannel.push_back(BestJson(
            layout, points, BestPoint(points, layout.flow, c * gridPoints, (c + 1) * gridPoints)));
    }
    std::size_t noticed = 0;
    // Counts the points whose notice is not empty.
    for (const SweepPoint& point : points) noticed += point.notice[0] != '\0';
    if (noticed > 0) {
        std::printf("  %zu points with notices from the models (column notice of sweep.csv)\n",
                    noticed);
    }

    WriteSweepCsv(out.File("sweep.csv"), layout, points);
    PlotSweep(out.File("sweep.png"), out.plots(), layout, points, best);

    // The summary starts as a copy of the inputs, so a merge given the same inputs and points
    // writes the same summary.
    json summary = inputs;
    summary["complete"] = true;
    summary["command"] = "sweep";
    summary["best"] = BestJson(layout, points, best);
    summary["best_per_channel"] = perChannel;
    // What the whole sweep takes, however it was spread over workers,
    // processes or machines.
    const std::size_t pairs = layout.channels.size() * layout.grid.transmitterSettings();
    // In the statistical flow transmitter init runs once per channel and transmitter setting, and
    // receiver init once per point; the time flow adds one of each per point. With 2 channels of
    // 12 grid points and 4 transmitter settings, both flows give 8 + 24 = 32 transmitter and 24 +
    // 24 = 48 receiver calls.
    const std::size_t waveformRuns = HasTime(layout.flow) ? points.size() : 0;
    summary["run"] = {
        {"transmitter_ami_init_calls", (HasStatistical(layout.flow) ? pairs : 0) + waveformRuns},
        {"receiver_ami_init_calls",
         (HasStatistical(layout.flow) ? points.size() : 0) + waveformRuns},
        {"points_with_notices", noticed}};
    summary["pictures"] = {{"heat_map", "sweep.png"}, {"table", "sweep.csv"}};
    // Without gnuplot the heat_map entry is dropped and not_drawn holds kNoGnuplot instead.
    if (!GnuplotInstalled()) {
        summary["pictures"].erase("heat_map");
        summary["pictures"]["not_drawn"] = kNoGnuplot;
    }
    summary["definitions"] = Definitions();
    out.WriteSummary(summary);
    return best;
}

void PrintSweepResultsPlace(const OutputFolder& out) {
    if (GnuplotInstalled()) {
        std::printf("results in %s: sweep.csv, sweep.png, summary.json\n", out.target().c_str());
    } else {
        // Names plots/, the folder PlotSweep wrote its data and script to, in place of sweep.png.
        std::printf("%s\nresults in %s: sweep.csv, plots/, summary.json\n", kNoGnuplot,
                    out.target().c_str());
    }
}

}  // namespace QuorvelZenthLink
