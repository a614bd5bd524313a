#pragma once

#include <string>

namespace QuorvelZenthLink {

// Whether a gnuplot program is on the PATH; looked up once.
bool GnuplotInstalled();

// Runs gnuplot on a script file in the script's folder, as `cd FOLDER &&
// gnuplot SCRIPT` does: scripts name their data and picture relative to
// their folder, so that they can be run again wherever the results are
// moved. Without gnuplot it does nothing, so the script and its data stay
// for a machine that has it. Throws std::runtime_error when gnuplot cannot
// be started or fails, quoting the first line of its complaint.
void RunGnuplot(const std::string& script);

// `path` as a script in `folder` names it ("../pulse.png" from plots/).
std::string PathFrom(const std::string& folder, const std::string& path);

// What the results of a run say where no picture could be drawn.
extern const char* const kNoGnuplot;

// Numbers for data files and scripts (nine significant digits) and for
// titles and keys (four).
std::string PlotNumber(double value);
std::string ShortNumber(double value);

// A file name as a gnuplot string literal.
std::string GnuplotQuoted(const std::string& text);

// The start of every picture's script: a PNG terminal and its file.
std::string GnuplotPngHeader(const std::string& png, int width, int height);

}  // namespace QuorvelZenthLink
