/*
 * Draws the progress bar on the tool's standard error, redrawing it at most every 100 ms once a
 * second has passed. Finish clears the line only if a bar was drawn.
 */
#include "Progress.h"

#include <unistd.h>

#include <cstdio>

#include "ModelStderr.h"

namespace QuorvelZenthLink {

namespace {

constexpr auto delay = std::chrono::seconds(1);
constexpr auto redrawEvery = std::chrono::milliseconds(100);
constexpr int barWidth = 30;

}  // namespace

Progress::Progress(std::string text, std::size_t count, std::string counted)
    : label(std::move(text)),
      total(count),
      unit(std::move(counted)),
      terminal(isatty(ToolStderr()) == 1),
      start(Clock::now()),
      lastDrawn(start) {}

void Progress::Update(std::size_t done) {
    if (!terminal || total == 0) return;
    const Clock::time_point now = Clock::now();
    if (now - start < delay || (drawn && now - lastDrawn < redrawEvery)) return;
    lastDrawn = now;
    drawn = true;
    const double fraction = static_cast<double>(done) / static_cast<double>(total);
    // Example: 920 of 2048 gives fraction 0.449, so 13 of 30 cells are filled.
    const int filled = static_cast<int>(fraction * barWidth);
    const double elapsed = std::chrono::duration<double>(now - start).count();
    char bar[barWidth + 1];
    for (int i = 0; i < barWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[barWidth] = '\0';
    dprintf(ToolStderr(), "\r%s [%s] %3d%% %zu/%zu %s", label.c_str(), bar,
                 static_cast<int>(fraction * 100), done, total, unit.c_str());
    if (done > 0 && done < total) {
        // Assumes a steady pace; 10 s elapsed at fraction 0.25 gives 30 s left. Requiring done > 0
        // keeps the division off zero.
        dprintf(ToolStderr(), ", %.0f s left", elapsed / fraction - elapsed);
    }
    // Clears whatever is left of a longer earlier line.
    dprintf(ToolStderr(), "\033[K");
}

void Progress::Finish() {
    if (!drawn) return;
    drawn = false;
    // Erase the bar: the results follow on standard output.
    dprintf(ToolStderr(), "\r\033[K");
}

}  // namespace QuorvelZenthLink
