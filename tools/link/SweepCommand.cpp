// `zenth-link sweep`: the statistical and time-domain flows over channels
// and a grid of parameter settings of both models, on every core, whole or
// one part (--shard) of it.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "Commands.h"
#include "InputError.h"
#include "KitJitter.h"
#include "ModelStderr.h"
#include "OptionLimits.h"
#include "OutputFile.h"
#include "OutputFolder.h"
#include "SummaryJson.h"
#include "Sweep.h"
#include "SweepChannels.h"
#include "SweepPart.h"
#include "SweepResults.h"
#include "SweepShard.h"
#include "Utf8Text.h"
#include "WorkingDirectory.h"

namespace QuorvelZenthLink {

namespace {

using nlohmann::json;

// The channels named on the command line, or the example channel.
std::vector<SweepChannel> LoadSweepChannels(const CommandOptions& options) {
    // With no --channel and no list, SweepChannelFiles returns nothing and the sweep runs on one
    // channel named "example", loaded from the options as they are.
    std::vector<SweepChannel> channels;
    const std::vector<NamedChannelFile> files =
        SweepChannelFiles(options.channels, options.channelList);
    if (files.empty()) {
        channels.push_back({"example", LoadChannel(ChannelFor(options))});
        return channels;
    }
    for (const NamedChannelFile& file : files) {
        // Each file gets a fresh copy of the channel options with only the file changed. The path
        // is made absolute here, before SweepCommand moves into the scratch folder.
        ChannelOptions one = ChannelFor(options);
        one.file = AbsolutePath(file.path);
        channels.push_back({file.name, LoadChannel(one)});
    }
    return channels;
}

// Hashes the raw bytes of the matrix's doubles, so any change in any sample changes the
// fingerprint, down to the sign of a zero.
std::string ImpulseFingerprint(const Channel& channel) {
    const auto& values = channel.matrix.values;
    return Fnv1aHex(
        std::string(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(double)));
}

// What decides the results, as summary.json gives it.
json SweepInputs(const LinkSettings& link, const std::vector<SweepChannel>& channels,
                 ModelSource& tx, ModelSource& rx, const SweepGrid& grid, SweepFlow flow) {
    // SweepFingerprint hashes this whole object, and ReadSweepParts refuses parts whose
    // fingerprints differ, so any key added or changed here makes parts of older runs unmergeable
    // with new ones.
    json inputs;
    inputs["tool"] = ToolJson();
    inputs["settings"] = SettingsJson(link);
    json channelList = json::array();
    for (const SweepChannel& channel : channels) {
        json entry = ChannelJson(channel.channel.info, channel.channel);
        entry["name"] = channel.name;
        entry["impulse_fingerprint"] = ImpulseFingerprint(channel.channel);
        channelList.push_back(entry);
    }
    inputs["channels"] = channelList;
    for (const auto& [key, model] : {std::pair{"transmitter", &tx}, std::pair{"receiver", &rx}}) {
        inputs[key] = ModelJson(*model);
        inputs[key]["parameters"] = model->ParameterString();
    }
    json axes = json::array();
    for (const SweepAxis& axis : grid.axes()) {
        axes.push_back({{"model", axis.side == Side::Transmitter ? "transmitter" : "receiver"},
                        {"parameter", axis.name},
                        {"values", axis.values}});
    }
    // all_points is the same product SweepCommand checks against largestSweepPoints.
    inputs["grid"] = {{"axes", axes},
                      {"points", grid.points()},
                      {"channels", channels.size()},
                      {"all_points", grid.points() * channels.size()}};
    inputs["flow"] = {{"kind", SweepFlowName(flow)}};
    // The time-domain keys appear only for flows that run it, so --prbs or --bits do not change
    // the fingerprint of a statistical sweep.
    if (HasTime(flow)) {
        inputs["flow"]["prbs"] = link.prbs;
        inputs["flow"]["bits"] = link.bits;
        inputs["flow"]["block_samples"] = link.block;
    }
    // One channel gets the usual link name; more give "TX -> N channels -> RX", for example "tx ->
    // 3 channels -> rx".
    inputs["link"] = channels.size() == 1 ? LinkName(tx, channels.front().channel.info, rx)
                                          : tx.name() + " -> " + std::to_string(channels.size()) +
                                                " channels -> " + rx.name();
    // File names and what the models say are bytes; the fingerprint and
    // the files take UTF-8.
    EscapeNonUtf8(inputs);
    return inputs;
}

}  // namespace

// Order matters: option checks and channel loading happen while relative paths still mean the
// starting folder, before the working directory moves into the scratch folder and before any model
// opens. The results are written, the scratch folder is removed, and only then is the output
// folder committed.
int SweepCommand(const CommandOptions& options) {
    LinkSettings link = options.link;
    CheckSizes(options);
    const SweepFlow flow = ParseSweepFlow(options.flow);
    RefuseInputsInOut(options);
    OutputFolder out(options.out);
    const std::vector<SweepChannel> channels = LoadSweepChannels(options);
    // longest feeds the --bits check and the memory message; largestSamples, the size of the
    // biggest matrix, feeds the memory estimate.
    std::size_t longest = 0;         // rows of a column
    std::size_t largestSamples = 0;  // over all columns, crosstalk included
    for (const SweepChannel& channel : channels) {
        longest = std::max(longest, channel.channel.matrix.rows);
        largestSamples = std::max(largestSamples, channel.channel.matrix.values.size());
    }

    SweepSettings settings;
    settings.flow = flow;
    settings.workers.kind = ParseWorkerKind(options.workers);
    // hardware_concurrency may return 0, so the count is at least 1 when --jobs is not positive.
    settings.workers.count =
        options.jobs > 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // The models' debug logs of the sweep go to a scratch folder, removed
    // before the results are moved into place.
    settings.workers.scratch = out.File("sweep-work");
    std::error_code made;
    // create_directory reports no error when the folder already exists as a folder, so a left-over
    // sweep-work is reused.
    std::filesystem::create_directory(settings.workers.scratch, made);
    if (made) {
        throw std::runtime_error("cannot make " + settings.workers.scratch + ": " + made.message());
    }

    // Relative paths mean what they meant where the command was given.
    const ModelOptions transmitter = WithAbsolutePaths(options.transmitter);
    const ModelOptions receiver = WithAbsolutePaths(options.receiver);
    const WorkingDirectory inScratch(settings.workers.scratch);
    // Held in an optional so it can be reset after the sweep, closing models_stderr.txt before the
    // results are written and the scratch folder is removed.
    std::optional<ModelStderr> modelsSay(std::in_place, out.File("models_stderr.txt"), true);
    auto tx = ModelSource::Open(transmitter, "transmitter", link.sampleInterval, link.bitTime);
    auto rx = ModelSource::Open(receiver, "receiver", link.sampleInterval, link.bitTime);
    // Each point's flows start from the impulse the models' AMI_Init return.
    for (const ModelSource* model : {tx.get(), rx.get()}) model->RequireImpulse("zenth-link sweep");
    // Runs before link is copied into settings, so the workers see whatever it changes in link.
    TakeKitJitterNoise(link, *tx, *rx);
    settings.link = link;
    // The per-point runs print no progress and skip the consistency measurement.
    settings.link.showProgress = false;
    settings.link.measureConsistency = false;
    if (HasTime(flow)) {
        for (ModelSource* model : {tx.get(), rx.get()}) {
            if (!model->callsGetWave()) {
                throw InputError("--flow " + options.flow + ": " + model->whyNoGetWave());
            }
        }
        // Checked against the longest column of all channels, so the bit count covers every
        // channel.
        CheckBitsCoverLink(link, longest);
    }
    const SweepGrid grid = SweepGrid::Parse(options.grid, *tx, *rx);
    // For example, 2000 grid points on 600 channels are 1,200,000 points, above
    // largestSweepPoints, and refused.
    const std::size_t total = grid.points() * channels.size();
    if (total > largestSweepPoints) {
        throw InputError("--grid of " + std::to_string(grid.points()) + " points on " +
                         std::to_string(channels.size()) + " channels: more than " +
                         std::to_string(largestSweepPoints) + " points; a sweep has at most " +
                         std::to_string(largestSweepPoints));
    }
    const std::optional<SweepShard> shard =
        options.shard.empty() ? std::nullopt
                              : std::optional(SweepShard::Parse(options.shard, total));
    // The range is half-open: points first to last - 1, as the part line printed below shows.
    const PointRange range = shard ? shard->Points(total) : PointRange{0, total};
    const std::size_t count = range.last - range.first;
    // Never more workers than tasks: each has its folder and its process.
    settings.workers.count =
        static_cast<unsigned>(std::min<std::size_t>(settings.workers.count, count));
    const double threadBytes =
        settings.workers.kind == WorkerKind::Threads ? static_cast<double>(WorkerThreadBytes()) : 0;
    // Each worker of the time-domain flow keeps its point's waveforms: the
    // stimulus, each model's output and what AMI_Init predicts for it.
    const double waveformBytes =
        HasTime(flow) ? 6.0 * 8 * static_cast<double>(link.bits * link.SamplesPerBit()) : 0;
    CheckMemory(SweepBytes(grid, range, flow, largestSamples) +
                    settings.workers.count * (threadBytes + waveformBytes),
                "--grid of " + std::to_string(grid.points()) + " points on a channel of " +
                    std::to_string(longest) + " samples, " +
                    (HasTime(flow) ? "--bits " + std::to_string(link.bits) + ", " : "") +
                    std::to_string(settings.workers.count) +
                    (settings.workers.count == 1 ? " worker (" : " workers (") +
                    WorkerKindName(settings.workers.kind) + "),");
    const json sweepInputs = SweepInputs(link, channels, *tx, *rx, grid, flow);
    // Taken from the inputs after EscapeNonUtf8, so the printed name is the one summary.json
    // records.
    const std::string name = sweepInputs["link"].get<std::string>();
    const char* flows = flow == SweepFlow::Both          ? "both flows"
                        : flow == SweepFlow::Statistical ? "statistical flow"
                                                         : "time-domain flow";
    std::printf("sweep: %s, %s\n  %zu points: ", name.c_str(), flows, total);
    if (channels.size() > 1) std::printf("%zu channels x ", channels.size());
    std::printf("%zu transmitter settings x %zu receiver settings, %u %s\n",
                grid.transmitterSettings(), grid.receiverSettings(), settings.workers.count,
                WorkerKindName(settings.workers.kind));
    if (shard) {
        std::printf("  part %s: points %zu to %zu\n", shard->Name().c_str(), range.first,
                    range.last - 1);
    }

    // Runs only the points of range; outcome.points holds them in order from range.first.
    const SweepOutcome outcome = RunSweep(*tx, *rx, channels, grid, range, settings);
    modelsSay.reset();
    std::printf("  %zu points in %.2f s (%zu transmitter and %zu receiver AMI_Init calls)\n",
                outcome.points.size(), outcome.seconds, outcome.transmitterInits,
                outcome.receiverInits);
    const json run = {{"seconds", outcome.seconds},
                      {"workers", settings.workers.count},
                      {"worker_kind", WorkerKindName(settings.workers.kind)},
                      {"transmitter_ami_init_calls", outcome.transmitterInits},
                      {"receiver_ami_init_calls", outcome.receiverInits}};

    // A part writes only its rows and a summary; the result tables come later from MergeCommand,
    // which checks the part's fingerprint against the others.
    if (shard) {
        QuorvelZenthSignal::WriteTextFile(
            out.File(kPartFile), SweepPartText(*shard, sweepInputs, range, outcome.points));
        out.WriteSummary({{"complete", true},
                          {"command", "sweep"},
                          {"part", shard->index},
                          {"parts", shard->count},
                          {"fingerprint", SweepFingerprint(sweepInputs)},
                          {"points", {{"first", range.first}, {"last", range.last}}},
                          {"link", name},
                          {"run", run},
                          {"merge", "zenth-link merge --out DIR with the folders of all parts"}});
    } else {
        // The layout is read from the same inputs a part records, so a whole sweep and a merge of
        // its parts lay out results from the same data.
        const SweepLayout layout = SweepLayout::Read(sweepInputs, "sweep");
        WriteSweepResults(out, sweepInputs, layout, outcome.points);
    }

    std::error_code removed;
    // The process leaves the scratch folder before deleting it. Both calls share one error code,
    // so only the removal's outcome decides the throw below.
    std::filesystem::current_path(out.path(), removed);
    std::filesystem::remove_all(settings.workers.scratch, removed);
    if (removed) {
        throw std::runtime_error("cannot remove " + settings.workers.scratch + ": " +
                                 removed.message());
    }
    // Committed after the scratch folder is gone, so the committed folder holds no sweep-work.
    out.Commit();
    if (shard) {
        std::printf("part %s in %s: part.json, summary.json\n", shard->Name().c_str(),
                    out.target().c_str());
    } else {
        PrintSweepResultsPlace(out);
    }
    return 0;
}

// Each part is compared with --out as a file; equivalent sets the error instead of throwing when a
// path does not exist, which this loop ignores and treats as no match.
int MergeCommand(const CommandOptions& options) {
    std::error_code missing;
    for (const std::string& part : options.parts) {
        if (std::filesystem::equivalent(part, options.out, missing)) {
            throw InputError("--out " + options.out, "is one of the parts; give a new folder");
        }
    }
    const std::vector<std::string>& folders = options.parts;
    std::vector<RunInput> parts;
    for (const std::string& part : folders) parts.push_back({"the part", part});
    RefuseInputsInside(options.out, parts);
    // Every part is read and checked before --out is touched.
    const MergedSweep merged = ReadSweepParts(folders);
    // ReadSweepParts has already thrown on an empty folder list, so folders.front() exists here;
    // the label names the first part's record.
    const SweepLayout layout = SweepLayout::Read(merged.inputs, folders.front() + "/" + kPartFile);
    OutputFolder out(options.out);
    std::printf("merge: %s, %zu parts, %zu points\n", layout.link.c_str(), folders.size(),
                merged.points.size());
    // models_stderr.txt is written only when some part had one.
    if (!merged.modelsStderr.empty()) {
        QuorvelZenthSignal::WriteTextFile(out.File("models_stderr.txt"), merged.modelsStderr);
    }
    WriteSweepResults(out, merged.inputs, layout, merged.points);
    out.Commit();
    PrintSweepResultsPlace(out);
    return 0;
}

}  // namespace QuorvelZenthLink
