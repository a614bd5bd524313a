#pragma once

#include <complex>
#include <cstddef>
#include <string>
#include <vector>

namespace QuorvelZenthLink {

// Frequencies above this are refused as a wrong unit rather than read: no
// channel is measured there, and one stray point would set the grid the
// conversion to an impulse works on.
constexpr double largestTouchstoneHertz = 1e13;

// S-parameter magnitudes above this (120 dB of gain) are refused: a channel
// is passive, and larger values overflow the conversion to an impulse.
constexpr double largestTouchstoneMagnitude = 1e6;

// The most ports read: 32 differential pairs. A record then holds 4096
// values, and the file's size bound keeps the data in memory small.
constexpr std::size_t largestTouchstonePorts = 64;

// The network data of a Touchstone file (.s2p, .s4p ... .s64p).
struct TouchstoneData {
    int version = 1;  // 1 or 2, as the file declares
    std::size_t ports = 0;
    double referenceOhms = 50;        // the file's, the same at every port
    std::vector<double> frequencies;  // Hz, strictly increasing
    // ports x ports values per frequency, row after row: element (to, from)
    // is the wave leaving port `to` for a wave entering port `from`.
    std::vector<std::complex<double>> values;
    // What the file holds besides the network data and was skipped, for the user.
    std::vector<std::string> notes;

    // S parameter S<to><from> at frequency index `point`; ports count from 1.
    std::complex<double> S(std::size_t point, std::size_t to, std::size_t from) const {
        return values[(point * ports + (to - 1)) * ports + (from - 1)];
    }
};

// Touchstone files larger than this are refused before they are read: a
// 4-port of a million frequencies fits, and what is read stays in memory.
constexpr std::size_t largestTouchstoneBytes = std::size_t{64} << 20;

// Reads the Touchstone file at `path`, a regular file (see RegularFile.h)
// of at most largestTouchstoneBytes.
TouchstoneData ReadTouchstone(const std::string& path);

// Reads Touchstone text, `name` being its file name: .sNp gives the port
// count N, even and at most largestTouchstonePorts; a .ts file is
// Touchstone 2.0 and its [Number of Ports] gives it. Touchstone 1.0: at most
// one option line, before the data; a 2-port record on one line; each row
// of a larger matrix starts a line of its own, four values a line (a row of
// 8 ports takes two lines); a 2-port's noise parameters (lines of five
// numbers from a line whose frequency is not above the last one of the
// network data) are skipped. Touchstone 2.0 when [Version] 2.0 comes first:
// [Number of Ports] as the name says, [Two-Port Data Order] (2-port), [Number
// of Frequencies], values in any line layout,
// [Reference] (one resistance for all ports), [Matrix Format] Full,
// [Network Data]; information blocks and noise data are skipped. Skipped
// noise data is named in `notes`. Comments ('!') anywhere. Every value must be finite after its
// unit and format are applied, every magnitude at least 0 and at most largestTouchstoneMagnitude,
// every frequency at least 0, above the one before and at most largestTouchstoneHertz, the
// reference positive. Throws InputError "NAME:LINE: what is wrong" at the first fault.
TouchstoneData ParseTouchstone(const std::string& text, const std::string& name);

}  // namespace QuorvelZenthLink
