// `zenth-link sweep`: the statistical flow over a grid of parameter settings
// of both models, on every core.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "Commands.h"
#include "Gnuplot.h"
#include "KitJitter.h"
#include "ModelStderr.h"
#include "OptionLimits.h"
#include "OutputFolder.h"
#include "SummaryJson.h"
#include "Sweep.h"
#include "SweepReport.h"
#include "WorkingDirectory.h"

namespace QuorvelZenthLink {

int SweepCommand(const CommandOptions& options) {
    LinkSettings link = options.link;
    const auto inputs = PrepareLink(options);
    OutputFolder& out = inputs->out;
    const Channel& channel = inputs->channel;

    SweepSettings settings;
    settings.sampleInterval = link.sampleInterval;
    settings.bitTime = link.bitTime;
    settings.ber = link.ber;
    settings.accuracy = link.accuracy;
    settings.jitterNoise = link.jitterNoise;
    settings.workers.kind = ParseWorkerKind(options.workers);
    settings.workers.count =
        options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // The models' debug logs of the sweep go to a scratch folder, removed
    // before the results are moved into place.
    settings.workers.scratch = out.File("sweep-work");
    std::error_code made;
    std::filesystem::create_directory(settings.workers.scratch, made);
    if (made) {
        throw std::runtime_error("cannot make " + settings.workers.scratch + ": " + made.message());
    }

    const WorkingDirectory inScratch(settings.workers.scratch);
    std::optional<ModelStderr> modelsSay(std::in_place, out.File("models_stderr.txt"), true);
    auto tx =
        ModelSource::Open(inputs->transmitter, "transmitter", link.sampleInterval, link.bitTime);
    auto rx = ModelSource::Open(inputs->receiver, "receiver", link.sampleInterval, link.bitTime);
    TakeKitJitterNoise(link, *tx, *rx);
    settings.jitterNoise = link.jitterNoise;
    const SweepGrid grid = SweepGrid::Parse(options.grid, *tx, *rx);
    // Never more workers than tasks: each has its folder and its process.
    settings.workers.count = static_cast<unsigned>(
        std::min<std::size_t>(settings.workers.count, grid.points()));
    const double threadBytes =
        settings.workers.kind == WorkerKind::Threads ? static_cast<double>(WorkerThreadBytes()) : 0;
    CheckMemory(SweepBytes(grid, channel.matrix.values.size()) + settings.workers.count * threadBytes,
                "--grid of " + std::to_string(grid.points()) + " points on a channel of " +
                    std::to_string(channel.matrix.rows) + " samples, " +
                    std::to_string(settings.workers.count) +
                    (settings.workers.count == 1 ? " worker (" : " workers (") +
                    WorkerKindName(settings.workers.kind) + "),");
    const std::string name = LinkName(*tx, channel.info, *rx);
    std::printf(
        "sweep: %s\n  %zu points: %zu transmitter settings x %zu receiver settings, "
        "%u %s\n",
        name.c_str(), grid.points(), grid.transmitterSettings(), grid.receiverSettings(),
        settings.workers.count, WorkerKindName(settings.workers.kind));

    const SweepOutcome outcome = RunSweep(*tx, *rx, channel, grid, settings);
    modelsSay.reset();
    const SweepPoint& best = outcome.points[outcome.best];
    std::printf("  %zu points in %.2f s (%zu transmitter and %zu receiver AMI_Init calls)\n",
                outcome.points.size(), outcome.seconds, outcome.transmitterInits,
                outcome.receiverInits);
    std::printf(
        "best: %s\n  eye at BER %g: height %.4g V, width %.4g ps (%.3g UI), sampling "
        "phase %+.4g ps from cursor 0\n",
        DescribePoint(grid, outcome.best).c_str(), link.ber, best.height, best.width * 1e12,
        best.width / link.bitTime, best.phase * 1e12);
    std::size_t noticed = 0;
    for (const SweepPoint& point : outcome.points) noticed += point.notice[0] != '\0';
    if (noticed > 0) {
        std::printf("  %zu points with notices from the models (column notice of sweep.csv)\n",
                    noticed);
    }

    WriteSweepCsv(out.File("sweep.csv"), grid, outcome, link.bitTime);
    PlotSweep(out.File("sweep.png"), out.plots(), grid, outcome, link.ber, name);

    nlohmann::json summary = {{"complete", true}, {"command", "sweep"}};
    summary["settings"] = SettingsJson(link);
    summary["channel"] = ChannelJson(channel.info, channel);
    summary["transmitter"] = ModelJson(*tx);
    summary["transmitter"]["parameters"] = tx->ParameterString();
    summary["receiver"] = ModelJson(*rx);
    summary["receiver"]["parameters"] = rx->ParameterString();
    nlohmann::json axes = nlohmann::json::array();
    for (const SweepAxis& axis : grid.axes()) {
        axes.push_back({{"model", axis.side == Side::Transmitter ? "transmitter" : "receiver"},
                        {"parameter", axis.name},
                        {"values", axis.values}});
    }
    summary["grid"] = {{"axes", axes}, {"points", grid.points()}};
    nlohmann::json bestJson = {{"point", outcome.best},
                               {"settings", DescribePoint(grid, outcome.best)},
                               {"eye_height_v", best.height},
                               {"eye_height_error_bound_v", best.heightBound},
                               {"eye_width_s", best.width},
                               {"eye_width_ui", best.width / link.bitTime},
                               {"sampling_phase_s", best.phase}};
    summary["best"] = bestJson;
    summary["run"] = {{"seconds", outcome.seconds},
                      {"workers", settings.workers.count},
                      {"worker_kind", WorkerKindName(settings.workers.kind)},
                      {"transmitter_ami_init_calls", outcome.transmitterInits},
                      {"receiver_ami_init_calls", outcome.receiverInits},
                      {"points_with_notices", noticed}};
    summary["pictures"] = {{"heat_map", "sweep.png"}, {"table", "sweep.csv"}};
    if (!GnuplotInstalled()) {
        summary["pictures"].erase("heat_map");
        summary["pictures"]["not_drawn"] = kNoGnuplot;
    }
    summary["definitions"] = Definitions();
    out.WriteSummary(summary);

    std::error_code removed;
    std::filesystem::current_path(out.path(), removed);
    std::filesystem::remove_all(settings.workers.scratch, removed);
    if (removed) {
        throw std::runtime_error("cannot remove " + settings.workers.scratch + ": " +
                                 removed.message());
    }
    out.Commit();
    if (GnuplotInstalled()) {
        std::printf("results in %s: sweep.csv, sweep.png, summary.json\n", out.target().c_str());
    } else {
        std::printf("%s\nresults in %s: sweep.csv, plots/, summary.json\n", kNoGnuplot,
                    out.target().c_str());
    }
    return 0;
}

}  // namespace QuorvelZenthLink
