/*
 * Builds a statistical eye's two bathtub curves and writes them, and a set of pulse responses, as
 * CSV text. MakeBathtubs samples the eye's error ratio at threshold 0 for each sample column over
 * two bits, then at the sampling phase over a voltage sweep. WriteBathtubCsv writes both curves
 * one after the other, each row tagged with its curve's name. WritePulseCsv lines up the channel,
 * link and crosstalk pulses sample by sample. Each writer builds the whole text before passing it
 * to WriteTextFile.
 */
#include "Bathtub.h"

#include <algorithm>
#include <sstream>

#include "Gnuplot.h"
#include "OutputFile.h"

namespace QuorvelZenthLink {

namespace {

constexpr int kVoltagePoints = 801;

}  // namespace

Bathtubs MakeBathtubs(const StatisticalEye& eye, double sampleInterval) {
    Bathtubs result;
    const long period = static_cast<long>(eye.samplesPerBit());
    // There are 2 * period columns, from -period to period - 1; with 32 samples per bit that is
    // -32 through 31.
    for (long column = -period; column < period; ++column) {
        // The double modulo keeps q in [0, period) for negative columns: with period 32 and
        // firstPhase 5, column -32 gives -37 % 32 = -5, then (-5 + 32) % 32 = 27.
        const auto q =
            static_cast<std::size_t>(((column - eye.firstPhase()) % period + period) % period);
        result.time.push_back(
            {static_cast<double>(column) * sampleInterval, eye.ErrorRatio(q, 0.0)});
    }
    // The reach is clamped so that an eye with no reach still gets a sweep of nonzero width.
    const double reach = std::max(eye.reach(), 1e-6);
    for (int i = 0; i < kVoltagePoints; ++i) {
        // The 801 points split [-reach, reach] into 800 equal steps: i = 0 gives -reach, i = 400
        // gives 0 and i = 800 gives +reach.
        const double v = reach * (2.0 * i / (kVoltagePoints - 1) - 1);
        result.voltage.push_back({v, eye.ErrorRatio(eye.samplingPhaseIndex(), v)});
    }
    return result;
}

void WriteBathtubCsv(const std::string& path, const Bathtubs& bathtubs) {
    std::ostringstream csv;
    csv << "curve,x,ber_at_most,ber_at_least,below_floor\n";
    // Each pair holds a pointer to its curve, so the loop reads the vectors without copying them.
    for (const auto& [name, curve] :
         {std::pair{"time", &bathtubs.time}, std::pair{"voltage", &bathtubs.voltage}}) {
        for (const BathtubPoint& point : *curve) {
            csv << name << ',' << PlotNumber(point.x) << ',' << PlotNumber(point.ber.atMost) << ','
                << PlotNumber(point.ber.atLeast) << ',' << (point.BelowFloor() ? 1 : 0) << '\n';
        }
    }
    QuorvelZenthSignal::WriteTextFile(path, csv.str());
}

void WritePulseCsv(const std::string& path, const std::vector<double>& channel,
                   const std::vector<double>& link, double sampleInterval,
                   const std::vector<std::vector<double>>& crosstalk) {
    std::ostringstream csv;
    csv << "time_s,channel_v,link_v";
    // The row count is the longest of all the pulses.
    std::size_t count = std::max(channel.size(), link.size());
    for (std::size_t a = 0; a < crosstalk.size(); ++a) {
        csv << ",xtalk" << a + 1 << "_v";
        count = std::max(count, crosstalk[a].size());
    }
    csv << '\n';
    // Past the end of a shorter pulse the value written is 0.
    const auto at = [](const std::vector<double>& values, std::size_t n) {
        return PlotNumber(n < values.size() ? values[n] : 0.0);
    };
    for (std::size_t n = 0; n < count; ++n) {
        csv << PlotNumber(static_cast<double>(n) * sampleInterval) << ',' << at(channel, n) << ','
            << at(link, n);
        for (const std::vector<double>& aggressor : crosstalk) csv << ',' << at(aggressor, n);
        csv << '\n';
    }
    QuorvelZenthSignal::WriteTextFile(path, csv.str());
}

}  // namespace QuorvelZenthLink
