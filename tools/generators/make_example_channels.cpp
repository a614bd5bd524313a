// Writes the model kit's example channels: matched lines on a mid-loss
// board (BoardLine) of a given loss at 4 GHz, as Touchstone 2-ports,
//
//   make_example_channels <folder>/channel_<N>dB.s2p ...
//
// each file's loss taken from its name. The output depends on nothing but
// this program, so re-running it must reproduce the committed files.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "BoardLine.h"
#include "OutputFile.h"

namespace {

using QuorvelZenthSignal::BoardLine;

constexpr double lossFrequency = 4e9;
// 0 to 40 GHz: far past the lines' useful band, with a step fine enough
// for the longest line's delay and response.
constexpr double step = 20e6;
constexpr int steps = 2000;

std::string ChannelText(double decibels) {
    const BoardLine line = BoardLine::WithLoss(decibels, lossFrequency);
    std::ostringstream text;
    char buffer[512];
    std::snprintf(buffer, sizeof buffer,
                  "! Quorvel Zenth model kit: example channel, %g dB at 4 GHz.\n"
                  "! A matched line %.4g m long on a mid-loss board (relative permittivity %g\n"
                  "! and loss tangent %g at 1 GHz, wideband Debye; skin effect %g Np/m at\n"
                  "! 1 GHz, growing as the root of the frequency): S21 = S12 = the line,\n",
                  decibels, line.length(), BoardLine::kMidLossBoard.permittivity,
                  BoardLine::kMidLossBoard.lossTangent, BoardLine::kMidLossBoard.skinLossAt1GHz);
    text << buffer;
    text << "! S11 = S22 = 0.\n"
            "! Made by tools/generators/make_example_channels: regenerate, do not edit.\n"
            "# GHz S RI R 50\n";
    for (int k = 0; k <= steps; ++k) {
        const double f = k * step;
        const std::complex<double> s21 = line.Transfer(f);
        // + 0.0: no "-0" where a part is zero.
        const double real = s21.real() + 0.0, imaginary = s21.imag() + 0.0;
        std::snprintf(buffer, sizeof buffer, "%.5g 0 0 %.9g %.9g %.9g %.9g 0 0\n", f / 1e9, real,
                      imaginary, real, imaginary);
        text << buffer;
    }
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <folder>/channel_<N>dB.s2p...\n";
        return 2;
    }
    try {
        const std::string prefix = "channel_", suffix = "dB.s2p";
        for (int i = 1; i < argc; ++i) {
            const std::string path = argv[i];
            const std::string file = std::filesystem::path(path).filename().string();
            const bool named = file.size() > prefix.size() + suffix.size() &&
                               file.compare(0, prefix.size(), prefix) == 0 &&
                               file.compare(file.size() - suffix.size(), suffix.size(), suffix) == 0;
            const std::string loss =
                named ? file.substr(prefix.size(), file.size() - prefix.size() - suffix.size())
                      : std::string();
            if (loss.empty() || loss.find_first_not_of("0123456789") != std::string::npos) {
                throw std::runtime_error(file + " is not named channel_<N>dB.s2p");
            }
            QuorvelZenthSignal::WriteTextFile(path, ChannelText(std::stod(loss)));
        }
    } catch (const std::exception& error) {
        std::cerr << "make_example_channels: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
