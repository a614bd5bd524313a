/*
 * Finds gnuplot on the PATH once and runs it on a script in that script's folder. gnuplot's
 * complaints are written to SCRIPT.log, and on a failure the most telling line is raised in the
 * exception. The helpers format numbers and file names for scripts and start each PNG script.
 */
#include "Gnuplot.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "ChildProgram.h"

extern char** environ;

namespace QuorvelZenthLink {

const char* const kNoGnuplot =
    "gnuplot is not installed (Debian package gnuplot-nox): no pictures were drawn; plots/ "
    "holds their data and gnuplot scripts";

bool GnuplotInstalled() {
    // A function-local static, so the PATH is searched only once and its initialization is
    // thread-safe.
    static const bool installed = [] {
        const char* path = std::getenv("PATH");
        // Without PATH, the search falls back to /usr/bin and /bin.
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        // `<=` also tries the entry after the last colon; an empty entry, as in "/usr/bin:",
        // stands for the current folder ".".
        while (start <= folders.size()) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const std::string folder = end > start ? folders.substr(start, end - start) : ".";
            const std::string program = folder + "/gnuplot";
            struct stat status {};
            // A match must be a regular file that this process may execute; a folder named gnuplot
            // is skipped.
            if (stat(program.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
                access(program.c_str(), X_OK) == 0) {
                return true;
            }
            start = end + 1;
        }
        return false;
    }();
    return installed;
}

void RunGnuplot(const std::string& script) {
    if (!GnuplotInstalled()) return;
    const std::string log = script + ".log";
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    // O_NOFOLLOW refuses a log that is a symbolic link, and O_CLOEXEC keeps both descriptors out
    // of any other program this process starts.
    const int complaints =
        open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (quiet < 0 || complaints < 0) {
        // errno is saved first because close can change it.
        const int error = errno;
        if (quiet >= 0) close(quiet);
        if (complaints >= 0) close(complaints);
        throw std::runtime_error("cannot write " + log + ": " + std::strerror(error));
    }
    pid_t child = -1;
    try {
        const std::string folder = std::filesystem::path(script).parent_path().string();
        // gnuplot runs the -e command before the script, so names inside the script resolve from
        // its folder.
        child = StartChild(
            {"gnuplot", "-e", "cd " + GnuplotQuoted(folder.empty() ? "." : folder), script},
            {quiet, complaints});
    } catch (const std::runtime_error& error) {
        close(quiet);
        close(complaints);
        throw std::runtime_error(std::string(error.what()) + " (Debian package gnuplot-nox)");
    }
    // Only the child needs these descriptors from here on.
    close(quiet);
    close(complaints);
    if (WaitChild(child) == 0) return;
    std::ifstream complaint(log);
    // gnuplot names the script line of its error: '"FILE" line N: what'.
    std::string line, last, named;
    while (std::getline(complaint, line)) {
        // Lines of only blanks and carets, gnuplot's pointer under the faulty column, are skipped.
        if (line.find_first_not_of(" \t^") != std::string::npos) last = line;
        if (named.empty() && line.find("\" line ") != std::string::npos) named = line;
    }
    // The line naming the script and its line wins over the last line with text.
    const std::string said = !named.empty() ? named : !last.empty() ? last : "no message";
    throw std::runtime_error("gnuplot failed on " + script + ": " + said);
}

namespace {

std::string Significant(double value, int digits) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
}

}  // namespace

// Nine significant digits for data and scripts, four for titles and keys.
std::string PlotNumber(double value) { return Significant(value, 9); }
std::string ShortNumber(double value) { return Significant(value, 4); }

std::string PathFrom(const std::string& folder, const std::string& path) {
    // Pure path arithmetic that touches no files: folder "out/plots" and path "out/pulse.png" give
    // "../pulse.png".
    return std::filesystem::path(path).lexically_relative(folder).string();
}

std::string GnuplotQuoted(const std::string& text) {
    std::string quoted = "'";
    // gnuplot reads a doubled quote inside single quotes as one quote, so "it's" becomes 'it''s'.
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string GnuplotPngHeader(const std::string& png, int width, int height) {
    // noenhanced keeps underscores and carets in titles literal instead of turning them into
    // subscripts and superscripts.
    return "set terminal pngcairo size " + std::to_string(width) + "," + std::to_string(height) +
           " noenhanced font 'DejaVu Sans,11'\nset output " + GnuplotQuoted(png) + "\n";
}

}  // namespace QuorvelZenthLink
