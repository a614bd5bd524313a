#include "LinkAnalysis.h"

#include <algorithm>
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

LinkAnalysis::LinkAnalysis(ModelSource& transmitter, ModelSource& receiver, const Channel& link,
                           const LinkSettings& linkSettings, const ParameterValues& txSettings,
                           const ParameterValues& rxSettings)
    : tx(transmitter),
      rx(receiver),
      channel(link),
      settings(linkSettings),
      txOverrides(txSettings),
      rxOverrides(rxSettings),
      txSession(transmitter.library()),
      rxSession(receiver.library()) {}

void LinkAnalysis::Init(ModelSession& session, ModelSource& model, const ParameterValues& overrides,
                        ModelInit& record, ImpulseMatrix& matrix) {
    record.parameters = model.ParameterString(overrides);
    record.result =
        session.Init(matrix, settings.sampleInterval, settings.bitTime, record.parameters);
    record.message = session.message();
    if (record.result != 1) {
        // The notices of parameters at their defaults would bury the reason.
        const std::string reason = SplitNotices(record.message).other;
        throw std::runtime_error(
            "the " + model.role() + " " + model.name() + " (" + model.identity().path +
            ") failed AMI_Init: " + (reason.empty() ? "(no message)" : reason));
    }
}

void LinkAnalysis::RunStatistical() {
    const std::size_t spb = settings.SamplesPerBit();
    const double dt = settings.sampleInterval;
    channelOnlyPulse = PulseResponse(channel.matrix.column(0), channel.matrix.rows, spb, dt);
    ImpulseMatrix matrix = channel.matrix;
    Init(txSession, tx, txOverrides, txInit, matrix);
    txImpulse.assign(matrix.column(0), matrix.column(0) + matrix.rows);
    Init(rxSession, rx, rxOverrides, rxInit, matrix);
    linkImpulse.assign(matrix.column(0), matrix.column(0) + matrix.rows);
    statistical = std::make_unique<StatisticalEye>(
        PulseResponse(matrix.column(0), matrix.rows, spb, dt), spb, dt, settings.Eye());
}

void LinkAnalysis::RunTimeDomain() {
    for (ModelSource* model : {&tx, &rx}) {
        if (!model->library().hasGetWave()) {
            skipped = "the " + model->role() + " " + model->name() + " does not export AMI_GetWave";
            return;
        }
    }
    const std::size_t spb = settings.SamplesPerBit();
    const StatisticalEye& eye = *statistical;
    // The picture spans the largest swing the statistical flow allows, and
    // a quarter more for what the waveform path does differently.
    const double swing = eye.reach();
    const std::size_t settle = eye.pulse().size() / spb + 1;
    timeDomain = std::make_unique<TimeDomainEye>(spb, settings.sampleInterval, eye.peak(), settle,
                                                 std::max(1.25 * swing, 1e-3), settings.eyeRows);

    Prbs prbs(settings.prbs);
    const double dt = settings.sampleInterval;
    StreamingConvolver through(channel.matrix.column(0), channel.matrix.rows, dt, settings.block);
    // What AMI_Init says each model's output is, for the same stimulus.
    StreamingConvolver txPredictor(txImpulse.data(), txImpulse.size(), dt, settings.block);
    StreamingConvolver linkPredictor(linkImpulse.data(), linkImpulse.size(), dt, settings.block);
    JitteredStimulus stimulus(settings.jitterNoise, spb, dt);
    const std::size_t total = settings.bits * spb;
    std::optional<Progress> progress;
    if (settings.showProgress) progress.emplace("time-domain flow", settings.bits, "bits");
    // `ahead` holds one bit more than `bits`, for the edge after the last.
    std::vector<std::uint8_t> bits, ahead;
    std::vector<double> wave, predicted;
    std::vector<double> txActual, txPredicted, rxActual, rxPredicted;
    for (std::size_t first = 0; first < total; first += settings.block) {
        const std::size_t count = std::min(settings.block, total - first);
        wave.resize(count);
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t bit = (first + i) / spb;
            while (ahead.size() <= bit + 1) ahead.push_back(static_cast<std::uint8_t>(prbs.Next()));
            wave[i] = stimulus.Sample(first + i, ahead);
        }
        while (bits.size() < ahead.size() - 1) bits.push_back(ahead[bits.size()]);
        predicted = wave;
        txPredictor.Process(predicted.data(), count);
        txPredicted.insert(txPredicted.end(), predicted.begin(), predicted.end());
        predicted = wave;
        linkPredictor.Process(predicted.data(), count);
        rxPredicted.insert(rxPredicted.end(), predicted.begin(), predicted.end());
        if (txSession.GetWave(wave, count) != 1) {
            throw std::runtime_error("the transmitter " + tx.name() +
                                     " failed AMI_GetWave in the block from sample " +
                                     std::to_string(first));
        }
        through.Process(wave.data(), count);
        txActual.insert(txActual.end(), wave.begin(), wave.end());
        if (rxSession.GetWave(wave, count) != 1) {
            throw std::runtime_error("the receiver " + rx.name() +
                                     " failed AMI_GetWave in the block from sample " +
                                     std::to_string(first));
        }
        rxActual.insert(rxActual.end(), wave.begin(), wave.end());
        for (double& sample : wave) sample += stimulus.Noise();
        timeDomain->Add(wave.data(), count, first, bits);
        if (progress) progress->Update((first + count) / spb);
    }
    const std::size_t from = settle * spb;
    txConsistency = RelativeRmsDifference(txActual, txPredicted, from);
    rxConsistency = RelativeRmsDifference(rxActual, rxPredicted, from);
}

void LinkAnalysis::Close() {
    const long txClose = txSession.Close();
    const long rxClose = rxSession.Close();
    for (const auto& [result, model] : {std::pair{txClose, &tx}, std::pair{rxClose, &rx}}) {
        if (result != 1) {
            throw std::runtime_error("the " + model->role() + " " + model->name() +
                                     " failed AMI_Close");
        }
    }
}

}  // namespace QuorvelZenthLink
