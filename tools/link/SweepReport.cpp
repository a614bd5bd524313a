/*
 * Turns a sweep's recorded inputs and computed points into its report. SweepLayout::Read checks
 * the inputs and yields the grid, channels, flow and timing that every other function here indexes
 * by. Points are ordered channel by channel, each channel holding one point per grid point, so a
 * point index p splits into channel p / grid.points() and grid point p % grid.points(). BestPoint
 * ranks points by ranked eye height and then by width, and WriteSweepCsv writes one table row per
 * point. PlotSweep takes the best point's channel and finds its two telling axes, then writes a
 * data slice and a gnuplot script to the work folder and runs gnuplot on them.
 */
#include "SweepReport.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <stdexcept>

#include "Gnuplot.h"
#include "DecimalNumber.h"
#include "InputError.h"
#include "OutputFile.h"
#include "SweepChannels.h"

namespace QuorvelZenthLink {

namespace {

// Label for columns and plot axes: the axis name behind "tx." or "rx." by its side, e.g.
// "tx.Gain".
std::string Prefixed(const SweepAxis& axis) {
    return (axis.side == Side::Transmitter ? "tx." : "rx.") + axis.name;
}

// Rejects ASCII control bytes (below 0x20, and DEL); bytes from 0x80 up pass, so names in UTF-8
// are kept.
bool Printable(const std::string& text) {
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7f) return false;
    }
    return true;
}

// Text without a comma, quote or newline goes out unchanged; otherwise it is wrapped in quotes
// with each inner quote doubled, e.g. a,"b becomes "a,""b".
std::string CsvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (char c : text) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    return quoted + "\"";
}

}  // namespace

SweepLayout SweepLayout::Read(const nlohmann::json& inputs, const std::string& source) {
    SweepLayout layout;
    // The json errors from at() and get(), and the InputErrors thrown inside, each become one "not
    // the record of a sweep" message naming source.
    try {
        std::vector<SweepAxis> axes;
        for (const nlohmann::json& axis : inputs.at("grid").at("axes")) {
            const std::string model = axis.at("model").get<std::string>();
            if (model != "transmitter" && model != "receiver") {
                throw InputError(source, "an axis of an unknown model '" + model + "'");
            }
            axes.push_back({model == "transmitter" ? Side::Transmitter : Side::Receiver,
                            axis.at("parameter").get<std::string>(),
                            axis.at("values").get<std::vector<std::string>>()});
        }
        // Names and values go into the table and the picture's script.
        for (const SweepAxis& axis : axes) {
            // Every value must read as a decimal; &= keeps checking the remaining values after a
            // failure, and the number read is dropped because only the check matters.
            double ignored;
            bool plain = Printable(axis.name);
            for (const std::string& value : axis.values) plain &= QuorvelZenthSignal::ReadDecimal(value, ignored);
            if (!plain)
                throw InputError(source, "the axis " + axis.name + " is not one of a sweep");
        }
        // The axes are moved in only after every name and value has passed; an InputError from
        // FromAxes is rewrapped below like the others.
        layout.grid = SweepGrid::FromAxes(std::move(axes), source);
        for (const nlohmann::json& channel : inputs.at("channels")) {
            layout.channels.push_back(channel.at("name").get<std::string>());
            if (!Printable(layout.channels.back())) {
                throw InputError(source, "a channel's name holds a control character");
            }
        }
        // bits is read only for flows with a time-domain part and otherwise stays 0.
        layout.flow = ParseSweepFlow(inputs.at("flow").at("kind").get<std::string>());
        if (HasTime(layout.flow)) layout.bits = inputs.at("flow").at("bits").get<std::size_t>();
        layout.bitTime = inputs.at("settings").at("bit_time_s").get<double>();
        layout.ber = inputs.at("settings").at("ber").get<double>();
        layout.link = inputs.at("link").get<std::string>();
    } catch (const nlohmann::json::exception&) {
        throw InputError(source,
                         "not the record of a sweep: a field of its inputs is missing or of "
                         "another kind");
    } catch (const InputError& error) {
        throw InputError(source, std::string("not the record of a sweep: ") + error.what());
    }
    // These checks sit outside the try so that their message is not wrapped a second time;
    // !(bitTime > 0) rejects NaN as well as zero and negative times, and the point cap bounds
    // channels times grid points.
    if (layout.channels.empty() || layout.channels.size() > largestSweepChannels ||
        layout.points() > largestSweepPoints || !(layout.bitTime > 0)) {
        throw InputError(source,
                         "not the record of a sweep: no channel, too many points or no bit time");
    }
    return layout;
}

// When the flow computed both eyes, the statistical one ranks.
double RankedHeight(const SweepPoint& point, SweepFlow flow) {
    return HasStatistical(flow) ? point.height : point.waveHeight;
}

double RankedWidth(const SweepPoint& point, SweepFlow flow) {
    return HasStatistical(flow) ? point.width : point.waveWidth;
}

// Strict comparisons keep the earliest point among exact ties; for a range of one point, first is
// returned without any comparison. The caller must pass first < last, both within points.
std::size_t BestPoint(const std::vector<SweepPoint>& points, SweepFlow flow, std::size_t first,
                      std::size_t last) {
    std::size_t best = first;
    for (std::size_t p = first + 1; p < last; ++p) {
        const double height = RankedHeight(points[p], flow), top = RankedHeight(points[best], flow);
        if (height > top ||
            (height == top && RankedWidth(points[p], flow) > RankedWidth(points[best], flow))) {
            best = p;
        }
    }
    return best;
}

// Joins name=value for each axis in axis order, separated by spaces, taking each value by the grid
// point's coordinate on that axis.
std::string DescribePoint(const SweepGrid& grid, std::size_t point) {
    const std::vector<std::size_t> at = grid.Coordinates(point);
    std::string text;
    for (std::size_t a = 0; a < at.size(); ++a) {
        text +=
            (text.empty() ? "" : " ") + grid.axes()[a].name + "=" + grid.axes()[a].values[at[a]];
    }
    return text;
}

void WriteSweepCsv(const std::string& path, const SweepLayout& layout,
                   const std::vector<SweepPoint>& points) {
    const SweepGrid& grid = layout.grid;
    std::ostringstream csv;
    // The header holds the channel, one column per axis, the eye columns of each flow the sweep
    // ran, and notice last, in the order every row writes them.
    csv << "channel,";
    for (const SweepAxis& axis : grid.axes()) csv << Prefixed(axis) << ',';
    if (HasStatistical(layout.flow)) {
        csv << "eye_height_v,eye_width_s,eye_width_ui,sampling_phase_s,pulse_peak_v,";
    }
    if (HasTime(layout.flow)) {
        csv << "time_eye_height_v,time_eye_width_s,time_eye_width_ui,time_sampling_phase_s,"
               "time_observed_bits,";
    }
    csv << "notice\n";
    for (std::size_t p = 0; p < points.size(); ++p) {
        // With 6 grid points, point 8 is channel 1, grid point 2.
        csv << CsvField(layout.channels[p / grid.points()]) << ',';
        const std::vector<std::size_t> at = grid.Coordinates(p % grid.points());
        // Axis values go out unquoted; Read accepted only values that read as decimals.
        for (std::size_t a = 0; a < at.size(); ++a) csv << grid.axes()[a].values[at[a]] << ',';
        const SweepPoint& point = points[p];
        if (HasStatistical(layout.flow)) {
            // Width in UI is width over bit time, e.g. 75e-12 s over 100e-12 s gives 0.75.
            csv << PlotNumber(point.height) << ',' << PlotNumber(point.width) << ','
                << PlotNumber(point.width / layout.bitTime) << ',' << PlotNumber(point.phase) << ','
                << PlotNumber(point.pulsePeak) << ',';
        }
        if (HasTime(layout.flow)) {
            csv << PlotNumber(point.waveHeight) << ',' << PlotNumber(point.waveWidth) << ','
                << PlotNumber(point.waveWidth / layout.bitTime) << ','
                << PlotNumber(point.wavePhase) << ',' << point.observedBits << ',';
        }
        csv << CsvField(point.notice) << '\n';
    }
    QuorvelZenthSignal::WriteTextFile(path, csv.str());
}

std::pair<std::size_t, std::size_t> TellingAxes(const SweepGrid& grid,
                                                const std::vector<double>& heights) {
    const std::size_t count = grid.axes().size();
    // spread[a] is the range, over axis a's values, of the best height reached with that value:
    // best heights of 0.2, 0.5 and 0.3 for three values give a spread of 0.3.
    std::vector<double> spread(count, 0.0);
    for (std::size_t a = 0; a < count; ++a) {
        std::vector<double> best(grid.axes()[a].values.size(), -1.0);
        for (std::size_t p = 0; p < heights.size(); ++p) {
            // heights holds one entry per grid point, so p is a grid point here.
            double& value = best[grid.Coordinates(p)[a]];
            value = std::max(value, heights[p]);
        }
        spread[a] = *std::max_element(best.begin(), best.end()) -
                    *std::min_element(best.begin(), best.end());
    }
    // The largest spread, then the largest of the others; earlier among equals.
    std::size_t first = 0;
    for (std::size_t a = 1; a < count; ++a) {
        if (spread[a] > spread[first]) first = a;
    }
    // second starts at first and takes the first other axis, then any axis with a larger spread;
    // with one axis it stays equal to first, which PlotSweep reads as a single curve.
    std::size_t second = first;
    for (std::size_t a = 0; a < count; ++a) {
        if (a != first && (second == first || spread[a] > spread[second])) second = a;
    }
    // The pair comes back in axis order, so the earlier axis becomes the picture's x axis.
    return {std::min(first, second), std::max(first, second)};
}

void PlotSweep(const std::string& png, const std::string& work, const SweepLayout& layout,
               const std::vector<SweepPoint>& points, std::size_t bestPoint) {
    const SweepGrid& grid = layout.grid;
    // A grid without axes gets no picture.
    if (grid.axes().empty()) return;
    // The best point's channel.
    const std::size_t channel = bestPoint / grid.points();
    // Only that channel's heights, indexed by grid point.
    std::vector<double> heights(grid.points());
    for (std::size_t g = 0; g < grid.points(); ++g) {
        heights[g] = RankedHeight(points[channel * grid.points() + g], layout.flow);
    }
    const std::size_t bestInGrid = bestPoint % grid.points();
    const auto [xAxis, yAxis] = TellingAxes(grid, heights);
    const std::vector<std::size_t> best = grid.Coordinates(bestInGrid);
    const SweepAxis& x = grid.axes()[xAxis];
    const SweepAxis& y = grid.axes()[yAxis];
    const bool single = xAxis == yAxis;

    // The slice through the best point along the two axes (one row along
    // the one axis).
    std::ostringstream data;
    const std::size_t rows = single ? 1 : y.values.size();
    // Zero-filled; each cell is then set by the one grid point that matches the best point on
    // every other axis.
    std::vector<double> slice(x.values.size() * rows, 0.0);
    for (std::size_t p = 0; p < heights.size(); ++p) {
        const std::vector<std::size_t> at = grid.Coordinates(p);
        bool inSlice = true;
        for (std::size_t a = 0; a < at.size(); ++a) {
            if (a != xAxis && a != yAxis && at[a] != best[a]) inSlice = false;
        }
        const std::size_t row = single ? 0 : at[yAxis];
        if (inSlice) slice[row * x.values.size() + at[xAxis]] = heights[p];
    }
    // Rows read "x index, y index, height", with x outer and y inner. Values are plotted at their
    // indices and labelled by the tics, so uneven values sit evenly spaced.
    for (std::size_t i = 0; i < x.values.size(); ++i) {
        for (std::size_t j = 0; j < rows; ++j) {
            data << i << ' ' << j << ' ' << PlotNumber(slice[j * x.values.size() + i]) << '\n';
        }
        // A blank line ends a scan line of the map; a curve runs on.
        if (!single) data << '\n';
    }
    QuorvelZenthSignal::WriteTextFile(work + "/sweep_slice.dat", data.str());

    // every is the size over 16, at least 1: 40 values give every 2 and labels at indices 0, 2,
    // ..., 38.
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
    // top is the best point's ranked height, taken from this channel's heights.
    const double top = heights[bestInGrid];
    std::string subtitle = "circle: the best point, " + DescribePoint(grid, bestInGrid) +
                           ", height " + ShortNumber(top) + " V";
    if (!held.empty()) subtitle += "; other axes at their best: " + held;
    const std::string title =
        HasStatistical(layout.flow)
            ? "Statistical eye height (V) at BER " + ShortNumber(layout.ber)
            : "Time-domain eye height (V) over " + std::to_string(layout.bits) + " bits";
    // The channel is named only when the sweep has several.
    const std::string link = layout.channels.size() == 1
                                 ? layout.link
                                 : layout.link + ", channel " + layout.channels[channel];
    std::ostringstream script;
    // Two lines, so that a long link name is not clipped.
    script << GnuplotPngHeader(PathFrom(work, png), 1000, 780) << "set tmargin 6\nset title "
           << GnuplotQuoted(title) << ".\"\\n\"." << GnuplotQuoted(link)
           << " offset 0,1.5\nset label 1 " << GnuplotQuoted(subtitle)
           << " at screen 0.5,0.9 center\nunset key\n"
           << "set xlabel " << GnuplotQuoted(Prefixed(x)) << "\nset xtics " << tics(x) << "\n";
    // Appended to a plot of the '+' pseudo-file at one fixed coordinate pair; every ::0::0 keeps a
    // single sample, so the circle is drawn once.
    const std::string marker =
        " every ::0::0 with points pt 6 ps 3 lw 3 lc rgb '#ff3030' title 'best point'\n";
    if (single) {
        // With one axis, the slice is a curve of height against the x index, and the best point is
        // circled.
        script
            << "set ylabel 'eye height (V)'\nset grid\n"
            << "plot " << GnuplotQuoted("sweep_slice.dat")
            << " using 1:3 with linespoints lw 2 pt 7 lc rgb '#1f5fa8' notitle, \\\n  '+' using ("
            << best[xAxis] << "):(" << PlotNumber(top) << ")" << marker;
    } else {
        // The ranges reach half a step past the first and last index so that the edge cells of the
        // image show whole. The boxxyerror layer covers each cell whose height is not above zero
        // with a grey unit box; cells above zero map to 1/0, which gnuplot skips.
        script << "set ylabel " << GnuplotQuoted(Prefixed(y)) << "\nset ytics " << tics(y) << "\n"
               << "set cblabel 'eye height (V)'\nset palette defined (0 '#440154', 1 '#3b528b', 2 "
                  "'#21918c', 3 '#5ec962', 4 '#fde725')\n"
               << "set xrange [-0.5:" << x.values.size() - 0.5
               << "]\nset yrange [-0.5:" << y.values.size() - 0.5 << "]\n"
               << "set label 2 " << GnuplotQuoted("best " + ShortNumber(top) + " V") << " at "
               << best[xAxis] << "," << best[yAxis] << " offset 2.2,1.2 front tc rgb '#ff3030'\n"
               << "set key outside bottom center horizontal\n"
               // Closed eyes in a colour of their own, not the palette's lowest.
               << "plot " << GnuplotQuoted("sweep_slice.dat")
               << " using 1:2:3 with image notitle, \\\n  " << GnuplotQuoted("sweep_slice.dat")
               << " using ($3 > 0 ? 1/0 : $1):2:(0.5):(0.5) with boxxyerror fs solid 1.0 "
                  "noborder lc rgb '#9a9a9a' title 'closed at this BER', \\\n  '+' using ("
               << best[xAxis] << "):(" << best[yAxis] << ")" << marker;
    }
    // The script is written after the data file it reads, then run.
    QuorvelZenthSignal::WriteTextFile(work + "/sweep.gp", script.str());
    RunGnuplot(work + "/sweep.gp");
}

}  // namespace QuorvelZenthLink
