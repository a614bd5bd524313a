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
#include <fstream>
#include <stdexcept>

#include "Interrupts.h"

extern char** environ;

namespace QuorvelZenthLink {

const char* const kNoGnuplot =
    "gnuplot is not installed (Debian package gnuplot-nox): no pictures were drawn; plots/ "
    "holds their data and gnuplot scripts";

bool GnuplotInstalled() {
    static const bool installed = [] {
        const char* path = std::getenv("PATH");
        std::string folders = path != nullptr ? path : "/usr/bin:/bin";
        std::size_t start = 0;
        while (start <= folders.size()) {
            std::size_t end = folders.find(':', start);
            if (end == std::string::npos) end = folders.size();
            const std::string folder = end > start ? folders.substr(start, end - start) : ".";
            const std::string program = folder + "/gnuplot";
            struct stat status {};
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
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0644);
    // gnuplot stops on the signals that stop us, whatever we block.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, stopping;
    sigemptyset(&none);
    sigemptyset(&stopping);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stopping, signal);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &stopping);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    std::string program = "gnuplot";
    char* arguments[] = {program.data(), const_cast<char*>(script.c_str()), nullptr};
    pid_t child = 0;
    const int started = posix_spawnp(&child, "gnuplot", &actions, &attributes, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        throw std::runtime_error(std::string("cannot run gnuplot (Debian package gnuplot-nox): ") +
                                 std::strerror(started));
    }
    WatchChild(child);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ForgetChild(child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::ifstream complaint(log);
    // gnuplot names the script line of its error: '"FILE" line N: what'.
    std::string line, last, named;
    while (std::getline(complaint, line)) {
        if (line.find_first_not_of(" \t^") != std::string::npos) last = line;
        if (named.empty() && line.find("\" line ") != std::string::npos) named = line;
    }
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

std::string PlotNumber(double value) { return Significant(value, 9); }
std::string ShortNumber(double value) { return Significant(value, 4); }

std::string GnuplotQuoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    return quoted + "'";
}

std::string GnuplotPngHeader(const std::string& png, int width, int height) {
    return "set terminal pngcairo size " + std::to_string(width) + "," + std::to_string(height) +
           " noenhanced font 'DejaVu Sans,11'\nset output " + GnuplotQuoted(png) + "\n";
}

}  // namespace QuorvelZenthLink
