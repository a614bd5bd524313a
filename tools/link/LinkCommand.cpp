// `zenth-link link`: transmitter, channel and receiver in both flows, with
// pictures and summary.json in the output folder.
#include <cmath>
#include <cstdio>
#include <optional>

#include "Commands.h"
#include "Bathtub.h"
#include "FlowConsistency.h"
#include "Gnuplot.h"
#include "InputError.h"
#include "KitJitter.h"
#include "LinkPlots.h"
#include "ModelStderr.h"
#include "OutputFolder.h"
#include "SummaryJson.h"
#include "WorkingDirectory.h"

namespace QuorvelZenthLink {

namespace {

using nlohmann::json;

// Prints one eye's opening with the width both in picoseconds and in unit intervals, as width over
// bitTime: a width of 62.5e-12 s at a bitTime of 1.25e-10 s prints "62.5 ps (0.5 UI)". The phase
// carries an explicit sign because it is measured from cursor 0.
void PrintOpening(const char* flow, const EyeOpening& opening, double bitTime) {
    std::printf(
        "  %s: height %.4g V, width %.4g ps (%.3g UI), sampling phase %+.4g ps from "
        "cursor 0, threshold %.4g V\n",
        flow, opening.height, opening.width * 1e12, opening.width / bitTime, opening.phase * 1e12,
        opening.threshold);
}

// A number that is not finite must never reach a picture or summary.json.
void CheckDefined(const EyeOpening& opening, const char* flow) {
    // All four fields are checked, and the first one that is NaN or infinite throws. LinkCommand
    // calls this before any picture or summary.json is written, so a bad eye stops the run with no
    // output.
    for (double value : {opening.height, opening.width, opening.phase, opening.threshold}) {
        if (!std::isfinite(value)) {
            throw std::runtime_error(std::string("the ") + flow +
                                     " eye came out undefined (not a finite number); no "
                                     "results written");
        }
    }
}

// Rounds to a whole percent: a ratio of 0.123 gives "12 %". The 32-character buffer holds any
// finite double written with no decimals.
std::string Percent(double ratio) {
    char text[32];
    std::snprintf(text, sizeof text, "%.0f %%", 100 * ratio);
    return text;
}

// Each model's AMI_GetWave output against its own linear-mode prediction,
// and the link's, with what a large figure means for the two eyes.
void PrintConsistency(const LinkAnalysis& link, const ModelSource& tx, const ModelSource& rx) {
    std::printf(
        "  AMI_GetWave against the linear-mode prediction of AMI_Init (rms of the difference over "
        "rms of the prediction): transmitter %.3g, receiver %.3g (each on the waveform it "
        "received), link %.3g\n",
        link.transmitterConsistency(), link.receiverConsistency(), link.linkConsistency());
    // Collects the models whose AMI_GetWave output strays beyond kFlowWarning, joined with " and
    // ", for one warning line.
    std::string strays;
    for (const auto& [model, value] : {std::pair{&tx, link.transmitterConsistency()},
                                       std::pair{&rx, link.receiverConsistency()}}) {
        // Written as !(value > kFlowWarning) so that NaN, the value when consistency was not
        // measured, is skipped along with small figures, since any comparison with NaN is false.
        if (!(value > kFlowWarning)) continue;
        strays += std::string(strays.empty() ? "" : " and ") + Percent(value) + " rms in the " +
                  model->role() + " " + model->name();
    }
    // Without a straying model, only the figures line above is printed.
    if (strays.empty()) return;
    std::printf(
        "  warning: AMI_GetWave strays from the linear-mode prediction by %s: these are not the "
        "linear systems their AMI_Init describes (an output stage that limits does so beyond the "
        "one compression factor of the linear mode). The statistical eye describes the "
        "linear-mode models, the time-domain eye the waveforms; the link's two outputs differ by "
        "%s rms\n",
        strays.c_str(), Percent(link.linkConsistency()).c_str());
}

// How much the crosstalk penalty above overstates what the models' own
// limiters do, where they compress the victim's column more than the
// crosstalk's (SummaryJson's definitions say how).
void PrintLimiterWeights(const LinkAnalysis& link, double bitTime) {
    // Empty unless the link has aggressors and weighCrosstalk was set, in which case the loop
    // prints nothing.
    const std::vector<double>& weights = link.crosstalkWeights();
    bool weighed = false;
    for (std::size_t a = 0; a < weights.size(); ++a) {
        // Weights within 5 % of 1 are not reported: 1.03 is skipped, 1.08 is printed.
        if (std::fabs(weights[a] - 1) < 0.05) continue;
        weighed = true;
        std::printf(
            "  aggressor %zu: the statistical flow weighs its crosstalk %.3g times what "
            "the models' limiters give it beside the victim's signal\n",
            a + 1, weights[a]);
    }
    // The weighted eye is printed only when some weight was reported; weights are filled only when
    // that eye exists too, so the pointer is not null here.
    if (weighed)
        PrintOpening("at the limiters' weight", link.eyeAtLimiterWeight()->opening(), bitTime);
}

// Cursors returns the cursor values and sets first through its reference argument; both go into
// one JSON object.
json CursorJson(const StatisticalEye& eye) {
    long first = 0;
    const std::vector<double> cursors = eye.Cursors(first);
    return {{"first", first}, {"values", cursors}};
}

}  // namespace

// Runs the whole command in a fixed order: inputs, checks, statistical flow, time-domain flow,
// Close, then pictures and summary.json. Failures leave by exception, so the only return is 0.
int LinkCommand(const CommandOptions& options) {
    LinkSettings settings = options.link;
    const auto inputs = PrepareLink(options);
    OutputFolder& out = inputs->out;
    // The memory check below counts eight doubles per matrix cell: 4096 rows by 3 columns asks for
    // 8*8*4096*3 = 786,432 bytes.
    const Channel& channel = inputs->channel;
    // The shaped matrices, the pulse responses and each aggressor's
    // convolutions of the time-domain flow.
    CheckMemory(8.0 * 8 * static_cast<double>(channel.matrix.rows) *
                    static_cast<double>(channel.matrix.columns),
                std::to_string(channel.matrix.columns) + " columns of " +
                    std::to_string(channel.matrix.rows) + " samples");

    // The models write their debug logs beside the results.
    const WorkingDirectory inOutput(out.path());
    // Held in an optional so that the capture of the models' stderr can end, by reset, right after
    // AMI_Close and before the plots run.
    std::optional<ModelStderr> modelsSay(std::in_place, out.File("models_stderr.txt"), true);
    // Each model is opened at the link's sample interval and bit time, which LinkAnalysis and the
    // eyes also use.
    auto tx = ModelSource::Open(inputs->transmitter, "transmitter", settings.sampleInterval,
                                settings.bitTime);
    auto rx =
        ModelSource::Open(inputs->receiver, "receiver", settings.sampleInterval, settings.bitTime);
    // Both flows start from the impulse each model's AMI_Init returns: the
    // statistical eye, and the time-domain eye's phase and flow check.
    for (const ModelSource* model : {tx.get(), rx.get()}) model->RequireImpulse("zenth-link link");
    // Fills the jitter and noise in settings from the models. This must come before LinkAnalysis
    // is built, because LinkAnalysis keeps a LinkSettings of its own.
    TakeKitJitterNoise(settings, *tx, *rx);
    // The bits check runs only when the time-domain flow will run, which needs AMI_GetWave in both
    // models. It runs before any AMI_Init, so a run with too few bits fails at once.
    if (tx->library().hasGetWave() && rx->library().hasGetWave())
        CheckBitsCoverLink(settings, channel.matrix.rows);
    const std::string name = LinkName(*tx, channel.info, *rx);
    std::printf("link: %s\n  %zu samples of %g ps, %zu per bit of %g ps\n", name.c_str(),
                channel.matrix.rows, settings.sampleInterval * 1e12, settings.SamplesPerBit(),
                settings.bitTime * 1e12);

    // Forced on here, so that with aggressors the limiter weights and their eye are always
    // reported by this command.
    settings.weighCrosstalk = true;
    LinkAnalysis link(*tx, *rx, channel, settings);
    link.RunStatistical();
    for (const auto& [role, init] : {std::pair{"transmitter", &link.transmitterInit()},
                                     std::pair{"receiver", &link.receiverInit()}}) {
        std::printf("  %s %s\n", role,
                    DescribeInit(init->parameters, init->result, init->message).c_str());
    }
    const StatisticalEye& statistical = link.statisticalEye();
    // The statistical eye is checked before anything about it is printed.
    CheckDefined(statistical.opening(), "statistical");
    // Index peak() of the pulse is cursor 0; an empty pulse prints 0 V rather than being indexed.
    std::printf("statistical flow (AMI_Init): pulse response peak %.4g V (cursor 0)\n",
                statistical.pulse().empty() ? 0.0 : statistical.pulse()[statistical.peak()]);
    char atBer[48];
    std::snprintf(atBer, sizeof atBer, "eye at BER %g", settings.ber);
    PrintOpening(atBer, statistical.opening(), settings.bitTime);
    std::printf("  error bounds: height +%.3g V, width +%.4g ps%s\n",
                statistical.heightErrorBound(), statistical.widthErrorBound() * 1e12,
                statistical.open() ? "" : " (closed at the target)");

    // Non-null only when the channel has crosstalk columns; the aggressor lines and the weights
    // are printed only then.
    if (const StatisticalEye* quiet = link.eyeWithoutCrosstalk()) {
        PrintOpening("without crosstalk", quiet->opening(), settings.bitTime);
        for (std::size_t a = 0; a < link.aggressors(); ++a) {
            // Aggressor a is crosstalk column a + 1, described by crosstalk entry a.
            const CrosstalkSource& source = channel.info.crosstalk[a];
            std::printf("  aggressor %zu (%s, %s): crosstalk %.4g V rms, at most %.4g V\n", a + 1,
                        source.name.c_str(), source.farEnd ? "far-end" : "near-end",
                        statistical.CrosstalkRms(a), statistical.CrosstalkPeak(a));
        }
        PrintLimiterWeights(link, settings.bitTime);
    }

    // RunTimeDomain may skip the flow, in which case timeDomainEye() is null and
    // timeDomainSkipped() gives the reason.
    link.RunTimeDomain();
    const TimeDomainEye* waveform = link.timeDomainEye();
    const std::string stimulus =
        "PRBS-" + std::to_string(settings.prbs) + ", " + std::to_string(settings.bits) + " bits";
    if (waveform == nullptr) {
        std::printf("time-domain flow skipped: %s\n", link.timeDomainSkipped().c_str());
    } else {
        // The same refusal CheckBitsCoverLink makes up front, in case the run still observed no
        // bit.
        if (waveform->decidedBits() == 0) throw TooFewBits(settings, channel.matrix.rows);
        CheckDefined(waveform->Opening(), "time-domain");
        std::printf("time-domain flow (AMI_GetWave): %s, %zu observed at the sampling phase\n",
                    stimulus.c_str(), waveform->decidedBits());
        PrintOpening("eye over all observed bits", waveform->Opening(), settings.bitTime);
        PrintConsistency(link, *tx, *rx);
    }
    // Both models are closed before capture ends and before any output is written; a failing
    // AMI_Close throws, and nothing is written.
    link.Close();
    modelsSay.reset();

    // The plots and the CSV files use the statistical eye and the channel-only pulse that
    // LinkAnalysis kept after Close.
    const LinkPlots plots(out.plots(), name, settings.sampleInterval, settings.ber);
    plots.Pulse(out.File("pulse.png"), statistical, link.channelPulse());
    const Bathtubs bathtubs = MakeBathtubs(statistical, settings.sampleInterval);
    plots.Bathtub(out.File("bathtub.png"), statistical, bathtubs);
    WriteBathtubCsv(out.File("bathtub.csv"), bathtubs);
    WritePulseCsv(out.File("pulse.csv"), link.channelPulse(), statistical.pulse(),
                  settings.sampleInterval, statistical.crosstalk());
    json pictures = {{"pulse", "pulse.png"},
                     {"statistical_eye_and_bathtub", "bathtub.png"},
                     {"pulse_data", "pulse.csv"},
                     {"bathtub_data", "bathtub.csv"}};
    if (waveform != nullptr) {
        plots.Eye(out.File("eye.png"), *waveform, stimulus);
        pictures["time_domain_eye"] = "eye.png";
    }

    // "complete" is true because an error on any earlier path throws before this point.
    json summary = {{"complete", true}, {"command", "link"}, {"tool", ToolJson()}};
    summary["settings"] = SettingsJson(settings);
    summary["channel"] = ChannelJson(channel.info, channel);
    for (const auto& [key, model, init] :
         {std::tuple{"transmitter", tx.get(), &link.transmitterInit()},
          std::tuple{"receiver", rx.get(), &link.receiverInit()}}) {
        json entry = ModelJson(*model);
        entry["parameters"] = init->parameters;
        entry["ami_init"] = {{"result", init->result}, {"message", init->message}};
        summary[key] = entry;
    }
    json statisticalJson = StatisticalJson(statistical, settings.bitTime);
    statisticalJson["ber"] = settings.ber;
    statisticalJson["pulse_peak_v"] =
        statistical.pulse().empty() ? 0.0 : statistical.pulse()[statistical.peak()];
    statisticalJson["cursors_at_sampling_phase"] = CursorJson(statistical);
    statisticalJson["crosstalk"] = CrosstalkJson(link, channel.info, settings.bitTime);
    summary["statistical"] = statisticalJson;
    // The reason recorded when the time-domain flow was skipped goes into the summary in place of
    // its results.
    if (waveform == nullptr) {
        summary["time_domain"] = {{"ran", false}, {"reason", link.timeDomainSkipped()}};
    } else {
        json timeDomain = OpeningJson(waveform->Opening(), settings.bitTime);
        timeDomain["ran"] = true;
        timeDomain["prbs"] = settings.prbs;
        timeDomain["bits"] = settings.bits;
        timeDomain["block_samples"] = settings.block;
        timeDomain["observed_bits"] = waveform->decidedBits();
        timeDomain["aggressor_patterns"] = AggressorPatternsJson(link.aggressors());
        timeDomain["lowest_v"] = waveform->lowest();
        timeDomain["highest_v"] = waveform->highest();
        timeDomain["samples_outside_picture"] = waveform->clipped();
        // Flow consistency is written only when the time-domain flow ran, because its figures
        // compare AMI_GetWave outputs.
        summary["flow_consistency"] = ConsistencyJson(link);
        summary["time_domain"] = timeDomain;
    }
    // Without gnuplot the picture entries are removed but the CSV entries stay. Erasing
    // "time_domain_eye" when it was never added has no effect.
    if (!GnuplotInstalled()) {
        for (const char* key : {"pulse", "statistical_eye_and_bathtub", "time_domain_eye"}) {
            pictures.erase(key);
        }
        pictures["not_drawn"] = kNoGnuplot;
    }
    summary["pictures"] = pictures;
    summary["definitions"] = Definitions();
    // The summary is written before Commit, so the commit covers every file of the run.
    out.WriteSummary(summary);
    out.Commit();

    std::printf(
        "eye height: the span of decision thresholds with BER at most the target at the "
        "sampling phase (statistical), the lowest 1 minus the highest 0 (time domain); "
        "width: open sampling phases times the sample interval; summary.json defines "
        "them in full\n");
    // The file list printed matches what was written: eye.png only when the time-domain flow ran,
    // and no pictures without gnuplot.
    if (GnuplotInstalled()) {
        std::printf(
            "results in %s: pulse.png, pulse.csv, %sbathtub.png, bathtub.csv, summary.json\n",
            out.target().c_str(), waveform != nullptr ? "eye.png, " : "");
    } else {
        std::printf("%s\nresults in %s: pulse.csv, bathtub.csv, plots/, summary.json\n",
                    kNoGnuplot, out.target().c_str());
    }
    return 0;
}

}  // namespace QuorvelZenthLink
