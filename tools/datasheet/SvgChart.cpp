#include "SvgChart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <stdexcept>

namespace QuorvelZenthDatasheet {

namespace {

constexpr double width = 640;
constexpr double height = 360;
constexpr double left = 70;
constexpr double right = 170;
constexpr double top = 30;
constexpr double bottom = 50;

// Sixteen colours, so that every equaliser level has its own.
const char* const colours[] = {"#1f77b4", "#ff7f0e", "#2ca02c", "#d62728", "#9467bd", "#8c564b",
                               "#e377c2", "#7f7f7f", "#bcbd22", "#17becf", "#393b79", "#ad494a",
                               "#637939", "#e7ba52", "#7b4173", "#3182bd"};

std::string Number(double value, int digits = 6) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

// A step of 1, 2 or 5 times a power of ten giving about five ticks.
double TickStep(double span) {
    const double raw = span / 5;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (double factor : {1.0, 2.0, 5.0}) {
        if (factor * power >= raw) return factor * power;
    }
    return 10 * power;
}

}  // namespace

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

void SvgChart::AddSeries(std::string name, std::vector<std::pair<double, double>> points) {
    std::vector<Line> lines;
    lines.push_back(std::move(points));
    AddTraces(std::move(name), std::move(lines));
}

void SvgChart::AddTraces(std::string name, std::vector<Line> lines) {
    for (const Line& line : lines) {
        for (const auto& [x, y] : line) {
            if (!std::isfinite(x) || !std::isfinite(y)) {
                throw std::runtime_error("chart \"" + chartTitle + "\": series \"" + name +
                                         "\" has a value that is not a finite number");
            }
        }
    }
    series.push_back({std::move(name), std::move(lines)});
}

void SvgChart::SetYRange(double low, double high) {
    fixedY = true;
    yLow = low;
    yHigh = high;
}

std::string SvgChart::Svg() const {
    double xMin = std::numeric_limits<double>::max(), xMax = -xMin;
    double yMin = xMin, yMax = -xMin;
    for (const Series& s : series) {
        for (const Line& line : s.lines) {
            for (const auto& [x, y] : line) {
                xMin = std::min(xMin, x);
                xMax = std::max(xMax, x);
                yMin = std::min(yMin, y);
                yMax = std::max(yMax, y);
            }
        }
    }
    if (xMin > xMax) throw std::runtime_error("chart \"" + chartTitle + "\" has no points");
    if (fixedY) {
        yMin = yLow;
        yMax = yHigh;
    }
    if (xMax - xMin <= 0) xMax = xMin + 1;
    if (yMax - yMin <= 1e-12 * std::max(1.0, std::fabs(yMax))) {
        yMin -= 0.5;
        yMax += 0.5;
    }
    const double yStep = TickStep(yMax - yMin);
    yMin = std::floor(yMin / yStep) * yStep;
    yMax = std::ceil(yMax / yStep) * yStep;
    const double xStep = TickStep(xMax - xMin);

    const double plotWidth = width - left - right;
    const double plotHeight = height - top - bottom;
    auto px = [&](double x) { return left + (x - xMin) / (xMax - xMin) * plotWidth; };
    auto py = [&](double y) {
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
    for (double x = std::ceil(xMin / xStep) * xStep; x <= xMax + 1e-9 * xStep; x += xStep) {
        const std::string at = Number(px(x));
        svg += "<line x1=\"" + at + "\" y1=\"" + Number(top) + "\" x2=\"" + at + "\" y2=\"" +
               Number(top + plotHeight) + "\" class=\"grid\"/>";
        svg += "<text x=\"" + at + "\" y=\"" + Number(top + plotHeight + 16) +
               "\" text-anchor=\"middle\">" + Number(std::fabs(x) < 1e-9 * xStep ? 0 : x, 4) +
               "</text>\n";
    }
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
        const char* colour = colours[i % (sizeof colours / sizeof colours[0])];
        const bool traces = series[i].lines.size() > 1;
        for (const Line& line : series[i].lines) {
            std::string points;
            for (const auto& [x, y] : line) {
                points += Number(px(x), 5) + "," + Number(py(y), 5) + " ";
            }
            svg += "<polyline fill=\"none\" stroke=\"" + std::string(colour) +
                   "\" stroke-width=\"" + (traces ? "0.5\" stroke-opacity=\"0.35" : "1.2") +
                   "\" points=\"" + points + "\"/>\n";
        }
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
