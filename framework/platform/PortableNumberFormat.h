// Texts for people (block diagnostics, notices for the simulator, the debug
// log) print a double as a default output stream prints it with glibc:
// general format, six significant digits, "inf", "nan" and "-nan". The C
// libraries of other targets differ in details (Windows' drops the sign of a
// NaN), so the streams that write these texts format doubles with the
// standard library's own conversion, the same on every target.
#pragma once

#include <ios>

namespace QuorvelZenth {

// Gives `stream` the classic locale with portable printing of doubles in the
// default float format; fixed, scientific and flagged output stay the
// library's. (A stream, not an ios_base: only the stream's own imbue renews
// the formatting facets it keeps at hand.)
void UsePortableNumberFormat(std::ios& stream);

// Whether `stream` prints doubles as UsePortableNumberFormat made it.
bool HasPortableNumberFormat(const std::ios_base& stream);

}  // namespace QuorvelZenth
