/*
 * Runs a link of transmitter model, channel and receiver model in two flows. RunStatistical calls
 * AMI_Init in a fixed order: the unit-impulse sessions, the aggressors' transmitters, the scaled
 * probes, then the victim's transmitter and receiver. It keeps the shaped impulse matrix in
 * linkMatrix and builds the statistical eyes from its pulse responses. RunTimeDomain then drives
 * the victim's sessions, which stay open after Init, and one session per aggressor through
 * AMI_GetWave, block by block, with a jittered PRBS stimulus. When consistency is measured, it
 * also compares each output with the linear prediction from AMI_Init. RunTimeDomain relies on
 * statistical, linkMatrix and aggressorSessions from RunStatistical; Close ends the victim's two
 * sessions.
 */
#include "LinkAnalysis.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "FlowConsistency.h"
#include "JitteredStimulus.h"
#include "ModelNotices.h"
#include "Prbs.h"
#include "Progress.h"
#include "PulseResponse.h"
#include "StreamingConvolver.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::StreamingConvolver;

using QuorvelZenthSignal::Prbs;
using QuorvelZenthSignal::PulseResponse;

using QuorvelZenthHost::ModelSession;
using QuorvelZenthSignal::ImpulseMatrix;

InputError TooFewBits(const LinkSettings& settings, std::size_t impulseRows) {
    return InputError("--bits " + std::to_string(settings.bits) +
                      ": no bit observed after the link settles; this link needs more than " +
                      std::to_string(settings.SettleBits(impulseRows) + 1) + " bits");
}

void CheckBitsCoverLink(const LinkSettings& settings, std::size_t impulseRows) {
    // E.g. with SettleBits of 40, the run needs at least 42 bits.
    if (settings.bits <= settings.SettleBits(impulseRows) + 1)
        throw TooFewBits(settings, impulseRows);
}

std::uint64_t AggressorStart(std::size_t aggressor, std::size_t aggressors) {
    const std::uint64_t period = (std::uint64_t{1} << aggressorPrbs) - 1;
    // Spreads the aggressors evenly over the PRBS period; with a period of 127 and two aggressors,
    // the step is 127/3 = 42, so aggressors 1 and 2 start 42 and 84 bits in.
    return aggressor * (period / (aggressors + 1));
}

LinkAnalysis::LinkAnalysis(ModelSource& transmitter, ModelSource& receiver, const Channel& link,
                           const LinkSettings& linkSettings, const ParameterValues& txSettings,
                           const ParameterValues& rxSettings)
    : tx(transmitter),
      rx(receiver),
      channel(link),
      settings(linkSettings),
      txOverrides(txSettings),
      rxOverrides(rxSettings),
      txSession(transmitter.library(), transmitter.Who()),
      rxSession(receiver.library(), receiver.Who()),
      txConsistency(std::numeric_limits<double>::quiet_NaN()),
      rxConsistency(txConsistency),
      wholeConsistency(txConsistency) {}

std::vector<double> LinkAnalysis::UnitResponse(ModelSource& model,
                                               const ParameterValues& overrides) {
    ImpulseMatrix unit;
    unit.rows = channel.matrix.rows;
    unit.columns = 1;
    unit.values.assign(unit.rows, 0.0);
    // A unit impulse of area 1 (height 1/dt over one sample) in a single column; Init shapes it in
    // place, and the result is kept only when Init returns 1, otherwise it is empty.
    if (unit.rows > 0) unit.values[0] = 1 / settings.sampleInterval;
    ModelSession session(model.library(), model.Who());
    const long result = session.Init(unit, settings.sampleInterval, settings.bitTime,
                                     model.ParameterString(overrides));
    // Closed at once: only this session's Init output is wanted.
    session.Close();
    return result == 1 ? unit.values : std::vector<double>();
}

void LinkAnalysis::Init(ModelSession& session, ModelSource& model, const ParameterValues& overrides,
                        ModelInit& record, ImpulseMatrix& matrix, const std::string& whose) {
    record.parameters = model.ParameterString(overrides);
    record.result =
        session.Init(matrix, settings.sampleInterval, settings.bitTime, record.parameters);
    record.message = session.message();
    // A failed Init throws, naming the model and its library path, so the run stops before any eye
    // is built.
    if (record.result != 1) {
        // The notices of parameters at their defaults would bury the reason.
        const std::string reason = SplitNotices(record.message).other;
        throw std::runtime_error(
            "the " + model.role() + " " + model.name() + whose + " (" + model.identity().path +
            ") failed AMI_Init: " + (reason.empty() ? "(no message)" : reason));
    }
}

namespace {

// Far below any limiter's knee, far above the numbers' resolution.
constexpr double probeScale = 1e-6;

// The least-squares ratio of column `c` of `shaped` to the same column of
// `probe`: how much more the shaping compressed it than the linear one.
double Compression(const ImpulseMatrix& shaped, const std::vector<double>& probe, std::size_t c) {
    // The least-squares slope sum(shaped·linear)/sum(linear²); a column of zeros gives 0/0, which
    // is NaN and is rejected by the weight check in RunStatistical.
    double cross = 0, squares = 0;
    for (std::size_t n = 0; n < shaped.rows; ++n) {
        const double linear = probe[c * shaped.rows + n];
        cross += shaped.column(c)[n] * linear;
        squares += linear * linear;
    }
    return cross / squares;
}

ImpulseMatrix Columns(const ImpulseMatrix& from, const std::vector<std::size_t>& columns) {
    ImpulseMatrix matrix;
    matrix.rows = from.rows;
    matrix.columns = columns.size();
    for (std::size_t c : columns)
        matrix.values.insert(matrix.values.end(), from.column(c), from.column(c) + from.rows);
    return matrix;
}

}  // namespace

std::vector<double> LinkAnalysis::Probe(ModelSource& model, const ParameterValues& overrides,
                                        const ImpulseMatrix& matrix) {
    ImpulseMatrix small = matrix;
    // Scaled down so that Init works in its linear range, then scaled back, so the probe can be
    // compared with the full-size output.
    for (double& value : small.values) value *= probeScale;
    ModelSession session(model.library());
    const long result = session.Init(small, settings.sampleInterval, settings.bitTime,
                                     model.ParameterString(overrides));
    if (result != 1) return {};
    for (double& value : small.values) value /= probeScale;
    return small.values;
}

void LinkAnalysis::RunStatistical() {
    const std::size_t spb = settings.SamplesPerBit();
    const double dt = settings.sampleInterval;
    const ImpulseMatrix& source = channel.matrix;
    // The pulse of the bare channel, before either model shapes it.
    channelOnlyPulse = PulseResponse(source.column(0), source.rows, spb, dt);

    // Each model's response to a unit impulse, for its own linear-mode
    // prediction, and every aggressor's own transmitter first, so that the
    // victim's models' debug logs are the ones left.
    std::vector<double> txUnit, rxUnit;
    if (settings.measureConsistency) {
        txUnit = UnitResponse(tx, txOverrides);
        rxUnit = UnitResponse(rx, rxOverrides);
    }
    ImpulseMatrix shaped = source;
    std::vector<std::size_t> victimSide{0};
    // Each aggressor gets its own transmitter session, which stays open for the time-domain flow,
    // with Init run on its column alone.
    for (std::size_t a = 1; a < source.columns; ++a) {
        aggressorSessions.push_back(std::make_unique<ModelSession>(
            tx.library(), tx.Who() + " of aggressor " + std::to_string(a)));
        ImpulseMatrix own = Columns(source, {a});
        ModelInit record;
        Init(*aggressorSessions.back(), tx, txOverrides, record, own, " of aggressor " + std::to_string(a));
        // A far-end aggressor's column goes through the victim transmitter's Init together with
        // the victim's; a near-end one keeps what its own transmitter's Init made of it.
        if (channel.info.crosstalk[a - 1].farEnd)
            victimSide.push_back(a);
        else
            std::copy(own.values.begin(), own.values.end(), shaped.values.begin() +
                                                                 static_cast<long>(a * source.rows));
    }
    // The probes run before the victim's instances, whose debug logs stay.
    const bool weigh = settings.weighCrosstalk && source.columns > 1;
    const std::vector<double> txProbe =
        weigh ? Probe(tx, txOverrides, source) : std::vector<double>{};
    ImpulseMatrix matrix = Columns(source, victimSide);
    Init(txSession, tx, txOverrides, txInit, matrix);
    // The victim's impulse after the transmitter alone, before the receiver reshapes it.
    txImpulse.assign(matrix.column(0), matrix.column(0) + matrix.rows);
    // The victim's column is matrix column 0, followed by the far-end columns; each is copied back
    // to its place in shaped.
    for (std::size_t i = 0; i < victimSide.size(); ++i)
        std::copy(matrix.column(i), matrix.column(i) + matrix.rows,
                  shaped.values.begin() + static_cast<long>(victimSide[i] * source.rows));

    const std::vector<double> rxProbe =
        weigh ? Probe(rx, rxOverrides, shaped) : std::vector<double>{};
    // Kept before the receiver's Init changes shaped in place, because the transmitter stage's
    // compression is measured on it.
    const ImpulseMatrix txShaped = shaped;
    Init(rxSession, rx, rxOverrides, rxInit, shaped);
    linkMatrix = shaped;
    if (settings.measureConsistency) {
        const std::vector<double> through(source.column(0), source.column(0) + source.rows);
        const std::vector<double> received(shaped.column(0), shaped.column(0) + shaped.rows);
        txLinear = LinearResponseFor(txUnit, through, txImpulse, dt);
        rxLinear = LinearResponseFor(rxUnit, txImpulse, received, dt);
    }
    std::vector<std::vector<double>> crosstalk;
    for (std::size_t a = 1; a < shaped.columns; ++a)
        crosstalk.push_back(PulseResponse(shaped.column(a), shaped.rows, spb, dt));
    std::vector<double> pulse = PulseResponse(shaped.column(0), shaped.rows, spb, dt);
    // The quiet eye, with no crosstalk, is built only when there is crosstalk to compare it with.
    if (!crosstalk.empty())
        quiet = std::make_unique<StatisticalEye>(pulse, spb, dt, settings.Eye());
    if (!txProbe.empty() && !rxProbe.empty()) {
        const auto compression = [&](std::size_t c) {
            return Compression(txShaped, txProbe, c) * Compression(shaped, rxProbe, c);
        };
        std::vector<std::vector<double>> weighted = crosstalk;
        for (std::size_t a = 1; a < shaped.columns; ++a) {
            // E.g. a victim compressed to 0.5 and an aggressor to 1.0 give a weight of 2, so that
            // aggressor's crosstalk pulse is halved in the weighted eye.
            weights.push_back(compression(a) / compression(0));
            for (double& value : weighted[a - 1]) value /= weights.back();
        }
        // A column of zeros has no compression to tell.
        if (std::all_of(weights.begin(), weights.end(),
                        [](double w) { return std::isfinite(w) && w > 0; })) {
            limiterWeighted = std::make_unique<StatisticalEye>(pulse, spb, dt, settings.Eye(),
                                                               std::move(weighted));
        } else {
            weights.clear();
        }
    }
    // pulse is moved last, after both other eyes have copied it.
    statistical = std::make_unique<StatisticalEye>(std::move(pulse), spb, dt, settings.Eye(),
                                                   std::move(crosstalk));
}

void LinkAnalysis::RunTimeDomain() {
    for (ModelSource* model : {&tx, &rx}) {
        // If either model lacks GetWave, the whole flow is skipped and the reason is recorded.
        if (!model->callsGetWave()) {
            skipped = model->whyNoGetWave();
            return;
        }
    }
    const std::size_t spb = settings.SamplesPerBit();
    // Needs the eye from RunStatistical, for its reach and its peak.
    const StatisticalEye& eye = *statistical;
    // The picture spans the largest swing the statistical flow allows, and
    // a quarter more for what the waveform path does differently.
    const double swing = eye.reach();
    const std::size_t settle = settings.SettleBits(linkMatrix.rows);
    timeDomain = std::make_unique<TimeDomainEye>(spb, settings.sampleInterval, eye.peak(), settle,
                                                 std::max(1.25 * swing, 1e-3), settings.eyeRows);

    Prbs prbs(settings.prbs);
    const double dt = settings.sampleInterval;
    StreamingConvolver through(channel.matrix.column(0), channel.matrix.rows, dt, settings.block);
    // What AMI_Init says: each model's output for the waveform it receives,
    // and the link's for the stimulus.
    const bool measured = settings.measureConsistency;
    const auto predictor = [&](const std::vector<double>& impulse) {
        // A predictor exists only when consistency is measured and its impulse is not empty.
        return measured && !impulse.empty()
                   ? std::optional<StreamingConvolver>(std::in_place, impulse.data(),
                                                       impulse.size(), dt, settings.block)
                   : std::nullopt;
    };
    std::optional<StreamingConvolver> txPredictor = predictor(txLinear);
    std::optional<StreamingConvolver> rxPredictor = predictor(rxLinear);
    std::optional<StreamingConvolver> linkPredictor = predictor(
        std::vector<double>(linkMatrix.column(0), linkMatrix.column(0) + linkMatrix.rows));
    const std::size_t settled = settle * spb;
    FlowConsistency txMeter(settled), rxMeter(settled), linkMeter(settled);
    // Each aggressor: its bits, its crosstalk column and its prediction.
    struct Aggressor {
        Aggressor(int order, const double* column, const double* shaped, std::size_t rows,
                  double dt, std::size_t block)
            : bits(order), crosstalk(column, rows, dt, block), predictor(shaped, rows, dt, block) {}
        Prbs bits;
        StreamingConvolver crosstalk, predictor;
        std::vector<double> wave, predicted;
        int bit = 0;
    };
    std::vector<std::unique_ptr<Aggressor>> aggressors;
    for (std::size_t a = 1; a < channel.matrix.columns; ++a) {
        aggressors.push_back(std::make_unique<Aggressor>(aggressorPrbs, channel.matrix.column(a),
                                                         linkMatrix.column(a), channel.matrix.rows,
                                                         dt, settings.block));
        // Each aggressor's PRBS starts at its own offset, so the aggressors' bit streams are not
        // aligned with one another.
        aggressors.back()->bits.Skip(AggressorStart(a, channel.matrix.columns - 1));
    }
    JitteredStimulus stimulus(settings.jitterNoise, spb, dt);
    const std::size_t total = settings.bits * spb;
    std::optional<Progress> progress;
    if (settings.showProgress) progress.emplace("time-domain flow", settings.bits, "bits");
    // `ahead` holds one bit more than `bits`, for the edge after the last.
    std::vector<std::uint8_t> bits, ahead;
    std::vector<double> wave, txPredicted, rxPredicted, linkPredicted;
    for (std::size_t first = 0; first < total; first += settings.block) {
        const std::size_t count = std::min(settings.block, total - first);
        wave.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t bit = (first + i) / spb;
            while (ahead.size() <= bit + 1) ahead.push_back(static_cast<std::uint8_t>(prbs.Next()));
            wave[i] = stimulus.Sample(first + i, ahead);
        }
        while (bits.size() < ahead.size() - 1) bits.push_back(ahead[bits.size()]);
        for (const auto& aggressor : aggressors) {
            aggressor->wave.resize(count);
            for (std::size_t i = 0; i < count; ++i) {
                // An aggressor's stimulus is plain NRZ with no jitter, taking a new bit at each
                // multiple of spb.
                if ((first + i) % spb == 0) aggressor->bit = aggressor->bits.Next();
                aggressor->wave[i] = aggressor->bit != 0 ? 0.5 : -0.5;
            }
        }
        // Predictions are taken from the stimulus before GetWave overwrites wave in place.
        if (txPredictor) {
            txPredicted = wave;
            txPredictor->Process(txPredicted.data(), count);
        }
        if (linkPredictor) {
            linkPredicted = wave;
            linkPredictor->Process(linkPredicted.data(), count);
            // The link's prediction is the sum of the victim's shaped column and each aggressor's,
            // each applied to its own stimulus.
            for (const auto& aggressor : aggressors) {
                aggressor->predicted = aggressor->wave;
                aggressor->predictor.Process(aggressor->predicted.data(), count);
                for (std::size_t i = 0; i < count; ++i) linkPredicted[i] += aggressor->predicted[i];
            }
        }
        if (txSession.GetWave(wave, count) != 1) {
            throw std::runtime_error("the transmitter " + tx.name() +
                                     " failed AMI_GetWave in the block from sample " +
                                     std::to_string(first));
        }
        if (txPredictor) txMeter.Add(wave.data(), txPredicted.data(), count, first);
        // Convolves the victim's column of the channel in place, so wave becomes the channel's
        // output.
        through.Process(wave.data(), count);
        for (std::size_t a = 0; a < aggressors.size(); ++a) {
            Aggressor& aggressor = *aggressors[a];
            // aggressorSessions[a] belongs to aggressor a + 1: its output is convolved with its
            // crosstalk column and added into the victim's wave.
            if (aggressorSessions[a]->GetWave(aggressor.wave, count) != 1) {
                throw std::runtime_error("the transmitter " + tx.name() + " of aggressor " +
                                         std::to_string(a + 1) +
                                         " failed AMI_GetWave in the block from sample " +
                                         std::to_string(first));
            }
            aggressor.crosstalk.Process(aggressor.wave.data(), count);
            for (std::size_t i = 0; i < count; ++i) wave[i] += aggressor.wave[i];
        }
        // The receiver's prediction takes as input the channel output with the crosstalk added.
        if (rxPredictor) {
            rxPredicted = wave;
            rxPredictor->Process(rxPredicted.data(), count);
        }
        if (rxSession.GetWave(wave, count) != 1) {
            throw std::runtime_error("the receiver " + rx.name() +
                                     " failed AMI_GetWave in the block from sample " +
                                     std::to_string(first));
        }
        if (rxPredictor) rxMeter.Add(wave.data(), rxPredicted.data(), count, first);
        if (linkPredictor) linkMeter.Add(wave.data(), linkPredicted.data(), count, first);
        // Noise is added after the meters, so consistency compares outputs free of noise while the
        // eye sees the noise.
        for (double& sample : wave) sample += stimulus.Noise();
        timeDomain->Add(wave.data(), count, first, bits);
        // Progress is counted in whole bits done.
        if (progress) progress->Update((first + count) / spb);
    }
    if (measured) {
        txConsistency = txMeter.Ratio();
        rxConsistency = rxMeter.Ratio();
        wholeConsistency = linkMeter.Ratio();
    }
}

void LinkAnalysis::Close() {
    const long txClose = txSession.Close();
    // Both sessions are closed before either result is checked, so a transmitter that fails to
    // close still lets the receiver close.
    const long rxClose = rxSession.Close();
    for (const auto& [result, model] : {std::pair{txClose, &tx}, std::pair{rxClose, &rx}}) {
        if (result != 1) {
            throw std::runtime_error("the " + model->role() + " " + model->name() +
                                     " failed AMI_Close");
        }
    }
}

}  // namespace QuorvelZenthLink
