// make_datasheet OUTPUT VERSION RECEIVER.so RECEIVER.ami TRANSMITTER.so TRANSMITTER.ami
//                PASS_THROUGH.so PASS_THROUGH.ami
//
// Writes the kit's datasheet: one self-contained HTML page (pictures as
// inline SVG, no scripts, nothing fetched) that shows what the models do,
// measured on the built libraries through their AMI entry points: every
// level's frequency and step response from AMI_Init on an impulse, the
// output stage's curve through AMI_GetWave, the parameter tables of the .ami
// files, AMI_Init against AMI_GetWave on a reference channel, the eyes of
// the example link and of a lossier line, the models' figures at sample
// rates from 16 to 256 samples per bit, crosstalk from an 8-port channel,
// and the pass-through model's identity. The page is written beside OUTPUT and renamed over it
// whole.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "AmiFile.h"
#include "Convolution.h"
#include "CrosstalkExample.h"
#include "ExampleSignals.h"
#include "ModelProbe.h"
#include "OutputFile.h"
#include "Prbs.h"
#include "ResponseMeasures.h"
#include "SampleRateTable.h"
#include "SvgChart.h"
#include "WaveformEye.h"

namespace QuorvelZenthDatasheet {
namespace {

using Line = SvgChart::Line;
using QuorvelZenthHost::AmiFile;

// 125 ps divided by this interval is exactly 64 samples per bit, so bit boundaries fall on
// samples.
constexpr double sampleInterval = 1.953125e-12;
// 125 ps per bit, i.e. 8 GT/s.
constexpr double bitTime = 1.25e-10;
// 1024 rows at 1.953125 ps cover 2 ns, sixteen bit times; unit impulses, the lossy line and the
// example channel all have this length.
constexpr std::size_t impulseRows = 1024;
// The models of the link examples (eyes, crosstalk) and of the flow
// comparison, in linear mode, and the bits of each eye.
const char* const linkTxParameters =
    "(Foxglove (VOD_Level 7) (DE_Level 2) (gain_debugonly 1) (LTI_mode 1))";
const char* const linkRxParameters = "(Larkspur (EQ_Level 8) (Limit 0) (LTI_mode 1))";
constexpr std::size_t eyeBits = 600;
// The filters' frequency responses, on a logarithmic axis: the boost of the
// upper GHz shows as wide as the flat band below it.
const std::vector<double> responseFrequencies = LogFrequencies(0.1e9, 30e9, 150);
const char* const responseCaption =
    "Magnitude of the response from 0.1 to 30 GHz, on a logarithmic frequency axis.";

// `value` with `digits` significant digits.
std::string Significant(double value, int digits) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// A unit-area impulse in the first row: AMI_Init returns the model's own
// impulse response.
std::vector<double> UnitImpulse() {
    std::vector<double> impulse(impulseRows, 0.0);
    // 1 / 1.953125e-12 = 5.12e11; times one sample interval this gives an area of exactly 1.
    impulse[0] = 1.0 / sampleInterval;
    return impulse;
}

// A lossier line than the example channel: the same shape, (t / tau^2)
// exp(-t / tau), with tau = 60 ps and a DC gain of 0.5.
std::vector<double> LossyLine() {
    // The kernel t/tau² exp(−t/tau) integrates to 1, so the 0.5 sets the DC gain. It peaks at t =
    // tau, about 31 samples, and the 2 ns window, about 33 tau, holds nearly all of its area.
    const double tau = 60e-12;
    std::vector<double> impulse(impulseRows);
    for (std::size_t n = 0; n < impulseRows; ++n) {
        const double t = static_cast<double>(n) * sampleInterval;
        impulse[n] = 0.5 * t / (tau * tau) * std::exp(-t / tau);
    }
    return impulse;
}

std::vector<double> ExampleChannel() {
    return QuorvelZenthHost::ExampleChannel(sampleInterval, impulseRows, 0).values;
}

// E.g. root "R" with {{"A", 3}, {"B", 1}} gives "(R (A 3) (B 1))".
std::string Parameters(const std::string& root,
                       const std::vector<std::pair<std::string, int>>& values) {
    std::string text = "(" + root;
    for (const auto& [name, value] : values)
        text += " (" + name + " " + std::to_string(value) + ")";
    return text + ")";
}

// One row per declared parameter, in the file's order; the values cell is the format followed by
// each listed value, and every cell is escaped.
std::string ParameterTable(const AmiFile& file) {
    std::string html =
        "<table><tr><th>parameter</th><th>usage</th><th>type</th><th>values</th>"
        "<th>default</th><th>meaning</th></tr>\n";
    for (const auto& declaration : file.parameters()) {
        std::string values = declaration.format;
        for (const auto& value : declaration.values) values += " " + value;
        html += "<tr><td>" + Escaped(declaration.name) + "</td><td>" + Escaped(declaration.usage) +
                "</td><td>" + Escaped(declaration.type) + "</td><td>" + Escaped(values) +
                "</td><td>" + Escaped(declaration.Chosen()) + "</td><td>" +
                Escaped(declaration.description) + "</td></tr>\n";
    }
    return html + "</table>\n";
}

// Svg() runs here, so a chart with no points throws while the page is being built.
std::string Figure(const SvgChart& chart, const std::string& caption) {
    return "<figure>" + chart.Svg() + "<figcaption>" + Escaped(caption) +
           "</figcaption></figure>\n";
}

// A slow ramp from -1 V to 1 V after a settling hold, through AMI_GetWave:
// the output against the input is the model's large-signal DC curve.
Line TransferCurve(ModelProbe& model, const std::string& parameters) {
    // 4096 samples at −1 V let the model settle first; the 32768-step ramp spans 64 ns, hundreds
    // of bit times, so the output follows the DC curve.
    const std::size_t hold = 4096, ramp = 32768;
    std::vector<double> input(hold + ramp + 1, -1.0);
    for (std::size_t n = 0; n <= ramp; ++n) {
        input[hold + n] = -1.0 + 2.0 * static_cast<double>(n) / static_cast<double>(ramp);
    }
    const std::vector<double> output = model.Wave(UnitImpulse(), input, parameters);
    Line points;
    // Every 256th sample from the ramp's start gives 129 points, from −1 V to +1 V in steps of
    // 1/64 V.
    for (std::size_t n = hold; n < input.size(); n += 256) points.emplace_back(input[n], output[n]);
    return points;
}

struct Eye {
    std::vector<Line> traces;
    double height = 0;
};

// The eye of `wave` (the PRBS of `bits` bits through a link): two unit
// intervals around the best sampling phase, and its vertical opening.
Eye EyeOf(const std::vector<double>& wave, std::size_t bits, std::size_t samplesPerBit) {
    // The first 40 bits are left out of both the eye height and the traces while the link settles.
    const std::size_t settle = 40;
    const auto pattern = QuorvelZenthSignal::PrbsBits(bits);
    const auto summary = QuorvelZenthSignal::Eye(wave, pattern, samplesPerBit, settle);
    Eye eye;
    eye.height = summary.height;
    // b + 2 < bits keeps each window inside the pattern, and 300 traces cap the chart's size.
    for (std::size_t b = settle; b + 2 < bits && eye.traces.size() < 300; ++b) {
        const std::size_t centre = b * samplesPerBit + summary.phase;
        // Skips a window that would start before sample 0 or run past the end of the wave.
        if (centre < samplesPerBit || centre + samplesPerBit >= wave.size()) continue;
        Line trace;
        // Every second sample from one UI before the centre to one after; at 64 samples per bit
        // that is 65 points from −1 to +1 UI.
        for (std::size_t n = centre - samplesPerBit; n <= centre + samplesPerBit; n += 2) {
            const double ui = (static_cast<double>(n) - static_cast<double>(centre)) /
                              static_cast<double>(samplesPerBit);
            trace.emplace_back(ui, wave[n]);
        }
        eye.traces.push_back(std::move(trace));
    }
    return eye;
}

// Accumulates the body's HTML in call order; Html wraps it in a fixed head whose chart size
// matches SvgChart's 640 by 360 canvas.
class Page {
public:
    void Add(const std::string& html) { body += html; }
    // Heading and Paragraph escape their text, while Add takes HTML as given.
    void Heading(const std::string& text, int level) {
        const std::string tag = "h" + std::to_string(level);
        body += "<" + tag + ">" + Escaped(text) + "</" + tag + ">\n";
    }
    void Paragraph(const std::string& text) { body += "<p>" + Escaped(text) + "</p>\n"; }
    std::string Html(const std::string& version) const {
        return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
               "<title>Quorvel Zenth IBIS-AMI models " +
               Escaped(version) +
               ": datasheet</title>\n"
               "<style>\n"
               "body{font-family:'DejaVu Sans',sans-serif;max-width:1400px;margin:1em auto;"
               "padding:0 1em;color:#222}\n"
               "figure{display:inline-block;margin:0.5em;vertical-align:top;width:640px}\n"
               "figcaption{font-size:0.85em;color:#444}\n"
               "svg.chart{width:640px;height:360px;font-size:11px}\n"
               "svg .title{font-size:13px;font-weight:bold}\n"
               "svg .frame{fill:none;stroke:#444}\n"
               "svg .grid{stroke:#ddd}\n"
               "svg .legend{font-size:10px}\n"
               "table{border-collapse:collapse;margin:0.5em 0}\n"
               "td,th{border:1px solid #bbb;padding:0.2em 0.5em;text-align:left;"
               "vertical-align:top;font-size:0.9em}\n"
               "</style></head><body>\n" +
               body + "</body></html>\n";
    }

private:
    std::string body;
};

void ReceiverSection(Page& page, ModelProbe& rx, const AmiFile& ami) {
    page.Heading("Larkspur (receiver)", 2);
    page.Heading("Parameters", 3);
    page.Add(ParameterTable(ami));
    page.Heading("Equaliser responses", 3);
    page.Paragraph(
        "AMI_Init (LTI_mode 1) on a unit impulse, for every EQ_Level of each Limit "
        "setting: the linear model the simulator's statistical analysis uses.");
    // Two Limit settings, each with its own pair of charts holding all 16 EQ levels, so these
    // charts colour their series from the ramp.
    for (int limit = 0; limit <= 1; ++limit) {
        SvgChart frequency("Larkspur frequency response, Limit " + std::to_string(limit),
                           "frequency (GHz)", "magnitude (dB)");
        frequency.SetLogX();
        SvgChart step("Larkspur step response, Limit " + std::to_string(limit), "time (ps)",
                      "step response (V/V)");
        for (int level = 0; level <= 15; ++level) {
            // Each level probes a fresh unit impulse with a complete parameter string.
            const auto impulse = rx.Impulse(
                UnitImpulse(),
                Parameters("Larkspur", {{"EQ_Level", level}, {"Limit", limit}, {"LTI_mode", 1}}));
            const std::string name = "EQ_Level " + std::to_string(level);
            frequency.AddSeries(name, MagnitudeDb(impulse, sampleInterval, responseFrequencies));
            // 256 samples at 1.953125 ps are the 500 ps the caption states.
            step.AddSeries(name, StepResponse(impulse, sampleInterval, 256));
        }
        page.Add(Figure(frequency, responseCaption));
        page.Add(Figure(step, "Response to a unit step over the first 500 ps."));
    }
    page.Heading("Output stage", 3);
    SvgChart curve("Larkspur DC transfer curve (EQ_Level 8)", "input (V)", "output (V)");
    // Both Limit settings share one chart at EQ_Level 8.
    for (int limit = 0; limit <= 1; ++limit) {
        curve.AddSeries(
            "Limit " + std::to_string(limit),
            TransferCurve(
                rx, Parameters("Larkspur", {{"EQ_Level", 8}, {"Limit", limit}, {"LTI_mode", 1}})));
    }
    page.Add(Figure(curve,
                    "A slow ramp through AMI_GetWave: the equaliser's DC gain and the "
                    "output stage's tanh."));
}

void TransmitterSection(Page& page, ModelProbe& tx, const AmiFile& ami) {
    page.Heading("Foxglove (transmitter)", 2);
    page.Heading("Parameters", 3);
    page.Add(ParameterTable(ami));
    page.Heading("De-emphasis responses", 3);
    page.Paragraph("AMI_Init (LTI_mode 1) on a unit impulse, for every DE_Level at VOD_Level 7.");
    SvgChart frequency("Foxglove frequency response, VOD_Level 7", "frequency (GHz)",
                       "magnitude (dB)");
    frequency.SetLogX();
    SvgChart step("Foxglove step response, VOD_Level 7", "time (ps)", "step response (V/V)");
    // All eight DE_Level values at VOD_Level 7; eight series exceed the six fixed colours, so the
    // ramp is used.
    for (int level = 0; level <= 7; ++level) {
        const auto impulse = tx.Impulse(
            UnitImpulse(),
            Parameters(
                "Foxglove",
                {{"VOD_Level", 7}, {"DE_Level", level}, {"gain_debugonly", 1}, {"LTI_mode", 1}}));
        const std::string name = "DE_Level " + std::to_string(level);
        frequency.AddSeries(name, MagnitudeDb(impulse, sampleInterval, responseFrequencies));
        step.AddSeries(name, StepResponse(impulse, sampleInterval, 256));
    }
    page.Add(Figure(frequency, responseCaption));
    page.Add(Figure(step, "Response to a unit step over the first 500 ps."));
    page.Heading("Output stage", 3);
    SvgChart curve("Foxglove DC transfer curve (DE_Level 0)", "input (V)", "output (V)");
    // One curve per VOD_Level, with DE_Level held at 0.
    for (int level = 0; level <= 7; ++level) {
        curve.AddSeries("VOD_Level " + std::to_string(level),
                        TransferCurve(tx, Parameters("Foxglove", {{"VOD_Level", level},
                                                                  {"DE_Level", 0},
                                                                  {"gain_debugonly", 1},
                                                                  {"LTI_mode", 1}})));
    }
    page.Add(Figure(curve, "A slow ramp through AMI_GetWave for every output swing level."));
}

// AMI_Init's shaped impulse response against AMI_GetWave on the same
// channel: the PRBS convolved with the first, and the PRBS through the
// channel and then AMI_GetWave.
void ConsistencyFigure(Page& page, ModelProbe& model, const std::string& name,
                       const std::string& parameters) {
    // 200 bits of PRBS; spb comes from the probe, while the convolutions use sampleInterval.
    const std::size_t bits = 200, spb = model.samplesPerBit();
    const auto channel = ExampleChannel();
    // First flow: the model's Impulse shapes the channel, and the PRBS is then convolved with the
    // result.
    const auto shaped = model.Impulse(channel, parameters);
    const auto prbs = QuorvelZenthSignal::PrbsWave(spb, bits);
    const auto statistical =
        QuorvelZenthSignal::Convolve(prbs, shaped.data(), shaped.size(), sampleInterval);
    // Second flow: the PRBS is convolved with the bare channel and then passed through the model's
    // Wave.
    const auto received =
        QuorvelZenthSignal::Convolve(prbs, channel.data(), channel.size(), sampleInterval);
    const auto waveform = model.Wave(channel, received, parameters);
    double largest = 0, worst = 0;
    // Bits before 40 are skipped so neither flow's start-up transient counts in the peak or the
    // difference.
    for (std::size_t n = 40 * spb; n < prbs.size(); ++n) {
        largest = std::max(largest, std::fabs(statistical[n]));
        worst = std::max(worst, std::fabs(statistical[n] - waveform[n]));
    }
    Line first, second;
    // Plots bits 40 to 80 at every second sample, with times converted to ns for the axis.
    for (std::size_t n = 40 * spb; n < 80 * spb; n += 2) {
        const double ns = static_cast<double>(n) * sampleInterval * 1e9;
        first.emplace_back(ns, statistical[n]);
        second.emplace_back(ns, waveform[n]);
    }
    SvgChart chart(name + ": AMI_Init against AMI_GetWave", "time (ns)", "output (V)");
    chart.AddSeries("AMI_Init impulse", std::move(first));
    chart.AddSeries("AMI_GetWave", std::move(second));
    page.Add(Figure(chart, "A PRBS-7 of +-0.5 V over the example channel, " + parameters +
                               ": largest difference " + Significant(worst, 3) + " V against a " +
                               Significant(largest, 3) + " V peak."));
}

void LinkSection(Page& page, ModelProbe& tx, ModelProbe& rx) {
    page.Heading("AMI_Init against AMI_GetWave", 2);
    page.Paragraph(
        "In linear mode AMI_Init runs the impulse response through the model's linear "
        "sub-model and scales it by the compression the output stage shows at the peak "
        "of a one-bit pulse; AMI_GetWave applies the output stage to every sample. The "
        "two flows agree at that peak and part where the stage compresses other levels "
        "more or less.");
    ConsistencyFigure(page, rx, "Larkspur", linkRxParameters);
    ConsistencyFigure(page, tx, "Foxglove", linkTxParameters);
    page.Heading("Eyes", 2);
    page.Paragraph(
        "Foxglove (defaults) and Larkspur (defaults) through AMI_GetWave with a "
        "PRBS-7 at 8 GT/s; the eye height is the opening at the best sampling phase.");
    const std::size_t bits = eyeBits, spb = tx.samplesPerBit();
    // The transmitter's output is computed once and sent over both channels below.
    const auto sent =
        tx.Wave(UnitImpulse(), QuorvelZenthSignal::PrbsWave(spb, bits), linkTxParameters);
    // Each entry pairs a caption label with a channel impulse at the page's interval and length.
    const struct {
        const char* name;
        std::vector<double> impulse;
    } channels[] = {{"example channel", ExampleChannel()},
                    {"lossy line (tau 60 ps, DC gain 0.5)", LossyLine()}};
    for (const auto& channel : channels) {
        const auto arriving = QuorvelZenthSignal::Convolve(sent, channel.impulse.data(),
                                                           channel.impulse.size(), sampleInterval);
        // The receiver's Wave is given the impulse of the channel in front of it as well as the
        // arriving wave.
        const auto received = rx.Wave(channel.impulse, arriving, linkRxParameters);
        Eye eye = EyeOf(received, bits, spb);
        SvgChart chart(std::string("Eye over the ") + channel.name, "time (UI)", "output (V)");
        chart.AddTraces("traces", std::move(eye.traces));
        page.Add(Figure(chart, std::string("Eye height ") + Significant(eye.height, 4) +
                                   " V over " + channel.name + "."));
    }
}

// One far-end aggressor beside the victim pair of an 8-port: each pair's
// own PRBS through its own Foxglove's AMI_GetWave and its column of the
// channel, summed at Larkspur's input, as `zenth-link link --aggressor-lines`
// does.
void CrosstalkSection(Page& page, ModelProbe& tx, ModelProbe& rx, const std::string& folder) {
    page.Heading("Crosstalk", 2);
    const CrosstalkChannel channel = MakeCrosstalkChannel(folder, sampleInterval, bitTime);
    page.Paragraph(
        "An 8-port channel of two differential pairs, the victim on ports " + channel.victim +
        " and a far-end aggressor on " + channel.aggressor +
        " (driven at the victim transmitter's end), read as zenth-link reads it. Each pair "
        "sends its own PRBS (victim PRBS-7, aggressor PRBS-15) through Foxglove (defaults); "
        "the aggressor's crosstalk joins the victim's signal at Larkspur's input (defaults).");
    const std::size_t bits = eyeBits, spb = tx.samplesPerBit();
    // The third argument 15 picks the aggressor's pattern; the victim uses PrbsWave's default.
    const auto victim =
        tx.Wave(UnitImpulse(), QuorvelZenthSignal::PrbsWave(spb, bits), linkTxParameters);
    const auto aggressor =
        tx.Wave(UnitImpulse(), QuorvelZenthSignal::PrbsWave(spb, bits, 15), linkTxParameters);
    const auto quiet = QuorvelZenthSignal::Convolve(victim, channel.through.data(),
                                                    channel.through.size(), sampleInterval);
    // quiet is kept for the eye without crosstalk, and its copy gets the crosstalk added sample by
    // sample.
    auto arriving = quiet;
    const auto crosstalk = QuorvelZenthSignal::Convolve(aggressor, channel.crosstalk.data(),
                                                        channel.crosstalk.size(), sampleInterval);
    for (std::size_t n = 0; n < arriving.size(); ++n) arriving[n] += crosstalk[n];
    // Only this eye's height is used, for the caption's comparison.
    const Eye without = EyeOf(rx.Wave(channel.through, quiet, linkRxParameters), bits, spb);
    Eye with = EyeOf(rx.Wave(channel.through, arriving, linkRxParameters), bits, spb);

    SvgChart pulses("Pulse responses of the 8-port (channel alone)", "time (ps)", "amplitude (V)");
    // One bit of 1 V followed by four bits of zero, so each pulse's tail shows.
    std::vector<double> bit(5 * spb, 0.0);
    std::fill(bit.begin(), bit.begin() + static_cast<long>(spb), 1.0);
    const auto through = QuorvelZenthSignal::Convolve(bit, channel.through.data(),
                                                      channel.through.size(), sampleInterval);
    const auto coupled = QuorvelZenthSignal::Convolve(bit, channel.crosstalk.data(),
                                                      channel.crosstalk.size(), sampleInterval);
    Line throughLine, coupledLine;
    // Plots the first five bits at every second sample; at 64 samples per bit that is 625 ps.
    for (std::size_t n = 0; n < through.size() && n < 5 * spb; n += 2) {
        const double ps = static_cast<double>(n) * sampleInterval * 1e12;
        throughLine.emplace_back(ps, through[n]);
        coupledLine.emplace_back(ps, coupled[n]);
    }
    pulses.AddSeries("victim through (" + channel.victim + ")", std::move(throughLine));
    pulses.AddSeries("far-end crosstalk (" + channel.aggressor + ")", std::move(coupledLine));
    page.Add(Figure(pulses, "One bit of 1 V on each pair, seen at the victim's far ports."));
    SvgChart chart("Eye with a far-end aggressor", "time (UI)", "output (V)");
    chart.AddTraces("traces", std::move(with.traces));
    page.Add(Figure(chart, "Eye height " + Significant(with.height, 4) + " V with the aggressor, " +
                               Significant(without.height, 4) + " V without it."));
}

void PassThroughSection(Page& page, const std::string& library) {
    page.Heading("Pass-through models", 2);
    ModelProbe model(library, sampleInterval, bitTime);
    const auto channel = ExampleChannel();
    // Runs the example channel through the pass-through model's Impulse, then counts samples that
    // are not exactly equal.
    const auto returned = model.Impulse(channel, "(Zenth_Rx_Pass_Through)");
    std::size_t differing = 0;
    for (std::size_t n = 0; n < channel.size(); ++n) differing += returned[n] != channel[n];
    // The row is added before the check below, but a throw ends Run before the page is written.
    page.Add(
        "<table><tr><th>model</th><th>identity check</th></tr>\n<tr><td>"
        "Zenth_Rx_Pass_Through (64-bit)</td><td>AMI_Init returns the example channel's " +
        std::to_string(channel.size()) + " samples " +
        (differing == 0 ? std::string("unchanged, bit for bit")
                        : std::to_string(differing) + " of them changed") +
        "</td></tr>\n<tr><td>Zenth_Tx_Pass_Through (32-bit)</td><td>a 32-bit library; the "
        "32-bit tests check it the same way</td></tr>\n</table>\n");
    if (differing != 0) throw std::runtime_error(library + " changed the impulse response");
}

int Run(int argc, char** argv) {
    // A wrong argument count exits with 2, distinct from the 1 that main returns when a step
    // throws.
    if (argc != 9) {
        std::cerr << "usage: make_datasheet OUTPUT VERSION RECEIVER.so RECEIVER.ami TRANSMITTER.so "
                     "TRANSMITTER.ami PASS_THROUGH.so PASS_THROUGH.ami\n";
        return 2;
    }
    // argv[3] and argv[5] are also passed by path to SampleRateSection, which builds its own
    // probes at each rate.
    const std::string output = argv[1], version = argv[2];
    ModelProbe rx(argv[3], sampleInterval, bitTime);
    ModelProbe tx(argv[5], sampleInterval, bitTime);
    Page page;
    page.Heading("Quorvel Zenth IBIS-AMI models " + version + ": datasheet", 1);
    page.Paragraph(
        "Every picture on this page was measured on the 64-bit Linux libraries of "
        "this kit through their AMI entry points, at a sample interval of 1.953125 ps "
        "and a bit time of 125 ps (8 GT/s).");
    // Sections are appended in this order, and each .ami file is read just before its section uses
    // it.
    ReceiverSection(page, rx, AmiFile::Read(argv[4]));
    TransmitterSection(page, tx, AmiFile::Read(argv[6]));
    LinkSection(page, tx, rx);
    page.Add(SampleRateSection(argv[3], argv[5], bitTime));
    // CrosstalkSection receives OUTPUT's directory, or "." when OUTPUT contains no slash.
    const std::size_t slash = output.find_last_of('/');
    CrosstalkSection(page, tx, rx, slash == std::string::npos ? "." : output.substr(0, slash));
    (void)AmiFile::Read(argv[8]);
    PassThroughSection(page, argv[7]);

    // Written only after every section has returned, so a failure earlier writes nothing in this
    // run.
    QuorvelZenthSignal::WriteTextFile(output, page.Html(version));
    return 0;
}

}  // namespace
}  // namespace QuorvelZenthDatasheet

int main(int argc, char** argv) {
    // Any std::exception from a section, probe or file is reported with the program's name and
    // exits with 1.
    try {
        return QuorvelZenthDatasheet::Run(argc, argv);
    } catch (const std::exception& error) {
        std::cerr << "make_datasheet: " << error.what() << "\n";
        return 1;
    }
}
