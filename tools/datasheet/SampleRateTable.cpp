/*
 * Measures the receiver and transmitter libraries at five samples-per-bit settings and renders the
 * results as an HTML table. For each setting, Measure builds fresh probes at dt = bitTime /
 * samplesPerBit. It derives five figures: each model's small-signal DC gain, the transmitter's
 * pulse peak over the example channel, and the link's statistical and time-domain eye heights.
 * SampleRateSection collects one Figures row per setting, in the order of samplesPerBitShown. It
 * then divides every figure by the last row's, so that list's final entry is the reference for
 * every ratio.
 */
#include "SampleRateTable.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "Convolution.h"
#include "ExampleSignals.h"
#include "ModelProbe.h"
#include "Prbs.h"
#include "PulseResponse.h"
#include "StatisticalEye.h"
#include "SvgChart.h"
#include "WaveformEye.h"

namespace QuorvelZenthDatasheet {

namespace {

// Ascending order matters: the last entry (256) is the reference row, and SampleRateSection
// indexes this array by row to label each table line.
constexpr int samplesPerBitShown[] = {16, 32, 64, 128, 256};
// Both parameter strings select linear mode (LTI_mode 1) and are used unchanged at every rate.
const char* const receiverDefaults = "(Larkspur (EQ_Level 8) (Limit 0) (LTI_mode 1))";
const char* const transmitterDefaults =
    "(Foxglove (VOD_Level 7) (DE_Level 2) (gain_debugonly 1) (LTI_mode 1))";
constexpr std::size_t channelBits = 16;  // the example channel's length
// The time-domain eye's length, and the leading bits it skips while the link settles; at 16
// samples per bit, 600 bits is 9600 samples.
constexpr std::size_t eyeBits = 600, settleBits = 40;

struct Figures {
    double receiverGain, transmitterGain, transmitterPulsePeak, statisticalEye, timeDomainEye;
};

// The output over the input of a small constant once the model has settled:
// its DC gain where the output stage is linear.
double SmallSignalGain(ModelProbe& model, const char* parameters, std::size_t samplesPerBit) {
    // The settled output is divided by this level at the end to give volts per volt; e.g. an
    // output of 5e-4 gives a gain of 5.
    const double level = 1e-4;
    const std::vector<double> unit(samplesPerBit, 0.0);
    // Sixteen bits of the constant input give the model time to settle before the last output
    // sample is read.
    const auto output = model.Wave(unit, std::vector<double>(16 * samplesPerBit, level), parameters);
    return output.back() / level;
}

Figures Measure(const std::string& receiverLibrary, const std::string& transmitterLibrary,
                double bitTime, std::size_t samplesPerBit) {
    // E.g. 125 ps at 16 samples per bit gives dt = 7.8125 ps; at 256 it gives 0.48828125 ps.
    const double dt = bitTime / static_cast<double>(samplesPerBit);
    ModelProbe rx(receiverLibrary, dt, bitTime), tx(transmitterLibrary, dt, bitTime);
    // The channel spans channelBits bit times at every rate, so its length in samples grows with
    // the rate: 256 rows at 16, 4096 at 256.
    const std::size_t rows = channelBits * samplesPerBit;
    const std::vector<double> channel = QuorvelZenthHost::ExampleChannel(dt, rows, 0).values;

    Figures figures{};
    figures.receiverGain = SmallSignalGain(rx, receiverDefaults, samplesPerBit);
    figures.transmitterGain = SmallSignalGain(tx, transmitterDefaults, samplesPerBit);

    // Statistical flow: the channel impulse passes through the transmitter's Impulse, then the
    // receiver's, and the eye is built from the resulting pulse response with default settings.
    const auto sent = tx.Impulse(channel, transmitterDefaults);
    figures.transmitterPulsePeak = QuorvelZenthSignal::PulsePeak(sent.data(), rows, samplesPerBit, dt);
    const auto received = rx.Impulse(sent, receiverDefaults);
    const QuorvelZenthLink::StatisticalEye eye(
        QuorvelZenthSignal::PulseResponse(received.data(), rows, samplesPerBit, dt), samplesPerBit,
        dt, QuorvelZenthLink::EyeSettings{});
    figures.statisticalEye = eye.opening().height;

    // Time-domain flow: a PRBS drives the transmitter's Wave, is convolved with the channel, and
    // passes through the receiver's Wave, which is also given the channel impulse.
    const auto wave = tx.Wave(std::vector<double>(samplesPerBit, 0.0),
                              QuorvelZenthSignal::PrbsWave(samplesPerBit, eyeBits),
                              transmitterDefaults);
    const auto arriving = QuorvelZenthSignal::Convolve(wave, channel.data(), rows, dt);
    const auto output = rx.Wave(channel, arriving, receiverDefaults);
    figures.timeDomainEye = QuorvelZenthSignal::Eye(output, QuorvelZenthSignal::PrbsBits(eyeBits),
                                                    samplesPerBit, settleBits)
                                .height;
    return figures;
}

// Prints the figure and, in brackets, its ratio to the reference; e.g. 0.98 against 1.0 prints
// "0.98 (0.9800)".
std::string Cell(double value, double reference) {
    char text[64];
    std::snprintf(text, sizeof text, "<td>%.5g (%.4f)</td>", value, value / reference);
    return text;
}

}  // namespace

std::string SampleRateSection(const std::string& receiverLibrary,
                              const std::string& transmitterLibrary, double bitTime) {
    // Every rate is measured before any HTML is built, because the ratios need the 256-sample row,
    // which is measured last.
    std::vector<Figures> rows;
    for (int samplesPerBit : samplesPerBitShown) {
        rows.push_back(Measure(receiverLibrary, transmitterLibrary, bitTime,
                               static_cast<std::size_t>(samplesPerBit)));
    }
    const Figures& finest = rows.back();
    std::string html =
        "<h2>Sample rate</h2>\n<p>" +
        Escaped("The same models at the sample intervals a simulator may pick, defaults, bit "
                "time 125 ps, the example channel (16 bits long): each figure and, in "
                "brackets, its ratio to the figure at 256 samples per bit. The DC gains are "
                "those of the waveform models for a small signal (AMI_GetWave); the pulse peak "
                "is the transmitter's linear-mode response to one bit over the channel "
                "(AMI_Init); the eyes are the link's statistical eye at 1e-12 without jitter "
                "or noise (AMI_Init of both models) and its time-domain eye over 600 bits of "
                "PRBS-7 (AMI_GetWave of both).") +
        "</p>\n<table><tr><th>samples per bit</th><th>Larkspur DC gain</th>"
        "<th>Foxglove DC gain</th><th>Foxglove pulse peak (V)</th>"
        "<th>statistical eye (V)</th><th>time-domain eye (V)</th></tr>\n";
    // Row i was measured at samplesPerBitShown[i], so the same array labels the row.
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Figures& f = rows[i];
        html += "<tr><td>" + std::to_string(samplesPerBitShown[i]) + "</td>" +
                Cell(f.receiverGain, finest.receiverGain) +
                Cell(f.transmitterGain, finest.transmitterGain) +
                Cell(f.transmitterPulsePeak, finest.transmitterPulsePeak) +
                Cell(f.statisticalEye, finest.statisticalEye) +
                Cell(f.timeDomainEye, finest.timeDomainEye) + "</tr>\n";
    }
    return html + "</table>\n";
}

}  // namespace QuorvelZenthDatasheet
