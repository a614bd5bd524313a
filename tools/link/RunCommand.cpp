// `zenth-link run`: one library driven the way a simulator drives it, as
// ami_host does: AMI_Init on the channel, a PRBS waveform through the
// channel and AMI_GetWave (when exported), AMI_Close.
#include <algorithm>
#include <cstdio>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "Commands.h"
#include "Gnuplot.h"
#include "ImpulseMatrix.h"
#include "ModelNotices.h"
#include "ModelSession.h"
#include "ModelStderr.h"
#include "OutputFile.h"
#include "OutputFolder.h"
#include "Prbs.h"
#include "Progress.h"
#include "StreamingConvolver.h"
#include "SummaryJson.h"
#include "WorkingDirectory.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::StreamingConvolver;

using QuorvelZenthSignal::Prbs;

namespace {

using QuorvelZenthSignal::ImpulseMatrix;

// An empty path means the option was not given, so nothing is written.
void Dump(const std::string& path, const std::vector<double>& values) {
    if (!path.empty()) QuorvelZenthSignal::WriteNumbers(path, values);
}

// Only column 0 is summarised, as peak, peak position and area; the row and column counts cover
// the whole matrix.
void PrintImpulse(const char* label, const ImpulseMatrix& matrix, double dt) {
    const QuorvelZenthSignal::ColumnSummary summary =
        QuorvelZenthSignal::Summarize(matrix.column(0), matrix.rows, dt);
    std::printf("%s: rows %zu, columns %zu; column 0 peak %g at sample %zu, area %g\n", label,
                matrix.rows, matrix.columns, summary.peak, summary.peakIndex, summary.area);
}

// Holds each PRBS bit at +0.5 or −0.5 for samplesPerBit samples, so 1000 bits at 32 samples per
// bit give 32,000 samples. It then passes the waveform through the channel's column 0 in place and
// returns the channel's output.
std::vector<double> ReceivedPrbs(const CommandOptions& options, const ImpulseMatrix& channel) {
    const std::size_t spb = options.link.SamplesPerBit();
    Prbs prbs(options.link.prbs);
    std::vector<double> wave;
    // The final length, bits × samplesPerBit, is known in advance, so the inserts below never
    // reallocate.
    wave.reserve(options.link.bits * spb);
    for (std::size_t b = 0; b < options.link.bits; ++b) {
        wave.insert(wave.end(), spb, prbs.Next() ? 0.5 : -0.5);
    }
    StreamingConvolver through(channel.column(0), channel.rows, options.link.sampleInterval,
                               options.link.block);
    for (std::size_t first = 0; first < wave.size(); first += options.link.block) {
        // The last block is whatever is left: 32,000 samples in blocks of 10,000 give three full
        // blocks and one of 2,000.
        through.Process(wave.data() + first, std::min(options.link.block, wave.size() - first));
    }
    return wave;
}

// AMI_GetWave block by block, with progress; 1 when every call returned 1.
long GetWaveInBlocks(QuorvelZenthHost::ModelSession& session, std::vector<double>& wave,
                     std::size_t block) {
    Progress progress("AMI_GetWave", wave.size(), "samples");
    long result = 1;
    std::vector<double> part;
    for (std::size_t first = 0; first < wave.size(); first += block) {
        part.assign(
            wave.begin() + static_cast<std::ptrdiff_t>(first),
            wave.begin() + static_cast<std::ptrdiff_t>(std::min(first + block, wave.size())));
        // One failed call makes the result 0, but the remaining blocks are still sent, so the
        // waveform is complete.
        if (session.GetWave(part, part.size()) != 1) result = 0;
        std::copy(part.begin(), part.end(), wave.begin() + static_cast<std::ptrdiff_t>(first));
        progress.Update(first + part.size());
    }
    return result;
}

}  // namespace

int RunCommand(const CommandOptions& options) {
    CheckSizes(options);
    if (!options.dumpWave.empty()) {
        // Its text is made whole before it is written: about 25 bytes a sample.
        CheckMemory(25.0 * static_cast<double>(options.link.bits * options.link.SamplesPerBit()),
                    "--dump-wave with --bits " + std::to_string(options.link.bits));
    }
    const double dt = options.link.sampleInterval;
    const Channel channel = LoadChannel(ChannelFor(options));
    // Relative paths mean what they meant where the command was given.
    const ModelOptions modelOptions = WithAbsolutePaths(options.model);
    const std::string dumpImpulse = AbsolutePath(options.dumpImpulse);
    const std::string dumpWave = AbsolutePath(options.dumpWave);
    // The model writes its debug log into --out, or into a folder that is
    // removed at the end.
    std::optional<OutputFolder> out;
    std::optional<TemporaryFolder> scratch;
    if (options.out.empty()) {
        scratch.emplace();
    } else {
        out.emplace(options.out);
    }
    const std::string logs = out ? out->path() : scratch->path();
    const WorkingDirectory inLogs(logs);
    // What the library writes on standard error is shown with the rest of
    // its report, on standard output, so that standard error holds only
    // the tool's one line about a failure.
    ModelStderr modelSays(logs + "/models_stderr.txt", out.has_value());
    auto model = ModelSource::Open(modelOptions, "model", dt, options.link.bitTime);
    std::printf("library: %s\nmodel: %s\n", model->identity().path.c_str(), model->name().c_str());
    ImpulseMatrix matrix = channel.matrix;
    PrintImpulse("impulse in", matrix, dt);

    // The requirement is checked before AMI_Init runs.
    if (!options.dumpImpulse.empty()) model->RequireImpulse("--dump-impulse");

    QuorvelZenthHost::ModelSession session(model->library(), model->Who());
    const std::string parameters = model->ParameterString();
    const long init = session.Init(matrix, dt, options.link.bitTime, parameters);
    std::printf("parameters: %s\nAMI_Init: result %ld\n", parameters.c_str(), init);
    std::printf("message: %s\n", session.message().empty() ? "(none)" : session.message().c_str());
    // matrix holds what AMI_Init left in it, so "impulse out" is printed only for a model that
    // returns an impulse.
    if (model->returnsImpulse()) {
        PrintImpulse("impulse out", matrix, dt);
        Dump(dumpImpulse, matrix.values);
    } else {
        std::printf("impulse out: none (%s)\n", model->whyNoImpulse().c_str());
    }

    nlohmann::json getWave = {{"exported", model->library().hasGetWave()}};
    // Starts at 1, so a library that does not export AMI_GetWave, or a model whose AMI_GetWave is
    // not called, does not fail the run.
    long wave = 1;
    if (!model->library().hasGetWave()) {
        std::printf("AMI_GetWave: not exported\n");
    } else if (!model->callsGetWave()) {
        std::printf("AMI_GetWave: not called (%s)\n", model->whyNoGetWave().c_str());
    } else {
        // Built from the channel as loaded, not from the impulse AMI_Init may have returned.
        std::vector<double> samples = ReceivedPrbs(options, channel.matrix);
        wave = GetWaveInBlocks(session, samples, options.link.block);
        const auto [low, high] = std::minmax_element(samples.begin(), samples.end());
        std::printf(
            "AMI_GetWave: result %ld over %zu samples (PRBS-%d) in blocks of %zu; "
            "output min %g max %g\n",
            wave, samples.size(), options.link.prbs, options.link.block,
            samples.empty() ? 0.0 : *low, samples.empty() ? 0.0 : *high);
        Dump(dumpWave, samples);
        getWave["result"] = wave;
        getWave["samples"] = samples.size();
    }
    // AMI_Close is called even when AMI_Init or AMI_GetWave failed.
    const long close = session.Close();
    std::printf("AMI_Close: result %ld\n", close);
    // The library's standard error is released only after AMI_Close, so it includes anything
    // written while closing.
    const std::string said = modelSays.Release();
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        std::printf("library's standard error: %s\n", line.c_str());
    }
    if (init != 1) {
        // The notices of parameters at their defaults would bury the reason.
        const std::string reason = SplitNotices(session.message()).other;
        // Standard output is flushed first so the report above comes before the failure line when
        // both streams share one terminal.
        std::fflush(stdout);
        std::fprintf(stderr, "zenth-link: the model %s (%s) failed AMI_Init: %s\n",
                     model->name().c_str(), model->identity().path.c_str(),
                     reason.empty() ? "(no message)" : reason.c_str());
    }
    // Success needs all three calls to return 1; a skipped AMI_GetWave keeps wave at 1.
    const bool succeeded = init == 1 && wave == 1 && close == 1;
    // Without --out there is nowhere to keep a summary, so only the note about the temporary
    // folder is printed.
    if (!out) {
        std::printf(
            "the model ran in a temporary folder, now removed: give --out DIR to keep its "
            "debug log\n");
    } else if (succeeded) {
        nlohmann::json summary = {{"complete", true}, {"command", "run"}, {"tool", ToolJson()}};
        summary["settings"] = {{"sample_interval_s", dt},
                               {"bit_time_s", options.link.bitTime},
                               {"prbs", options.link.prbs},
                               {"bits", options.link.bits},
                               {"block_samples", options.link.block}};
        summary["channel"] = ChannelJson(channel.info, channel);
        nlohmann::json entry = ModelJson(*model);
        entry["parameters"] = parameters;
        entry["ami_init"] = {{"result", init}, {"message", session.message()}};
        entry["ami_getwave"] = getWave;
        entry["ami_close"] = {{"result", close}};
        summary["model"] = entry;
        // summary.json is written only after all three calls succeeded, and before Commit.
        out->WriteSummary(summary);
        out->Commit();
        std::printf("results in %s: the model's debug log, summary.json\n", out->target().c_str());
    }
    return succeeded ? 0 : 1;
}

}  // namespace QuorvelZenthLink
