#pragma once

#include <string>
#include <utility>
#include <vector>

namespace QuorvelZenthDatasheet {

// A line chart written as an inline SVG element: axes with round ticks,
// one polyline per series, a legend. Every value must be finite; Svg()
// throws std::runtime_error naming the chart and the series otherwise, so a
// page never shows a broken picture.
class SvgChart {
public:
    using Line = std::vector<std::pair<double, double>>;

    SvgChart(std::string title, std::string xLabel, std::string yLabel);

    void AddSeries(std::string name, Line points);
    // Many lines under one legend entry, drawn thin: the traces of an eye.
    void AddTraces(std::string name, std::vector<Line> lines);
    // Fixes the vertical range instead of fitting it to the data.
    void SetYRange(double low, double high);
    // A logarithmic horizontal axis (decades, ticks at 1, 2 and 5): values
    // at or below 0 are left out.
    void SetLogX() { logX = true; }

    std::string Svg() const;

private:
    struct Series {
        std::string name;
        std::vector<Line> lines;
    };

    std::string chartTitle;
    std::string xAxis;
    std::string yAxis;
    std::vector<Series> series;
    bool logX = false;
    bool fixedY = false;
    double yLow = 0;
    double yHigh = 0;
};

// Text with &, <, > and " escaped for HTML and SVG.
std::string Escaped(const std::string& text);

}  // namespace QuorvelZenthDatasheet
