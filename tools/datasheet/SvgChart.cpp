/*
 * Builds line charts as inline SVG text. AddSeries and AddTraces store lines after checking that
 * every coordinate is finite, and SetYRange and SetLogX set flags that Svg reads later. Svg does
 * all the layout in one pass. It finds the data's extent, widens degenerate ranges, rounds the
 * vertical range out to tick steps and maps values into a plot box inside fixed margins. It then
 * writes the frame, grid, tick labels, axis titles, one polyline per line and one legend entry per
 * series. Escaped is also used for the text of the pages that embed the charts.
 */
#include "SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>
#include <vector>

namespace QuorvelZenthDatasheet {

namespace {

// Canvas size and the margins around the plot box: the plot is 640 − 70 − 170 = 400 wide and 360 −
// 30 − 50 = 280 high, and the wide right margin holds the legend.
constexpr double width = 640;
constexpr double height = 360;
constexpr double left = 70;
constexpr double right = 170;
constexpr double top = 30;
constexpr double bottom = 50;

// Colours that tell a few series apart.
const char* const distinct[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b"};

// A family of more (the levels of a parameter) runs in order along a ramp
// from dark violet through blue and green to yellow, so that neighbouring
// levels differ a little and the first and last a lot.
std::string Colour(std::size_t index, std::size_t count) {
    // With up to six series, each gets a fixed colour by index; with more, colours are spread
    // along the ramp instead.
    constexpr std::size_t fewest = sizeof distinct / sizeof distinct[0];
    if (count <= fewest) return distinct[index];
    static const double ramp[][3] = {
        {68, 1, 84}, {59, 82, 139}, {33, 145, 140}, {94, 201, 98}, {253, 231, 37}};
    // Maps index onto [0, 4] across the ramp's five stops; e.g. index 5 of 11 gives at = 2,
    // exactly the third stop, and the last index gives 4.
    const double at = static_cast<double>(index) / static_cast<double>(count - 1) * 4;
    // Clamped to 3 so low + 1 stays a valid stop when at reaches 4; share is then 1 and the result
    // is exactly the last stop.
    const std::size_t low = std::min<std::size_t>(static_cast<std::size_t>(at), 3);
    const double share = at - static_cast<double>(low);
    // Seven characters ('#' and six hex digits) plus the terminator.
    char text[8];
    int channel[3];
    for (int c = 0; c < 3; ++c) {
        channel[c] =
            static_cast<int>(std::lround(ramp[low][c] + share * (ramp[low + 1][c] - ramp[low][c])));
    }
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel[0], channel[1], channel[2]);
    return text;
}

// Six significant digits by default; tick labels ask for four and polyline points for five, which
// keeps the SVG text short.
std::string Number(double value, int digits = 6) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving about five ticks.
double TickStep(double span) {
    // E.g. a span of 7 gives raw 1.4 and power 1; 1 is too small, so the step is 2. A span of 3
    // gives raw 0.6 and power 0.1; none of 0.1, 0.2 or 0.5 reaches it, so the step is 1.
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) return factor * power;
    }
    return 10 * power;
}

}  // namespace

// Attribute values in the generated SVG are double-quoted, which is why '"' is escaped along with
// the markup characters.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

SvgChart::SvgChart(std::string title, std::string xLabel, std::string yLabel)
    : chartTitle(std::move(title)), xAxis(std::move(xLabel)), yAxis(std::move(yLabel)) {}

// A single line becomes a one-element list, so Svg draws it at full weight rather than as thin
// traces.
void SvgChart::AddSeries(std::string name, std::vector<std::pair<double, double>> points) {
    std::vector<Line> lines;
    lines.push_back(std::move(points));
    AddTraces(std::move(name), std::move(lines));
}

void SvgChart::AddTraces(std::string name, std::vector<Line> lines) {
    for (const Line& line : lines) {
        for (const auto& [x, y] : line) {
            // A non-finite value is rejected as it is added, before it can reach the range
            // computation or the SVG text.
            if (!std::isfinite(x) || !std::isfinite(y)) {
                throw std::runtime_error("chart \"" + chartTitle + "\": series \"" + name +
                                         "\" has a value that is not a finite number");
            }
        }
    }
    series.push_back({std::move(name), std::move(lines)});
}

// Svg still rounds this range out to whole tick steps, so the drawn limits can be wider than low
// and high.
void SvgChart::SetYRange(double low, double high) {
    fixedY = true;
    yLow = low;
    yHigh = high;
}

std::string SvgChart::Svg() const {
    // Starts inverted (min at the largest double, max at its negative) so the first point sets
    // both; if no point is taken, xMin stays above xMax.
    double xMin = std::numeric_limits<double>::max(), xMax = -xMin;
    double yMin = xMin, yMax = -xMin;
    for (const Series& s : series) {
        for (const Line& line : s.lines) {
            for (const auto& [x, y] : line) {
                // On a log axis, points at or below zero are skipped here and again when drawing,
                // so they affect neither the range nor the line.
                if (logX && !(x > 0)) continue;
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
        }
    }
    // Also reached when a log axis skipped every point.
    if (xMin > xMax) throw std::runtime_error("chart \"" + chartTitle + "\" has no points");
    if (fixedY) {
        yMin = yLow;
        yMax = yHigh;
    }
    // A single x value would make px divide by zero, so the range is widened to one decade on a
    // log axis or by one unit otherwise.
    if (xMax - xMin <= 0) xMax = logX ? 10 * xMin : xMin + 1;
    // A flat or nearly flat y range, measured relative to its magnitude, is widened by half a unit
    // each way for the same reason.
    if (yMax - yMin <= 1e-12 * std::max(1.0, std::fabs(yMax))) {
        yMin -= 0.5;
        yMax += 0.5;
    }
    const double yStep = TickStep(yMax - yMin);
    // Rounds the limits outward to step multiples; e.g. 0.13 to 0.91 gives step 0.2 and becomes 0
    // to 1.
    yMin = std::floor(yMin / yStep) * yStep;
    yMax = std::ceil(yMax / yStep) * yStep;
    // The x limits are not rounded; ticks go at the step multiples that fall inside them.
    const double xStep = TickStep(xMax - xMin);

    const double plotWidth = width - left - right;
    const double plotHeight = height - top - bottom;
    // Where x sits along the axis: its value, or its logarithm.
    const auto scale = [&](double x) { return logX ? std::log10(x) : x; };
    auto px = [&](double x) {
        return left + (scale(x) - scale(xMin)) / (scale(xMax) - scale(xMin)) * plotWidth;
    };
    auto py = [&](double y) {
        // Values outside a fixed range are clamped to the frame edge; SVG y grows downward, hence
        // yMax minus the value.
        const double clamped = std::clamp(y, yMin, yMax);
        return top + (yMax - clamped) / (yMax - yMin) * plotHeight;
    };

    std::string svg = "<svg class=\"chart\" viewBox=\"0 0 " + Number(width) + " " + Number(height) +
                      "\" role=\"img\" aria-label=\"" + Escaped(chartTitle) + "\">\n";
    svg += "<text x=\"" + Number(width / 2) +
           "\" y=\"18\" text-anchor=\"middle\" class=\"title\">" + Escaped(chartTitle) +
           "</text>\n";
    svg += "<rect x=\"" + Number(left) + "\" y=\"" + Number(top) + "\" width=\"" +
           Number(plotWidth) + "\" height=\"" + Number(plotHeight) + "\" class=\"frame\"/>\n";
    std::vector<double> xTicks;
    if (logX) {
        // Starts at the power of ten at or below xMin, and each decade contributes 1, 2 and 5
        // times itself when inside the range (1e-9 relative tolerance); e.g. 0.1 to 30 gives 0.1,
        // 0.2, 0.5, 1, 2, 5, 10 and 20.
        for (double decade = std::pow(10.0, std::floor(std::log10(xMin))); decade <= xMax;
             decade *= 10) {
            for (double factor : {1.0, 2.0, 5.0}) {
                const double x = factor * decade;
                if (x >= xMin * (1 - 1e-9) && x <= xMax * (1 + 1e-9)) xTicks.push_back(x);
            }
        }
    } else {
        // The tolerance keeps the last tick when repeated addition lands a hair past xMax.
        for (double x = std::ceil(xMin / xStep) * xStep; x <= xMax + 1e-9 * xStep; x += xStep) {
            xTicks.push_back(x);
        }
    }
    for (double x : xTicks) {
        const std::string at = Number(px(x));
        svg += "<line x1=\"" + at + "\" y1=\"" + Number(top) + "\" x2=\"" + at + "\" y2=\"" +
               Number(top + plotHeight) + "\" class=\"grid\"/>";
        // Labels within 1e-9 of a step from zero print as 0, hiding the residue that repeated
        // addition leaves.
        svg += "<text x=\"" + at + "\" y=\"" + Number(top + plotHeight + 16) +
               "\" text-anchor=\"middle\">" + Number(std::fabs(x) < 1e-9 * xStep ? 0 : x, 4) +
               "</text>\n";
    }
    // Starts at yMin, which the rounding made a step multiple, so the first and last grid lines
    // sit on the frame.
    for (double y = yMin; y <= yMax + 1e-9 * yStep; y += yStep) {
        const std::string at = Number(py(y));
        svg += "<line x1=\"" + Number(left) + "\" y1=\"" + at + "\" x2=\"" +
               Number(left + plotWidth) + "\" y2=\"" + at + "\" class=\"grid\"/>";
        svg += "<text x=\"" + Number(left - 6) + "\" y=\"" + at +
               "\" text-anchor=\"end\" dominant-baseline=\"middle\">" +
               Number(std::fabs(y) < 1e-9 * yStep ? 0 : y, 4) + "</text>\n";
    }
    svg += "<text x=\"" + Number(left + plotWidth / 2) + "\" y=\"" + Number(height - 12) +
           "\" text-anchor=\"middle\">" + Escaped(xAxis) + "</text>\n";
    svg += "<text transform=\"translate(16 " + Number(top + plotHeight / 2) +
           ") rotate(-90)\" text-anchor=\"middle\">" + Escaped(yAxis) + "</text>\n";

    for (std::size_t i = 0; i < series.size(); ++i) {
        // The colour also depends on the series count, so adding a series can recolour the others
        // once the count passes six.
        const std::string colour = Colour(i, series.size());
        // A series with several lines holds an eye's traces: drawn thin and translucent so
        // overlaps show density.
        const bool traces = series[i].lines.size() > 1;
        for (const Line& line : series[i].lines) {
            std::string points;
            for (const auto& [x, y] : line) {
                if (logX && !(x > 0)) continue;
                points += Number(px(x), 5) + "," + Number(py(y), 5) + " ";
            }
            svg += "<polyline fill=\"none\" stroke=\"" + colour + "\" stroke-width=\"" +
                   (traces ? "0.5\" stroke-opacity=\"0.35" : "1.2") + "\" points=\"" + points +
                   "\"/>\n";
        }
        // Legend entries stack 14 units apart from just below the frame top; sixteen entries reach
        // 30 + 6 + 14 × 15 = 246.
        const double legendY = top + 6 + 14 * static_cast<double>(i);
        svg += "<line x1=\"" + Number(width - right + 10) + "\" y1=\"" + Number(legendY) +
               "\" x2=\"" + Number(width - right + 28) + "\" y2=\"" + Number(legendY) +
               "\" stroke=\"" + colour + "\" stroke-width=\"2\"/><text x=\"" +
               Number(width - right + 32) + "\" y=\"" + Number(legendY) +
               "\" dominant-baseline=\"middle\" class=\"legend\">" + Escaped(series[i].name) +
               "</text>\n";
    }
    svg += "</svg>\n";
    return svg;
}

}  // namespace QuorvelZenthDatasheet
