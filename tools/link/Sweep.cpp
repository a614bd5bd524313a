#include "Sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "InputError.h"
#include "ModelNotices.h"
#include "ModelSession.h"
#include "Progress.h"
#include "PulseResponse.h"
#include "SharedArray.h"
#include "StatisticalEye.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::PulseResponse;

namespace {

using QuorvelZenthSignal::ImpulseMatrix;
using QuorvelZenthHost::ModelSession;

std::string Described(const ParameterValues& values) {
    std::string text;
    for (const auto& value : values)
        text += (text.empty() ? "" : " ") + value.first + "=" + value.second;
    return text.empty() ? "(defaults)" : text;
}

// AMI_Init of `model` on the column, rewritten in place; returns what the
// model said besides its defaults.
std::string Initialise(ModelSource& model, ImpulseMatrix& column, const ParameterValues& values,
                       const SweepSettings& settings) {
    ModelSession session(model.library());
    const long result = session.Init(column, settings.sampleInterval, settings.bitTime,
                                     model.ParameterString(values));
    const InitNotices notices = SplitNotices(session.message());
    const std::string& said = notices.other;
    session.Close();
    if (result != 1) {
        throw std::runtime_error("the " + model.role() + " " + model.name() +
                                 " failed AMI_Init at " + Described(values) + ": " +
                                 (said.empty() ? "(no message)" : said));
    }
    // A point the model ran at its default must not pass for the value swept.
    for (const auto& [name, value] : values) {
        if (std::find(notices.defaulted.begin(), notices.defaulted.end(), name) !=
            notices.defaulted.end()) {
            throw InputError("--grid: the " + model.role() + " " + model.name() +
                             " cannot read " + name + "=" + value + " and would take its default");
        }
    }
    return said;
}

std::size_t Best(const std::vector<SweepPoint>& points) {
    std::size_t best = 0;
    for (std::size_t p = 1; p < points.size(); ++p) {
        const SweepPoint& a = points[p];
        const SweepPoint& b = points[best];
        if (a.height > b.height || (a.height == b.height && a.width > b.width)) best = p;
    }
    return best;
}

}  // namespace

double SweepBytes(const SweepGrid& grid, std::size_t samples) {
    const double transmitterSettings = static_cast<double>(grid.transmitterSettings());
    const double points = static_cast<double>(grid.points());
    return transmitterSettings * (8.0 * static_cast<double>(samples) + 200) +
           points * 2 * sizeof(SweepPoint);
}

SweepOutcome RunSweep(ModelSource& transmitter, ModelSource& receiver, const Channel& channel,
                      const SweepGrid& grid, const SweepSettings& settings) {
    const auto start = std::chrono::steady_clock::now();
    const std::size_t rows = channel.matrix.rows;
    // Column 0 and one crosstalk column per aggressor, each shaped by the
    // transmitter's AMI_Init (our models shape each column on its own, as
    // an aggressor's own transmitter would) and the receiver's.
    const std::size_t columns = channel.matrix.columns;
    const std::size_t cells = rows * columns;
    const std::size_t samplesPerBit =
        static_cast<std::size_t>(settings.bitTime / settings.sampleInterval + 0.5);
    const std::size_t txCount = grid.transmitterSettings();
    const std::size_t rxCount = grid.receiverSettings();
    const std::size_t count = grid.points();

    Progress progress("sweep", txCount + count, "AMI_Init calls");
    SharedArray<double> shaped(txCount * cells);
    SharedArray<SweepPoint> results(count);
    struct Notice {
        char text[200];
    };
    SharedArray<Notice> txNotices(txCount);

    RunInParallel(
        txCount, settings.workers,
        [&](std::size_t t) {
            ImpulseMatrix column = channel.matrix;
            const std::string said =
                Initialise(transmitter, column, grid.Settings(Side::Transmitter, t), settings);
            std::snprintf(txNotices[t].text, sizeof txNotices[t].text, "%s", said.c_str());
            std::copy(column.values.begin(), column.values.end(), shaped.data() + t * cells);
        },
        [&](std::size_t done) { progress.Update(done); });

    RunInParallel(
        count, settings.workers,
        [&](std::size_t p) {
            const std::size_t t = p / rxCount;
            ImpulseMatrix column;
            column.rows = rows;
            column.columns = columns;
            column.values.assign(shaped.data() + t * cells, shaped.data() + (t + 1) * cells);
            const std::string said =
                Initialise(receiver, column, grid.Settings(Side::Receiver, p % rxCount), settings);
            std::string notice = txNotices[t].text;
            if (!said.empty()) notice += (notice.empty() ? "" : " ") + said;
            std::vector<std::vector<double>> crosstalk;
            for (std::size_t a = 1; a < columns; ++a)
                crosstalk.push_back(PulseResponse(column.column(a), rows, samplesPerBit,
                                                  settings.sampleInterval));
            const StatisticalEye eye(
                PulseResponse(column.column(0), rows, samplesPerBit, settings.sampleInterval),
                samplesPerBit, settings.sampleInterval,
                EyeSettings{settings.ber, settings.voltageBins, settings.accuracy,
                            settings.jitterNoise},
                std::move(crosstalk));
            SweepPoint& point = results[p];
            point.height = eye.opening().height;
            point.width = eye.opening().width;
            point.phase = eye.opening().phase;
            point.heightBound = eye.heightErrorBound();
            point.pulsePeak = eye.pulse().empty() ? 0 : eye.pulse()[eye.peak()];
            std::snprintf(point.notice, sizeof point.notice, "%s", notice.c_str());
        },
        [&](std::size_t done) { progress.Update(txCount + done); });
    progress.Finish();

    SweepOutcome outcome;
    outcome.points.assign(results.data(), results.data() + count);
    outcome.best = Best(outcome.points);
    outcome.transmitterInits = txCount;
    outcome.receiverInits = count;
    outcome.seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return outcome;
}

}  // namespace QuorvelZenthLink
