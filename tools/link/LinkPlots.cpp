/*
 * Draws three pictures of a link run with gnuplot. Each method formats its data as columns in
 * string streams, writes them as .dat files under work with WriteTextFile, writes a .gp script
 * that starts with GnuplotPngHeader and plots those files by bare name, then runs gnuplot on it.
 * All three share dt, which turns sample indices into ns or ps, link for the titles, and ber for
 * the target line and contour. File names are fixed for each picture, so every call overwrites the
 * files from the last call of the same method.
 */
#include "LinkPlots.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "Gnuplot.h"
#include "OutputFile.h"

namespace QuorvelZenthLink {

namespace {

const double berFloor = std::log10(kBerFloor);  // the smallest error ratio drawn
// Number of thresholds sampled in each column of the statistical eye's map, evenly spaced over
// [-reach, reach].
constexpr int thresholdRows = 240;

// A title of two lines, the second naming the link, so that a long link
// name is not clipped.
std::string TwoLineTitle(const std::string& first, const std::string& second) {
    // Joins the two quoted parts with gnuplot's . string concatenation around a double-quoted \n,
    // which gnuplot turns into the line break.
    return GnuplotQuoted(first) + ".\"\\n\"." + GnuplotQuoted(second);
}

// A ratio of 0, a negative value or NaN fails ber > 0 and is written as the floor, like any ratio
// under kBerFloor, so no -inf or NaN reaches a data file.
std::string Log10(double ber) {
    return PlotNumber(ber > 0 ? std::max(std::log10(ber), berFloor) : berFloor);
}

}  // namespace

// sampleInterval is seconds per sample, scaled by 1e9 to ns and 1e12 to ps below; target is the
// bit error ratio drawn as the target.
LinkPlots::LinkPlots(std::string folder, std::string name, double sampleInterval, double target)
    : work(std::move(folder)), link(std::move(name)), dt(sampleInterval), ber(target) {}

std::string LinkPlots::File(const std::string& name) const { return work + "/" + name; }

void LinkPlots::Pulse(const std::string& png, const StatisticalEye& eye,
                      const std::vector<double>& channelPulse) const {
    const std::vector<double>& pulse = eye.pulse();
    // Length of one sample in ns, so sample n is drawn at n * ns.
    const double ns = dt * 1e9;
    std::ostringstream linkData, channelData, cursorData;
    for (std::size_t n = 0; n < pulse.size(); ++n)
        linkData << PlotNumber(n * ns) << ' ' << PlotNumber(pulse[n]) << '\n';
    for (std::size_t n = 0; n < channelPulse.size(); ++n) {
        channelData << PlotNumber(n * ns) << ' ' << PlotNumber(channelPulse[n]) << '\n';
    }
    // From four bits before cursor 0 to three bits after the response has
    // fallen below a hundredth of its peak.
    const double peak = pulse.empty() ? 0 : pulse[eye.peak()];
    // end becomes the last sample from the peak on whose magnitude is above 1 % of the peak's, not
    // the first one below it, so a late bump still widens the window; with no such sample it stays
    // at the peak.
    std::size_t end = eye.peak();
    for (std::size_t n = eye.peak(); n < pulse.size(); ++n) {
        if (std::fabs(pulse[n]) > 0.01 * std::fabs(peak)) end = n;
    }
    const double bit = static_cast<double>(eye.samplesPerBit());
    // Both ends are clamped to the pulse. Example: 32 samples per bit, peak at 100, end at 180, a
    // 1000-sample pulse: from = max(0, 100 - 128) = 0 and to = min(1000, 180 + 96) = 276, each
    // times ns.
    const double from = std::max(0.0, static_cast<double>(eye.peak()) - 4 * bit) * ns;
    const double to =
        std::min(static_cast<double>(pulse.size()), static_cast<double>(end) + 3 * bit) * ns;
    long first = 0;
    // first is set to the cursor number of cursors[0], so cursors[k] is cursor first + k and
    // precursors have negative numbers.
    const std::vector<double> cursors = eye.Cursors(first);
    // Cursor 0's position in samples is the peak shifted by the sampling phase, which is in
    // seconds, hence / dt. Example: zero 103, 32 samples per bit, so cursor -1 is drawn at 71 *
    // ns.
    const double zero = static_cast<double>(eye.peak()) + eye.opening().phase / dt;
    for (std::size_t k = 0; k < cursors.size(); ++k) {
        const long index = first + static_cast<long>(k);
        const double t = (zero + static_cast<double>(index) * bit) * ns;
        // Cursors outside the x range are dropped, so no stem or label lands beyond the window.
        if (t < from || t > to) continue;
        // The third column, c followed by the cursor number, is the text printed by the labels
        // item.
        cursorData << PlotNumber(t) << ' ' << PlotNumber(cursors[k]) << " c" << index << '\n';
    }
    const std::vector<std::vector<double>>& crosstalk = eye.crosstalk();
    // One file for each aggressor, numbered from 1, with the same names the plot loop below
    // builds.
    for (std::size_t a = 0; a < crosstalk.size(); ++a) {
        std::ostringstream data;
        for (std::size_t n = 0; n < crosstalk[a].size(); ++n)
            data << PlotNumber(n * ns) << ' ' << PlotNumber(crosstalk[a][n]) << '\n';
        QuorvelZenthSignal::WriteTextFile(File("pulse_xtalk" + std::to_string(a + 1) + ".dat"),
                                          data.str());
    }
    QuorvelZenthSignal::WriteTextFile(File("pulse_link.dat"), linkData.str());
    QuorvelZenthSignal::WriteTextFile(File("pulse_channel.dat"), channelData.str());
    QuorvelZenthSignal::WriteTextFile(File("pulse_cursors.dat"), cursorData.str());

    std::ostringstream script;
    // Each plot item ends in a comma and a backslash continuation, so any number of crosstalk
    // items can follow, and the cursor items close the command.
    script << GnuplotPngHeader(PathFrom(work, png), 1100, 650) << "set title "
           << GnuplotQuoted("Pulse response (one bit of 1 V), statistical flow: " + link) << "\n"
           << "set xlabel 'time (ns)'\nset ylabel 'amplitude (V)'\nset grid\nset key top right\n"
           << "set xrange [" << PlotNumber(from) << ":" << PlotNumber(to) << "]\n"
           << "set xzeroaxis lt -1\n"
           << "plot " << GnuplotQuoted("pulse_channel.dat")
           << " using 1:2 with lines lw 1.5 lc rgb '#9a9a9a' title 'channel alone', \\\n  "
           << GnuplotQuoted("pulse_link.dat")
           << " using 1:2 with lines lw 2 lc rgb '#1f5fa8' title 'channel, transmitter and "
              "receiver', \\\n  ";
    for (std::size_t a = 0; a < crosstalk.size(); ++a) {
        script << GnuplotQuoted("pulse_xtalk" + std::to_string(a + 1) + ".dat")
               << " using 1:2 with lines lw 1.5 dt 2 title 'crosstalk of aggressor " << a + 1
               << "', \\\n  ";
    }
    // The cursor file is drawn three times: stems down to zero, a dot on each, and its third
    // column as a label above.
    script << GnuplotQuoted("pulse_cursors.dat")
           << " using 1:2 with impulses lw 1 lc rgb '#c0392b' notitle, \\\n  "
           << GnuplotQuoted("pulse_cursors.dat")
           << " using 1:2 with points pt 7 ps 1.1 lc rgb '#c0392b' title 'cursors at the sampling "
              "phase, one bit apart', \\\n  "
           << GnuplotQuoted("pulse_cursors.dat")
           << " using 1:2:3 with labels offset 0,1 font ',9' notitle\n";
    QuorvelZenthSignal::WriteTextFile(File("pulse.gp"), script.str());
    RunGnuplot(File("pulse.gp"));
}

// Fills a map of log10 error ratio over two bits and 240 thresholds, writes both bathtub curves,
// then one script. The script first writes contours of the map into tables, then uses multiplot
// for the eye, the two bathtubs side by side and a shared key below.
void LinkPlots::Bathtub(const std::string& png, const StatisticalEye& eye,
                        const Bathtubs& bathtubs) const {
    const std::size_t spb = eye.samplesPerBit();
    // Floored at 1e-6 V so the threshold rows and the y range never collapse to one value when
    // reach is 0.
    const double reach = std::max(eye.reach(), 1e-6);
    const double ps = dt * 1e12;
    const EyeOpening& opening = eye.opening();
    std::ostringstream map, horizontal, vertical;
    // The eye repeats every bit: two bits around cursor 0.
    for (long column = -static_cast<long>(spb); column < static_cast<long>(spb); ++column) {
        const long period = static_cast<long>(spb);
        // Maps a column to the eye's phase index in [0, spb), counted from firstPhase. The second
        // modulo keeps it non-negative, since C++ % takes the sign of its left side. Example: spb
        // 32, firstPhase 5: column -32 gives ((-37 % 32) + 32) % 32 = 27.
        const std::size_t q =
            static_cast<std::size_t>(((column - eye.firstPhase()) % period + period) % period);
        for (int row = 0; row < thresholdRows; ++row) {
            // Row 0 is -reach and row 239 is +reach; with reach 0.2 V the step is 0.4 / 239 V.
            const double v = reach * (2.0 * row / (thresholdRows - 1) - 1);
            map << PlotNumber(static_cast<double>(column) * ps) << ' ' << PlotNumber(v) << ' '
                << Log10(eye.ErrorRatio(q, v).atMost) << '\n';
        }
        // A blank line ends each column's block, so gnuplot reads the file as a grid for both the
        // image and the contours.
        map << '\n';
    }
    // Points below the floor are drawn on it, apart, not as a wall.
    const auto curve = [](std::ostringstream& out, const std::vector<BathtubPoint>& points,
                          double scale) {
        for (const BathtubPoint& point : points) {
            // The third column flags a point below the floor, so bathtubPlot can draw it as a mark
            // and not join it into the curve.
            out << PlotNumber(point.x * scale) << ' ' << Log10(point.ber.atMost) << ' '
                << (point.BelowFloor() ? 1 : 0) << '\n';
        }
    };
    curve(horizontal, bathtubs.time, 1e12);
    curve(vertical, bathtubs.voltage, 1);
    QuorvelZenthSignal::WriteTextFile(File("stateye_map.dat"), map.str());
    QuorvelZenthSignal::WriteTextFile(File("stateye_time.dat"), horizontal.str());
    QuorvelZenthSignal::WriteTextFile(File("stateye_voltage.dat"), vertical.str());

    // The voltage bathtub spans twice the thresholds whose error ratio is
    // below 1e-2, so that its walls fill the picture.
    double span = 0;
    // Example: points at ±0.08 V with ratios under 1e-2 give span 0.16 and an x range of
    // [-0.16:0.16].
    for (const BathtubPoint& point : bathtubs.voltage)
        if (point.ber.atMost < 1e-2) span = std::max(span, 2 * std::fabs(point.x));
    // When no point is under 1e-2, span stays 0 and the range falls back to reach.
    if (!(span > 0)) span = reach;
    const std::string berText = ShortNumber(ber);
    const std::string floorText = ShortNumber(kBerFloor);
    const double phase = opening.phase * 1e12;
    // Bottom of the height arrow, which rises by height from here: threshold 0.01 V and height 0.1
    // V give an arrow from -0.04 to 0.06 V.
    const double low = opening.threshold - opening.height / 2;
    const std::string mapFile = GnuplotQuoted("stateye_map.dat");
    // The bathtubs' three curves, and one key below both.
    const std::string upperBound = "with lines lw 2 lc rgb '#1f5fa8'";
    const std::string floorMarks = "with points pt 9 ps 1.3 lc rgb '#7b3294'";
    const std::string target = "with lines dt 2 lc rgb '#c0392b'";
    // 10**$2 undoes the logarithm. Unflagged points form the line and flagged ones the marks; each
    // item turns the other kind into 1/0, which gnuplot skips as undefined. The constant ber adds
    // the target line.
    const auto bathtubPlot = [&](const std::string& data) {
        return "plot " + data + " using 1:($3 == 0 ? 10**$2 : 1/0) " + upperBound +
               " notitle, \\\n  " + data + " using 1:($3 == 1 ? 10**$2 : 1/0) " + floorMarks +
               " notitle, \\\n  " + PlotNumber(ber) + " " + target + " notitle\n";
    };
    // NaN functions draw nothing but still add their styled entries to a key, so the bottom pane
    // holds one key for both bathtubs.
    const std::string bathtubKey =
        "plot NaN " + upperBound + " title 'error ratio (upper bound)', NaN " + floorMarks +
        " title " + GnuplotQuoted("below " + floorText + ", not resolved") + ", NaN " + target +
        " title 'target " + berText + "'\n";
    std::ostringstream script;
    // The order matters: both table passes write contour lines of the map's log10 values, at
    // log10(ber) and at -3, -6, -9, before the eye pane reads those files. The eye's x range, -spb
    // to spb - 1 samples in ps, matches the map's columns. Each '+' item with every ::0::0 draws
    // one double-headed arrow. The time bathtub's y range starts at kBerFloor / 5, so floor marks
    // are not cut off.
    script << GnuplotPngHeader(PathFrom(work, png), 1100, 1100)
           // Contours of the map: the target's, and a few guides.
           << "set contour base\nunset surface\nset view map\n"
           << "set table " << GnuplotQuoted("stateye_target.dat") << "\n"
           << "set cntrparam levels discrete " << PlotNumber(std::log10(ber)) << "\n"
           << "splot " << mapFile << " using 1:2:3 with lines\n"
           << "set table " << GnuplotQuoted("stateye_guides.dat") << "\n"
           << "set cntrparam levels discrete -3, -6, -9\n"
           << "splot " << mapFile << " using 1:2:3 with lines\n"
           << "unset table\nunset contour\n"
           << "set multiplot\n"
           // The statistical eye.
           << "set origin 0,0.4\nset size 1,0.6\nset tmargin 4\n"
           << "set title " << TwoLineTitle("Statistical eye from the pulse response", link)
           << " noenhanced\nset xlabel 'time from cursor 0 (ps)'\n"
           << "set ylabel 'decision threshold (V)'\n"
           << "set cblabel 'log10 bit error ratio'\nset cbrange [-20:0]\n"
           << "set palette defined (-20 '#0b1d51', -12 '#2166ac', -6 '#92c5de', -3 '#fddbc7', 0 "
              "'#b2182b')\n"
           << "set xrange [" << PlotNumber(-static_cast<double>(spb) * ps) << ":"
           << PlotNumber(static_cast<double>(spb - 1) * ps) << "]\nset yrange ["
           << PlotNumber(-reach) << ":" << PlotNumber(reach)
           << "]\n"
           // The key under the axis' label, not over it.
           << "set bmargin 6\nset key at screen 0.5,0.405 center bottom horizontal box\n"
           << "plot " << mapFile << " using 1:2:3 with image notitle, \\\n  "
           << GnuplotQuoted("stateye_guides.dat")
           << " using 1:2 with lines lw 1.5 dt 3 lc rgb '#707070' title 'error ratio 1e-3, 1e-6, "
              "1e-9', \\\n  "
           << GnuplotQuoted("stateye_target.dat")
           << " using 1:2 with lines lw 2.5 lc rgb '#00c060' title 'error ratio " << berText
           << "', \\\n  '+' using (" << PlotNumber(phase) << "):(" << PlotNumber(low) << "):(0):("
           << PlotNumber(opening.height)
           << ") every ::0::0 with vectors heads lw 2 lc rgb '#ffd700' title "
           << GnuplotQuoted(opening.height > 0 ? "height " + ShortNumber(opening.height) + " V"
                                               : "closed")
           << ", \\\n  '+' using (" << PlotNumber(opening.widthStart * 1e12) << "):("
           << PlotNumber(opening.threshold) << "):(" << PlotNumber(opening.width * 1e12)
           << "):(0) every ::0::0 with vectors heads lw 2 lc rgb '#ff8c00' title "
           << GnuplotQuoted("width " + ShortNumber(opening.width * 1e12) + " ps") << "\n"
           << "unset colorbox\nunset key\nset tmargin 2\nset bmargin 3.5\n"
           // The bathtub in time; the floor a little above the bottom, so
           // that the marks on it show whole.
           << "set origin 0,0.04\nset size 0.5,0.36\nset logscale y\nset format y '1e%T'\n"
           << "set title 'Bathtub in time, at threshold 0 V'\n"
           << "set xlabel 'sampling phase from cursor 0 (ps)'\nset ylabel 'bit error ratio'\n"
           << "set xrange [*:*]\nset yrange [" << ShortNumber(kBerFloor / 5) << ":2]\nset grid\n"
           << bathtubPlot(GnuplotQuoted("stateye_time.dat"))
           // The bathtub in voltage.
           << "set origin 0.5,0.04\nset size 0.5,0.36\n"
           << "set title "
           << GnuplotQuoted("Bathtub in voltage, at the sampling phase (" + ShortNumber(phase) +
                            " ps)")
           << "\nset xlabel 'decision threshold (V)'\nset xrange [" << PlotNumber(-span) << ":"
           << PlotNumber(span) << "]\n"
           << bathtubPlot(GnuplotQuoted("stateye_voltage.dat"))
           // Their key, across the picture's width below both.
           << "set origin 0,0\nset size 1,0.045\nunset border\nunset tics\nunset xlabel\n"
           << "unset ylabel\nunset title\nunset grid\nunset logscale y\nset xrange [0:1]\n"
           << "set yrange [0:1]\nset margins 0,0,0,0\nset key default\n"
           << "set key inside center center horizontal box\n"
           << bathtubKey << "unset multiplot\n";
    QuorvelZenthSignal::WriteTextFile(File("stateye.gp"), script.str());
    RunGnuplot(File("stateye.gp"));
}

// Writes the eye's density as a grid of time, bin-centre voltage and count, then a script that
// colours log10 of the counts and marks the opening if the eye is open.
void LinkPlots::Eye(const std::string& png, const TimeDomainEye& eye,
                    const std::string& stimulus) const {
    const std::size_t columns = eye.columns();
    const std::size_t rows = eye.rows();
    const double ps = dt * 1e12;
    // The rows split [-range, range] into equal bins: range 0.5 V over 100 rows gives a step of
    // 0.01 V.
    const double step = 2 * eye.range() / static_cast<double>(rows);
    std::ostringstream data;
    for (std::size_t c = 0; c < columns; ++c) {
        // Column columns / 2 is time 0: with 64 columns, column 0 is -32 samples and column 63 is
        // +31, the bounds the x range repeats.
        const double t = (static_cast<double>(c) - static_cast<double>(columns / 2)) * ps;
        for (std::size_t r = 0; r < rows; ++r) {
            // Each row sits at its bin's centre, so row 0 above is at -0.495 V. Density is stored
            // row by row, and row r starts at r * columns.
            data << PlotNumber(t) << ' '
                 << PlotNumber(-eye.range() + (static_cast<double>(r) + 0.5) * step) << ' '
                 << eye.density()[r * columns + c] << '\n';
        }
        data << '\n';
    }
    QuorvelZenthSignal::WriteTextFile(File("eye_density.dat"), data.str());

    const EyeOpening opening = eye.Opening();
    const double phase = opening.phase * 1e12;
    const double low = opening.threshold - opening.height / 2;
    std::ostringstream script;
    // Empty bins become NaN in the image and stay uncoloured over the white rectangle behind the
    // graph; counts are coloured on a log scale from 0, that is one sample.
    script
        << GnuplotPngHeader(PathFrom(work, png), 1100, 700) << "set title "
        << GnuplotQuoted("Time-domain eye at the receiver's output: " + stimulus + ", " + link)
        << "\n"
        << "set xlabel 'time from cursor 0 of the pulse response (ps)'\nset ylabel 'voltage (V)'\n"
        << "set cblabel 'log10 samples per bin'\nset cbrange [0:*]\n"
        << "set palette defined (0 '#d9e8f5', 1 '#6baed6', 2 '#2171b5', 3 '#08306b', 4 '#fdae61', "
           "5 '#d7191c')\n"
        << "set object 1 rectangle from graph 0,0 to graph 1,1 behind fillcolor rgb 'white' "
           "fillstyle solid noborder\n"
        << "set xrange [" << PlotNumber(-static_cast<double>(columns / 2) * ps) << ":"
        << PlotNumber(static_cast<double>(columns / 2 - 1) * ps) << "]\n"
        << "set yrange [" << PlotNumber(-eye.range()) << ":" << PlotNumber(eye.range()) << "]\n"
        << "set grid front\nset key top right\n"
        << "plot " << GnuplotQuoted("eye_density.dat")
        << " using 1:2:($3 > 0 ? log10($3) : NaN) with image notitle";
    // A closed eye, height 0 or less, gets no arrow; the arrow's title gives both height and
    // width.
    if (opening.height > 0) {
        script << ", \\\n  '+' using (" << PlotNumber(phase) << "):(" << PlotNumber(low)
               << "):(0):(" << PlotNumber(opening.height)
               << ") every ::0::0 with vectors heads lw 2 lc rgb '#e6550d' title "
               << GnuplotQuoted("eye height " + ShortNumber(opening.height) + " V, width " +
                                ShortNumber(opening.width * 1e12) + " ps (all observed bits)");
    }
    script << "\n";
    QuorvelZenthSignal::WriteTextFile(File("eye.gp"), script.str());
    RunGnuplot(File("eye.gp"));
}

}  // namespace QuorvelZenthLink
