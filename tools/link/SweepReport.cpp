#include "SweepReport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "Gnuplot.h"
#include "OutputFile.h"

namespace QuorvelZenthLink {

namespace {

std::string Prefixed(const SweepAxis& axis) {
    return (axis.side == Side::Transmitter ? "tx." : "rx.") + axis.name;
}

std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

std::string DescribePoint(const SweepGrid& grid, std::size_t point) {
    const std::vector<std::size_t> at = grid.Coordinates(point);
    std::string text;
    for (std::size_t a = 0; a < at.size(); ++a) {
        text +=
            (text.empty() ? "" : " ") + grid.axes()[a].name + "=" + grid.axes()[a].values[at[a]];
    }
    return text;
}

void WriteSweepCsv(const std::string& path, const SweepGrid& grid, const SweepOutcome& outcome,
                   double bitTime) {
    std::ostringstream csv;
    for (const SweepAxis& axis : grid.axes()) csv << Prefixed(axis) << ',';
    csv << "eye_height_v,eye_width_s,eye_width_ui,sampling_phase_s,pulse_peak_v,notice\n";
    for (std::size_t p = 0; p < outcome.points.size(); ++p) {
        const std::vector<std::size_t> at = grid.Coordinates(p);
        for (std::size_t a = 0; a < at.size(); ++a) csv << grid.axes()[a].values[at[a]] << ',';
        const SweepPoint& point = outcome.points[p];
        csv << PlotNumber(point.height) << ',' << PlotNumber(point.width) << ','
            << PlotNumber(point.width / bitTime) << ',' << PlotNumber(point.phase) << ','
            << PlotNumber(point.pulsePeak) << ',' << CsvField(point.notice) << '\n';
    }
    QuorvelZenthSignal::WriteTextFile(path, csv.str());
}

std::pair<std::size_t, std::size_t> TellingAxes(const SweepGrid& grid,
                                                const SweepOutcome& outcome) {
    const std::size_t count = grid.axes().size();
    std::vector<double> spread(count, 0.0);
    for (std::size_t a = 0; a < count; ++a) {
        std::vector<double> best(grid.axes()[a].values.size(), -1.0);
        for (std::size_t p = 0; p < outcome.points.size(); ++p) {
            double& value = best[grid.Coordinates(p)[a]];
            value = std::max(value, outcome.points[p].height);
        }
        spread[a] = *std::max_element(best.begin(), best.end()) -
                    *std::min_element(best.begin(), best.end());
    }
    // The largest spread, then the largest of the others; earlier among equals.
    std::size_t first = 0;
    for (std::size_t a = 1; a < count; ++a) {
        if (spread[a] > spread[first]) first = a;
    }
    std::size_t second = first;
    for (std::size_t a = 0; a < count; ++a) {
        if (a != first && (second == first || spread[a] > spread[second])) second = a;
    }
    return {std::min(first, second), std::max(first, second)};
}

void PlotSweep(const std::string& png, const std::string& work, const SweepGrid& grid,
               const SweepOutcome& outcome, double ber, const std::string& link) {
    if (grid.axes().empty()) return;
    const auto [xAxis, yAxis] = TellingAxes(grid, outcome);
    const std::vector<std::size_t> best = grid.Coordinates(outcome.best);
    const SweepAxis& x = grid.axes()[xAxis];
    const SweepAxis& y = grid.axes()[yAxis];
    const bool single = xAxis == yAxis;

    // The slice through the best point along the two axes.
    std::ostringstream data;
    std::vector<double> slice(x.values.size() * y.values.size(), 0.0);
    for (std::size_t p = 0; p < outcome.points.size(); ++p) {
        const std::vector<std::size_t> at = grid.Coordinates(p);
        bool inSlice = true;
        for (std::size_t a = 0; a < at.size(); ++a) {
            if (a != xAxis && a != yAxis && at[a] != best[a]) inSlice = false;
        }
        if (inSlice) slice[at[yAxis] * x.values.size() + at[xAxis]] = outcome.points[p].height;
    }
    const std::size_t rows = single ? 1 : y.values.size();
    for (std::size_t i = 0; i < x.values.size(); ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            data << i << ' ' << j << ' ' << PlotNumber(slice[j * x.values.size() + i]) << '\n';
        }
        data << '\n';
    }
    QuorvelZenthSignal::WriteTextFile(work + "/sweep_slice.dat", data.str());

    auto tics = [](const SweepAxis& axis) {
        std::string text = "(";
        const std::size_t every = std::max<std::size_t>(1, axis.values.size() / 16);
        for (std::size_t i = 0; i < axis.values.size(); i += every) {
            text += (i == 0 ? "" : ", ") + GnuplotQuoted(axis.values[i]) + " " + std::to_string(i);
        }
        return text + ")";
    };
    std::string held;
    for (std::size_t a = 0; a < grid.axes().size(); ++a) {
        if (a == xAxis || a == yAxis) continue;
        held +=
            (held.empty() ? "" : ", ") + grid.axes()[a].name + "=" + grid.axes()[a].values[best[a]];
    }
    const SweepPoint& top = outcome.points[outcome.best];
    std::string subtitle = "circle: the best point, " + DescribePoint(grid, outcome.best) +
                           ", height " + ShortNumber(top.height) + " V";
    if (!held.empty()) subtitle += "; other axes at their best: " + held;
    std::ostringstream script;
    // Two lines, so that a long link name is not clipped.
    script << GnuplotPngHeader(png, 1000, 780) << "set tmargin 6\nset title "
           << GnuplotQuoted("Statistical eye height (V) at BER " + ShortNumber(ber)) << ".\"\\n\"."
           << GnuplotQuoted(link) << " offset 0,1.5\nset label 1 " << GnuplotQuoted(subtitle)
           << " at screen 0.5,0.9 center\nunset key\n"
           << "set xlabel " << GnuplotQuoted(Prefixed(x)) << "\nset xtics " << tics(x) << "\n";
    const std::string marker =
        " every ::0::0 with points pt 6 ps 3 lw 3 lc rgb '#ff3030' title 'best point'\n";
    if (single) {
        script
            << "set ylabel 'eye height (V)'\nset grid\n"
            << "plot " << GnuplotQuoted(work + "/sweep_slice.dat")
            << " using 1:3 with linespoints lw 2 pt 7 lc rgb '#1f5fa8' notitle, \\\n  '+' using ("
            << best[xAxis] << "):(" << PlotNumber(top.height) << ")" << marker;
    } else {
        script << "set ylabel " << GnuplotQuoted(Prefixed(y)) << "\nset ytics " << tics(y) << "\n"
               << "set cblabel 'eye height (V)'\nset palette defined (0 '#440154', 1 '#3b528b', 2 "
                  "'#21918c', 3 '#5ec962', 4 '#fde725')\n"
               << "set xrange [-0.5:" << x.values.size() - 0.5
               << "]\nset yrange [-0.5:" << y.values.size() - 0.5 << "]\n"
               << "set label 2 " << GnuplotQuoted("best " + ShortNumber(top.height) + " V")
               << " at " << best[xAxis] << "," << best[yAxis]
               << " offset 2.2,1.2 front tc rgb '#ff3030'\n"
               << "set key outside bottom center horizontal\n"
               // Closed eyes in a colour of their own, not the palette's lowest.
               << "plot " << GnuplotQuoted(work + "/sweep_slice.dat")
               << " using 1:2:3 with image notitle, \\\n  "
               << GnuplotQuoted(work + "/sweep_slice.dat")
               << " using ($3 > 0 ? 1/0 : $1):2:(0.5):(0.5) with boxxyerror fs solid 1.0 "
                  "noborder lc rgb '#9a9a9a' title 'closed at this BER', \\\n  '+' using ("
               << best[xAxis] << "):(" << best[yAxis] << ")" << marker;
    }
    QuorvelZenthSignal::WriteTextFile(work + "/sweep.gp", script.str());
    RunGnuplot(work + "/sweep.gp");
}

}  // namespace QuorvelZenthLink
