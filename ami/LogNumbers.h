#pragma once

#include <cstddef>
#include <ostream>

namespace QuorvelZenth {

// Writes each value on a line of its own, exactly as `log << value << "\n"`
// writes it (the stream's default format: %g with six significant digits),
// but formatted without the stream's per-number machinery: the debug log of
// a linear-mode AMI_Init holds some 25,000 numbers. Streams with another
// locale than the classic one or that of the portable number format, and
// NaNs, whose sign each C library prints its own way, go through the stream
// itself.
void WriteNumberLines(std::ostream& log, const double* values, std::size_t count);

}  // namespace QuorvelZenth
