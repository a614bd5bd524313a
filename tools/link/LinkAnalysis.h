#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ChannelSource.h"
#include "InputError.h"
#include "JitterNoise.h"
#include "ModelSession.h"
#include "ModelSource.h"
#include "StatisticalEye.h"
#include "TimeDomainEye.h"

namespace QuorvelZenthLink {

using QuorvelZenthSignal::TimeDomainEye;

struct LinkSettings {
    double sampleInterval = 1.953125e-12;
    double bitTime = 1.25e-10;
    double ber = 1e-12;
    int prbs = 7;
    std::size_t bits = 4000;
    std::size_t block = 4096;
    std::size_t voltageBins = 2048;  // statistical eye, first pass
    double accuracy = 50e-6;         // V: statistical eye height's error bound
    JitterNoise jitterNoise;
    std::vector<std::string> jitterGiven;    // options given: "tx-rj", "rx-noise" ...
    std::vector<std::string> jitterFromKit;  // reserved parameters taken from .ami files
    std::size_t eyeRows = 256;               // time-domain eye picture
    bool showProgress = true;                // false in a sweep's workers
    bool measureConsistency = true;          // false in a sweep's workers
    // With aggressors: measure how each model's AMI_Init weighs each column
    // (LinkAnalysis::crosstalkWeights), at the cost of one more AMI_Init
    // of each model.
    bool weighCrosstalk = false;

    std::size_t SamplesPerBit() const {
        return static_cast<std::size_t>(bitTime / sampleInterval + 0.5);
    }
    EyeSettings Eye() const { return {ber, voltageBins, accuracy, jitterNoise}; }
    // The bits the time-domain flow leaves out while the link fills: the
    // length in bits of a pulse response through `impulseRows` samples, and
    // one. The models return as many samples as they are given.
    std::size_t SettleBits(std::size_t impulseRows) const {
        return (impulseRows + SamplesPerBit() - 1) / SamplesPerBit() + 1;
    }
};

// The refusal of --bits that end before a bit is observed after the link
// settles, on a channel of `impulseRows` samples.
InputError TooFewBits(const LinkSettings& settings, std::size_t impulseRows);
// Throws TooFewBits when the time-domain flow would observe no bit: the
// check the flow makes when it ends, made before the models' work.
void CheckBitsCoverLink(const LinkSettings& settings, std::size_t impulseRows);

// The bits each aggressor sends in the time-domain flow: PRBS-31, aggressor
// a of `aggressors` started AggressorStart(a, aggressors) bits into it. Its
// period of 2^31 - 1 bits shares no factor with PRBS-7's or PRBS-15's and
// is longer than any waveform, so that over a run the victim's pattern
// meets ever other aggressor patterns, as independent bits do, rather than
// one alignment again and again; and no two of them (nor a PRBS-31 victim,
// from the start) send the same bits, the starts lying more than the
// longest waveform apart.
constexpr int aggressorPrbs = 31;
std::uint64_t AggressorStart(std::size_t aggressor, std::size_t aggressors);

// What AMI_Init told about one model of the link.
struct ModelInit {
    std::string parameters;  // the string it was given
    long result = 0;
    std::string message;
};

// Transmitter, channel and receiver in both flows, on one instance of each
// model: AMI_Init of the transmitter and then of the receiver on the
// channel's impulse matrix (the statistical flow), then a PRBS waveform
// through the transmitter's AMI_GetWave, the channel's through column and
// the receiver's AMI_GetWave, block by block (the time-domain flow).
//
// Each aggressor of the channel (a crosstalk column) has a transmitter
// instance of its own, the victim's model and parameters. In the
// statistical flow a far-end aggressor's column is shaped by the victim
// transmitter's AMI_Init beside column 0, as a simulator does, and a
// near-end one's by its own transmitter's AMI_Init (that transmitter sits
// at the other end of the channel); the receiver's AMI_Init then shapes
// every column. In the time-domain flow each aggressor sends a PRBS-31 of
// its own (AggressorStart; no jitter on its edges) through its
// transmitter's AMI_GetWave and its crosstalk column, added to the victim's
// signal at the receiver's input.
class LinkAnalysis {
public:
    // Each model runs at its fixed settings with `txSettings` and
    // `rxSettings` replacing or added to them (a sweep's point).
    LinkAnalysis(ModelSource& transmitter, ModelSource& receiver, const Channel& channel,
                 const LinkSettings& settings, const ParameterValues& txSettings = {},
                 const ParameterValues& rxSettings = {});

    // Throws std::runtime_error quoting the model's message when a model's
    // AMI_Init returns 0.
    void RunStatistical();
    // Runs when both models export AMI_GetWave; otherwise records why not.
    // Throws std::runtime_error when an AMI_GetWave returns 0.
    void RunTimeDomain();
    // AMI_Close of both models; throws when one returns 0.
    void Close();

    const ModelInit& transmitterInit() const { return txInit; }
    const ModelInit& receiverInit() const { return rxInit; }
    const std::vector<double>& channelPulse() const { return channelOnlyPulse; }
    const StatisticalEye& statisticalEye() const { return *statistical; }
    // With aggressors: the same eye without their crosstalk; else null.
    const StatisticalEye* eyeWithoutCrosstalk() const { return quiet.get(); }
    // With aggressors and settings.weighCrosstalk: for each aggressor, how
    // much more the statistical flow weighs its crosstalk against the
    // victim's signal than the models' limiters do, and the eye with each
    // crosstalk divided by its weight; else empty and null. A model's
    // AMI_Init may compress each column by what its limiter does at that
    // column's own pulse peak: the through column's much, a small crosstalk
    // column's hardly, while in the waveform the limiter compresses the
    // crosstalk riding on the victim's signal about as much as that signal.
    // Each column's compression is its shaped values over what AMI_Init
    // makes of it scaled down 10^6 times, where the limiter is linear (a
    // least-squares ratio); the weight is the product over both models of
    // the aggressor column's compression over the through column's.
    const std::vector<double>& crosstalkWeights() const { return weights; }
    const StatisticalEye* eyeAtLimiterWeight() const { return limiterWeighted.get(); }
    std::size_t aggressors() const { return channel.matrix.columns - 1; }
    // Null when the time-domain flow did not run; timeDomainSkipped() says why.
    const TimeDomainEye* timeDomainEye() const { return timeDomain.get(); }
    const std::string& timeDomainSkipped() const { return skipped; }
    // After the time-domain flow (FlowConsistency): each model's
    // AMI_GetWave output against its own linear-mode prediction for the
    // waveform it received (the stimulus; the channel's output), from its
    // AMI_Init response to a unit impulse scaled as its AMI_Init scaled the
    // link's channel; and the receiver's output against the whole link's
    // AMI_Init prediction for the stimulus, which is what the two eyes
    // compare. NaN when not measured (LinkSettings::measureConsistency).
    double transmitterConsistency() const { return txConsistency; }
    double receiverConsistency() const { return rxConsistency; }
    double linkConsistency() const { return wholeConsistency; }

private:
    // AMI_Init of `model` on `matrix` scaled down 10^6 times, in an instance
    // of its own, scaled back up; empty when it fails.
    std::vector<double> Probe(ModelSource& model, const ParameterValues& overrides,
                              const QuorvelZenthSignal::ImpulseMatrix& matrix);
    // `whose`: "" for the victim's models, else whose instance it is.
    void Init(QuorvelZenthHost::ModelSession& session, ModelSource& model,
              const ParameterValues& overrides, ModelInit& record,
              QuorvelZenthSignal::ImpulseMatrix& matrix, const std::string& whose = "");

    ModelSource& tx;
    ModelSource& rx;
    const Channel& channel;
    LinkSettings settings;
    ParameterValues txOverrides, rxOverrides;
    QuorvelZenthHost::ModelSession txSession;
    QuorvelZenthHost::ModelSession rxSession;
    std::vector<std::unique_ptr<QuorvelZenthHost::ModelSession>> aggressorSessions;
    ModelInit txInit, rxInit;
    std::vector<double> channelOnlyPulse;
    // The model's AMI_Init output for a unit impulse; empty when it failed.
    std::vector<double> UnitResponse(ModelSource& model, const ParameterValues& overrides);

    std::vector<double> txImpulse;                // column 0 after the transmitter's AMI_Init
    QuorvelZenthSignal::ImpulseMatrix linkMatrix;  // every column after the receiver's
    std::vector<double> txLinear, rxLinear;        // each model's own (LinearResponseFor)
    double txConsistency, rxConsistency, wholeConsistency;
    std::unique_ptr<StatisticalEye> statistical, quiet, limiterWeighted;
    std::vector<double> weights;
    std::unique_ptr<TimeDomainEye> timeDomain;
    std::string skipped;
};

}  // namespace QuorvelZenthLink
