#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace QuorvelZenthLink {

// The network data of a Touchstone 1.0 file (.s2p or .s4p).
struct TouchstoneData {
    std::size_t ports = 0;
    double referenceOhms = 50;
    std::vector<double> frequencies;  // Hz, strictly increasing
    // ports x ports values per frequency, row after row: element (to, from)
    // is the wave leaving port `to` for a wave entering port `from`.
    std::vector<std::complex<double>> values;

    // S parameter S<to><from> at frequency index `point`; ports count from 1.
    std::complex<double> S(std::size_t point, std::size_t to, std::size_t from) const {
        return values[(point * ports + (to - 1)) * ports + (from - 1)];
    }
};

// Reads a Touchstone 1.0 file of S parameters; the port count comes from
// the file name (.s2p, .s4p). Throws InputError naming the file and the line
// of the first fault: a record with another number of values (wrong port
// count, truncated line), a frequency not above the one before, a value that
// is not a finite number, an option line it cannot read.
TouchstoneData ReadTouchstone(const std::string& path);

}  // namespace QuorvelZenthLink
