/*
 * Checks and prepares what the link and sweep commands need before running. Options whose combined
 * size would exceed the samples-per-bit, waveform or memory limits are refused, and inputs that
 * lie inside the output folder are refused too. Paths are made absolute, the output folder is
 * created before the channel loads, and names and messages are built for reports. PrepareLink
 * fixes that order: size checks, the input check, then the folder, the channel and the models.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "Commands.h"
#include "InputError.h"
#include "KitError.h"
#include "KitModel.h"
#include "ModelNotices.h"
#include "OptionLimits.h"
#include "SweepChannels.h"

namespace QuorvelZenthLink {

namespace {

std::string Megabytes(double bytes) {
    // Truncated after adding one, so 3.5 MiB shows as 4 and exactly 2 MiB as 3.
    return std::to_string(static_cast<long long>(bytes / 1048576 + 1));
}

std::string Shown(double value) {
    char text[32];
    // %g gives six significant digits, for example 1.25e-10.
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

}  // namespace

void CheckMemory(double bytes, const std::string& what) {
    const double budget = static_cast<double>(MemoryBudget());
    if (bytes > budget) {
        throw InputError(what + " needs about " + Megabytes(bytes) + " MB, more than the " +
                         Megabytes(budget) +
                         " MB this run may take (half of what the memory and the limits it "
                         "runs under leave)");
    }
}

void CheckSizes(const CommandOptions& options) {
    const LinkSettings& link = options.link;
    const double ratio = link.bitTime / link.sampleInterval;
    // The negated form also refuses NaN, for example from an interval of 0 with a bit time of 0.
    if (!(ratio >= 1 && ratio < Limits::largestSamplesPerBit + 0.5)) {
        throw InputError("--bit-time " + Shown(link.bitTime) + " and --sample-interval " +
                         Shown(link.sampleInterval) + ": a bit must hold from 1 to " +
                         std::to_string(Limits::largestSamplesPerBit) + " samples");
    }
    const std::size_t samplesPerBit = link.SamplesPerBit();
    // The models filter at the interval given, whatever the bit; the
    // stimulus, pulse and eyes here count whole samples per bit.
    const double whole = static_cast<double>(samplesPerBit);
    // With the defaults, 1.25e-10 / 1.953125e-12 is exactly 64. A bit time of 1e-10 gives 51.2; if
    // SamplesPerBit gives 51, it is refused and --sample-interval 1.96078431e-12 is suggested.
    if (std::fabs(ratio - whole) > Limits::wholeBitTolerance * whole) {
        char suggestion[32];
        std::snprintf(suggestion, sizeof suggestion, "%.9g", link.bitTime / whole);
        throw InputError("--bit-time " + Shown(link.bitTime) + " and --sample-interval " +
                         Shown(link.sampleInterval) + ": a bit of " + Shown(ratio) +
                         " samples; the stimulus and the eyes need a whole number of samples "
                         "per bit, for instance --sample-interval " + suggestion + " (" +
                         std::to_string(samplesPerBit) + " per bit)");
    }
    const ChannelOptions& channel = options.channel;
    if (channel.file.empty()) {
        if (channel.rows < samplesPerBit) {
            throw InputError("--rows " + std::to_string(channel.rows) +
                             ": the example channel must span at least one bit (" +
                             std::to_string(samplesPerBit) + " samples)");
        }
        // The channel, the matrix the models shape and the pulse responses.
        CheckMemory(4.0 * 8 * static_cast<double>(channel.rows) *
                        static_cast<double>(channel.aggressors + 1),
                    "--rows " + std::to_string(channel.rows) + " with --aggressors " +
                        std::to_string(channel.aggressors));
    }
    const double waveSamples = static_cast<double>(link.bits) * static_cast<double>(samplesPerBit);
    // Compared as doubles, so a large --bits cannot overflow the product.
    if (waveSamples > static_cast<double>(Limits::largestWaveSamples)) {
        throw InputError("--bits " + std::to_string(link.bits) +
                         ": the waveform may hold at most " +
                         std::to_string(Limits::largestWaveSamples) + " samples, " +
                         std::to_string(Limits::largestWaveSamples / samplesPerBit) +
                         " bits of " + std::to_string(samplesPerBit) + " samples");
    }
    // `run` keeps the whole waveform, and the models' blocks are copied.
    CheckMemory(8.0 * (2 * waveSamples + 2 * static_cast<double>(link.block)),
                "--bits " + std::to_string(link.bits) + " with --block " +
                    std::to_string(link.block));
}

std::string AbsolutePath(const std::string& path) {
    // An empty path stays empty, so "no file given" keeps its meaning.
    return path.empty() ? path : std::filesystem::absolute(path).lexically_normal().string();
}

ModelOptions WithAbsolutePaths(ModelOptions options) {
    options.library = AbsolutePath(options.library);
    options.ibs = AbsolutePath(options.ibs);
    return options;
}

ChannelOptions ChannelFor(const CommandOptions& options) {
    ChannelOptions channel = options.channel;
    channel.file = AbsolutePath(channel.file);
    channel.sampleInterval = options.link.sampleInterval;
    channel.bitTime = options.link.bitTime;
    return channel;
}

std::vector<RunInput> ModelInputs(const ModelOptions& model, const std::string& prefix) {
    std::vector<RunInput> inputs = {{"--" + prefix, model.library},
                                    {"--" + prefix + "-ibs", model.ibs}};
    if (model.ibs.empty()) return inputs;
    try {
        const QuorvelZenthHost::KitModel kit = QuorvelZenthHost::KitModel::Find(model.ibs, model.model);
        inputs.push_back({"the library of --" + prefix + "-ibs", kit.libraryPath()});
        inputs.push_back({"the .ami file of --" + prefix + "-ibs", kit.ami().path()});
    } catch (const QuorvelZenthHost::KitError&) {
        // A kit that cannot be read is refused, with its reason, when the model is opened.
    }
    return inputs;
}

void RefuseInputsInOut(const CommandOptions& options) {
    std::vector<RunInput> inputs = ModelInputs(options.transmitter, "tx");
    for (RunInput& input : ModelInputs(options.receiver, "rx")) inputs.push_back(std::move(input));
    inputs.push_back({"--channel", options.channel.file});
    inputs.push_back({"--channel-list", options.channelList});
    // The sweep's channel files, from --channel and --channel-list, are checked alongside the
    // single --channel.
    for (const NamedChannelFile& channel : SweepChannelFiles(options.channels, options.channelList)) {
        inputs.push_back({"--channel", channel.path});
    }
    RefuseInputsInside(options.out, inputs);
}

std::unique_ptr<LinkInputs> PrepareLink(const CommandOptions& options) {
    CheckSizes(options);
    // Runs before LinkInputs creates the output folder, so an input inside --out is refused before
    // anything there is touched.
    RefuseInputsInOut(options);
    auto inputs = std::make_unique<LinkInputs>(options.out);
    inputs->channel = LoadChannel(ChannelFor(options));
    inputs->transmitter = WithAbsolutePaths(options.transmitter);
    inputs->receiver = WithAbsolutePaths(options.receiver);
    return inputs;
}

std::string LinkName(const ModelSource& transmitter, const ChannelInfo& channel,
                     const ModelSource& receiver) {
    // The channel is named by its file name alone, without its folder.
    const std::string middle = channel.kind == "example"
                                   ? "example channel"
                                   : std::filesystem::path(channel.file).filename().string();
    return transmitter.name() + " -> " + middle + " -> " + receiver.name();
}

std::string DescribeInit(const std::string& parameters, long result, const std::string& message) {
    const InitNotices notices = SplitNotices(message);
    std::string text = parameters + ", AMI_Init " + std::to_string(result);
    if (!notices.defaulted.empty()) {
        // Filled only when SplitNotices finds parameters that took their defaults; other notices
        // go on their own line below.
        text += "; defaults for " + JoinedNames(notices.defaulted);
    }
    if (!notices.other.empty()) text += "\n    notice: " + notices.other;
    return text;
}

}  // namespace QuorvelZenthLink
