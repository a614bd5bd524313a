/*
 * Sweeps a transmitter and receiver model pair over channels and grid settings, for a range of
 * points. In the statistical flow, a first parallel pass runs the transmitter's AMI_Init once per
 * (channel, transmitter setting) pair. It stores the shaped matrices in one shared array at
 * offsets computed beforehand. A second pass then copies each point's slice, runs the receiver's
 * AMI_Init on it and builds a StatisticalEye. The time-domain flow runs a whole LinkAnalysis per
 * point. The passes exchange data only through fixed-size plain structs in SharedArray, and the
 * second pass reads what the first wrote, so their order is required.
 */
#include "Sweep.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <stdexcept>

#include "InputError.h"
#include "ModelNotices.h"
#include "ModelSession.h"
#include "Progress.h"
#include "PulseResponse.h"
#include "SharedArray.h"
#include "StatisticalEye.h"
#include "Utf8Text.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::PulseResponse;

namespace {

using QuorvelZenthHost::ModelSession;
using QuorvelZenthSignal::ImpulseMatrix;

// Joins the pairs in the order given, for example gain=3 mode=fast; an empty set reads
// "(defaults)".
std::string Described(const ParameterValues& values) {
    std::string text;
    for (const auto& value : values)
        text += (text.empty() ? "" : " ") + value.first + "=" + value.second;
    return text.empty() ? "(defaults)" : text;
}

// A point the model ran at its default must not pass for the value swept.
void CheckSweptValuesTaken(const ModelSource& model, const ParameterValues& values,
                           const InitNotices& notices) {
    // Throws on the first swept name the model reported as defaulted; unswept parameters that were
    // defaulted are not checked.
    for (const auto& [name, value] : values) {
        if (std::find(notices.defaulted.begin(), notices.defaulted.end(), name) !=
            notices.defaulted.end()) {
            throw InputError("--grid: the " + model.role() + " " + model.name() + " cannot read " +
                             name + "=" + value + " and would take its default");
        }
    }
}

// AMI_Init of `model` on the column, rewritten in place; returns what the
// model said besides its defaults.
std::string Initialise(ModelSource& model, ImpulseMatrix& column, const ParameterValues& values,
                       const SweepSettings& settings) {
    // The session's label names the model and the point's settings. Init rewrites `column` in
    // place, and only a result of 1 counts as success.
    ModelSession session(model.library(), model.Who() + " at " + Described(values));
    const long result = session.Init(column, settings.link.sampleInterval, settings.link.bitTime,
                                     model.ParameterString(values));
    // The message is split before Close; `said` refers into the local `notices`, which outlives
    // the session.
    const InitNotices notices = SplitNotices(session.message());
    const std::string& said = notices.other;
    session.Close();
    // Only the non-default part of the message is quoted, and "(no message)" stands in when it is
    // empty.
    if (result != 1) {
        throw std::runtime_error("the " + model.role() + " " + model.name() +
                                 " failed AMI_Init at " + Described(values) + ": " +
                                 (said.empty() ? "(no message)" : said));
    }
    // Runs only after a successful Init, so a failed Init reports the failure rather than a
    // defaulted parameter.
    CheckSweptValuesTaken(model, values, notices);
    return said;
}

// A notice into a fixed field of shared memory: as UTF-8 (a model's bytes
// escaped), cut where no character is cut in two, so that the part files
// and summaries it reaches stay UTF-8.
template <std::size_t N>
void Keep(char (&field)[N], const std::string& notice) {
    // Leaves room for the terminator: with N = 200, at most 199 bytes are copied and then '\0'.
    // Bytes after the terminator keep whatever they held.
    const std::string text = Utf8Prefix(Utf8Text(notice), N - 1);
    std::copy(text.begin(), text.end(), field);
    field[text.size()] = '\0';
}

// ("a", "") gives "a", ("", "b") gives "b", and ("a", "b") gives "a b".
std::string Joined(const std::string& first, const std::string& second) {
    if (first.empty()) return second;
    return second.empty() ? first : first + " " + second;
}

// The time-domain flow of one point, as `link` runs it; returns what the
// models said besides their defaults.
std::string RunWaveform(ModelSource& transmitter, ModelSource& receiver, const Channel& channel,
                        const ParameterValues& txValues, const ParameterValues& rxValues,
                        const SweepSettings& settings, SweepPoint& point) {
    LinkAnalysis link(transmitter, receiver, channel, settings.link, txValues, rxValues);
    // A model's failure, with the point's settings.
    const auto atPoint = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const InputError&) {
            throw;
        } catch (const std::runtime_error& error) {
            throw std::runtime_error(std::string(error.what()) + " (at " + Described(txValues) +
                                     " / " + Described(rxValues) + ")");
        }
    };
    // The defaulted-parameter checks run between the two flows, so a point whose swept value was
    // not taken stops before its waveform runs.
    atPoint([&] { link.RunStatistical(); });
    const InitNotices txSaid = SplitNotices(link.transmitterInit().message);
    const InitNotices rxSaid = SplitNotices(link.receiverInit().message);
    CheckSweptValuesTaken(transmitter, txValues, txSaid);
    CheckSweptValuesTaken(receiver, rxValues, rxSaid);
    atPoint([&] {
        link.RunTimeDomain();
        link.Close();
    });
    const TimeDomainEye* eye = link.timeDomainEye();
    if (eye == nullptr) {
        throw std::runtime_error("time-domain flow skipped: " + link.timeDomainSkipped());
    }
    // Zero decided bits would leave the time-domain eye meaningless, so the error reports the
    // settings and the channel's sample count.
    if (eye->decidedBits() == 0) throw TooFewBits(settings.link, channel.matrix.rows);
    const EyeOpening opening = eye->Opening();
    point.waveHeight = opening.height;
    point.waveWidth = opening.width;
    point.wavePhase = opening.phase;
    point.observedBits = eye->decidedBits();
    return Joined(txSaid.other, rxSaid.other);
}

// The (channel, transmitter setting) pairs whose shaped impulses the
// statistical flow keeps for `range`: pair k is point / receiverSettings(),
// that is channel k / transmitterSettings() at setting k % transmitterSettings().
PointRange TransmitterPairs(const SweepGrid& grid, const PointRange& range, SweepFlow flow) {
    const std::size_t rxCount = grid.receiverSettings();
    if (!HasStatistical(flow) || range.last == range.first) return {0, 0};
    return {range.first / rxCount, (range.last - 1) / rxCount + 1};
}

}  // namespace

// Matches against SweepFlowName, so each flow's spelling is kept in one place.
SweepFlow ParseSweepFlow(const std::string& text) {
    for (SweepFlow flow : {SweepFlow::Statistical, SweepFlow::Time, SweepFlow::Both}) {
        if (text == SweepFlowName(flow)) return flow;
    }
    throw InputError("--flow '" + text + "': give statistical, time or both");
}

const char* SweepFlowName(SweepFlow flow) {
    switch (flow) {
        case SweepFlow::Statistical:
            return "statistical";
        case SweepFlow::Time:
            return "time";
        case SweepFlow::Both:
            return "both";
    }
    // Reached only by a value outside the enum.
    return "statistical";
}

// An upper estimate: per pair, 8 bytes per sample for the shaped doubles plus the 200-byte notice;
// per point, two SweepPoints, one in the shared results and one in the outcome. Example: 3 pairs
// of 1000 samples use 24600 bytes before the points.
double SweepBytes(const SweepGrid& grid, const PointRange& range, SweepFlow flow,
                  std::size_t samples) {
    const PointRange pairs = TransmitterPairs(grid, range, flow);
    return static_cast<double>(pairs.last - pairs.first) *
               (8.0 * static_cast<double>(samples) + 200) +
           static_cast<double>(range.last - range.first) * 2 * sizeof(SweepPoint);
}

SweepOutcome RunSweep(ModelSource& transmitter, ModelSource& receiver,
                      const std::vector<SweepChannel>& channels, const SweepGrid& grid,
                      const PointRange& range, const SweepSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t samplesPerBit = settings.link.SamplesPerBit();
    const double dt = settings.link.sampleInterval;
    EyeSettings eyeSettings = settings.link.Eye();
    eyeSettings.voltageBins = settings.voltageBins;
    const std::size_t txCount = grid.transmitterSettings();
    const std::size_t rxCount = grid.receiverSettings();
    const std::size_t gridPoints = grid.points();
    const std::size_t count = range.last - range.first;
    const bool statistical = HasStatistical(settings.flow);

    const PointRange pairRange = TransmitterPairs(grid, range, settings.flow);
    const std::size_t firstPair = pairRange.first;
    const std::size_t pairs = pairRange.last - pairRange.first;
    // Prefix sums give pair k the slice [offsets[k], offsets[k + 1]). Example: pairs on channels
    // of 3000 and 5000 values give {0, 3000, 8000}.
    std::vector<std::size_t> offsets(pairs + 1, 0);
    for (std::size_t k = 0; k < pairs; ++k) {
        offsets[k + 1] =
            offsets[k] + channels[(firstPair + k) / txCount].channel.matrix.values.size();
    }

    // The total covers both passes; the second pass reports pairs + done so the count carries on
    // from the first.
    Progress progress("sweep", pairs + count, statistical ? "AMI_Init calls" : "points");
    SharedArray<double> shaped(offsets[pairs]);
    SharedArray<SweepPoint> results(count);
    // A fixed char array keeps the notice plain data that can sit in shared memory.
    struct Notice {
        char text[200];
    };
    SharedArray<Notice> txNotices(pairs);

    RunInParallel(
        pairs, settings.workers,
        [&](std::size_t k) {
            const std::size_t pair = firstPair + k;
            // Column 0 and one crosstalk column per aggressor, each shaped
            // by the transmitter's AMI_Init (our models shape each column on
            // its own, as an aggressor's own transmitter would) and the
            // receiver's.
            ImpulseMatrix column = channels[pair / txCount].channel.matrix;
            const std::string said = Initialise(
                transmitter, column, grid.Settings(Side::Transmitter, pair % txCount), settings);
            Keep(txNotices[k].text, said);
            std::copy(column.values.begin(), column.values.end(), shaped.data() + offsets[k]);
        },
        [&](std::size_t done) { progress.Update(done); });

    RunInParallel(
        count, settings.workers,
        [&](std::size_t i) {
            // `g` is the grid point within the channel; the receiver setting is g % rxCount and
            // the transmitter setting g / rxCount.
            const std::size_t p = range.first + i;
            const std::size_t g = p % gridPoints;
            const Channel& channel = channels[p / gridPoints].channel;
            const ParameterValues rxValues = grid.Settings(Side::Receiver, g % rxCount);
            SweepPoint& point = results[i];
            std::string notice;
            if (statistical) {
                // `k` is this point's pair, relative to the first one computed. Example: p = 9,
                // rxCount = 4, firstPair = 1 gives k = 1.
                const std::size_t k = p / rxCount - firstPair;
                ImpulseMatrix column;
                column.rows = channel.matrix.rows;
                column.columns = channel.matrix.columns;
                // A private copy of the slice, so this receiver Init cannot disturb other points
                // that share the pair.
                column.values.assign(shaped.data() + offsets[k], shaped.data() + offsets[k + 1]);
                notice =
                    Joined(txNotices[k].text, Initialise(receiver, column, rxValues, settings));
                std::vector<std::vector<double>> crosstalk;
                // Column 0 is the through path; each later column becomes one aggressor's pulse
                // response.
                for (std::size_t a = 1; a < column.columns; ++a)
                    crosstalk.push_back(
                        PulseResponse(column.column(a), column.rows, samplesPerBit, dt));
                const StatisticalEye eye(
                    PulseResponse(column.column(0), column.rows, samplesPerBit, dt), samplesPerBit,
                    dt, eyeSettings, std::move(crosstalk));
                point.height = eye.opening().height;
                point.width = eye.opening().width;
                point.phase = eye.opening().phase;
                point.heightBound = eye.heightErrorBound();
                // An empty pulse gives a peak of 0 rather than reading past the vector.
                point.pulsePeak = eye.pulse().empty() ? 0 : eye.pulse()[eye.peak()];
            }
            if (HasTime(settings.flow)) {
                const std::string said = RunWaveform(transmitter, receiver, channel,
                                                     grid.Settings(Side::Transmitter, g / rxCount),
                                                     rxValues, settings, point);
                // With both flows, the statistical notice is kept and the waveform's is dropped.
                if (!statistical) notice = said;
            }
            // A number that is not finite (of models' outputs too large to
            // add up) must never reach a table, a picture or a summary.
            for (double value : {point.height, point.width, point.phase, point.heightBound,
                                 point.pulsePeak, point.waveHeight, point.waveWidth,
                                 point.wavePhase}) {
                if (!std::isfinite(value)) {
                    throw std::runtime_error(
                        "the eye at " + Described(grid.Settings(Side::Transmitter, g / rxCount)) +
                        " / " + Described(rxValues) +
                        " came out undefined (not a finite number); no results written");
                }
            }
            // Written last, so a point that threw never gets its notice stored.
            Keep(point.notice, notice);
        },
        [&](std::size_t done) { progress.Update(pairs + done); });
    progress.Finish();

    SweepOutcome outcome;
    outcome.points.assign(results.data(), results.data() + count);
    // Example: both flows, 3 pairs and 12 points give 15 transmitter and 24 receiver AMI_Init
    // calls.
    const std::size_t waveformRuns = HasTime(settings.flow) ? count : 0;
    outcome.transmitterInits = pairs + waveformRuns;
    outcome.receiverInits = (statistical ? count : 0) + waveformRuns;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

}  // namespace QuorvelZenthLink
