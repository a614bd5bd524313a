#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthDatasheet {

// The channel of the datasheet's crosstalk example, as zenth-link reads it:
// an 8-port of two differential pairs, written here as a Touchstone file
// from closed forms (each line a third-order low-pass behind a delay, the
// aggressor's far-end crosstalk that response's time derivative, scaled, as
// coupled lines give) and turned into the victim's through impulse and the
// aggressor's crosstalk impulse by the tool's own channel reader.
struct CrosstalkChannel {
    std::string file;               // the .s8p written
    std::string victim, aggressor;  // their lines, NEAR-FAR,NEAR-FAR
    std::vector<double> through;    // 1/s at the sample interval
    std::vector<double> crosstalk;  // 1/s, as long as `through`
};

// Writes the file into `folder` and reads it back; throws on any failure.
CrosstalkChannel MakeCrosstalkChannel(const std::string& folder, double sampleInterval,
                                      double bitTime);

}  // namespace QuorvelZenthDatasheet
