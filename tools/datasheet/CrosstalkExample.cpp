/*
 * Builds an 8-port Touchstone text from closed-form line and far-end crosstalk responses, writes
 * it into the given folder, and reads it back through LoadChannel. EightPortText fills a symmetric
 * S-matrix at each frequency and prints it in real/imaginary pairs, four per line.
 * MakeCrosstalkChannel names the victim and aggressor pairs in the same NEAR-FAR form for both the
 * result and the channel options. It then copies the loaded matrix's first column as the through
 * response and its second as the crosstalk.
 */
#include "CrosstalkExample.h"

#include <complex>
#include <cstdio>
#include <sstream>

#include "ChannelSource.h"
#include "OutputFile.h"

namespace QuorvelZenthDatasheet {

namespace {

constexpr double pi = 3.14159265358979323846;
// 100 MHz to 150 GHz, where the lines are down by 69 dB.
constexpr double step = 100e6;
// k runs from 1, so the file holds 1500 frequencies, 100 MHz to 150 GHz, and none at 0 Hz.
constexpr int points = 1500;

std::complex<double> Line(double f) {
    // Triple pole at 1/(2π·15 ps), about 10.6 GHz, behind a 200 ps delay with gain 0.8.
    const std::complex<double> pole(1.0, 2 * pi * f * 15e-12);
    return 0.8 * std::polar(1.0, -2 * pi * f * 200e-12) / (pole * pole * pole);
}

// Far-end crosstalk of coupled lines: the through response's derivative,
// band-limited by a pole at 8 GHz, 0.25 at its peak.
std::complex<double> FarEnd(double f) {
    // jω·20 ps over 1 + jω·20 ps puts the pole at 1/(2π·20 ps), about 8 GHz, and tends to 1, so
    // the crosstalk tends to 0.25 times the line.
    const std::complex<double> derivative(0.0, 2 * pi * f * 20e-12);
    return 0.25 * derivative / (1.0 + derivative) * Line(f);
}

std::string EightPortText() {
    std::ostringstream text;
    text << "! two differential pairs: victim 1-3,2-4, aggressor 5-7,6-8 (ports 1 2 5 6 at one "
            "end)\n# GHz S RI R 50\n";
    for (int k = 1; k <= points; ++k) {
        const double f = k * step;
        // Ports index from 1, so row and column 0 stay unused. The zero initialisation makes every
        // pair not set below zero.
        std::complex<double> s[9][9] = {};
        const auto both = [&](int a, int b, std::complex<double> value) {
            s[a][b] = s[b][a] = value;
        };
        for (int port = 1; port <= 8; ++port) s[port][port] = 0.02;
        for (const auto& [near, far] : {std::pair{1, 3}, {2, 4}, {5, 7}, {6, 8}})
            both(near, far, Line(f));
        // Each victim far end (3, 4) is coupled to the matching aggressor near end (5, 6).
        both(3, 5, FarEnd(f));
        both(4, 6, FarEnd(f));
        char value[64];
        // Frequency in GHz, matching the "# GHz" option line.
        std::snprintf(value, sizeof value, "%.9g", f / 1e9);
        text << value;
        for (int row = 1; row <= 8; ++row) {
            for (int column = 1; column <= 8; ++column) {
                // A break before columns 5 and 1 (except on the first row) gives each row two
                // lines of four pairs; the first line of each frequency starts after the frequency
                // itself.
                if (column == 5 || (column == 1 && row > 1)) text << '\n';
                std::snprintf(value, sizeof value, " %.12g %.12g", s[row][column].real(),
                              s[row][column].imag());
                text << value;
            }
        }
        text << '\n';
    }
    return text.str();
}

}  // namespace

CrosstalkChannel MakeCrosstalkChannel(const std::string& folder, double sampleInterval,
                                      double bitTime) {
    CrosstalkChannel result;
    result.file = folder + "/crosstalk_example.s8p";
    result.victim = "1-3,2-4";
    result.aggressor = "5-7,6-8";
    QuorvelZenthSignal::WriteTextFile(result.file, EightPortText());
    QuorvelZenthLink::ChannelOptions options;
    options.file = result.file;
    options.s4pLines = result.victim;
    options.aggressorLines = {result.aggressor};
    options.sampleInterval = sampleInterval;
    options.bitTime = bitTime;
    const QuorvelZenthLink::Channel channel = QuorvelZenthLink::LoadChannel(options);
    const std::size_t rows = channel.matrix.rows;
    // Column 0 is taken as the victim's through response and column 1 as the aggressor's
    // crosstalk, each `rows` samples long.
    result.through.assign(channel.matrix.column(0), channel.matrix.column(0) + rows);
    result.crosstalk.assign(channel.matrix.column(1), channel.matrix.column(1) + rows);
    return result;
}

}  // namespace QuorvelZenthDatasheet
