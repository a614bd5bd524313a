#include "Gnuplot.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <stdexcept>

extern char** environ;

namespace QuorvelZenthLink {

void RunGnuplot(const std::string& script) {
    const std::string log = script + ".log";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = "gnuplot";
    char* arguments[] = {program.data(), const_cast<char*>(script.c_str()), nullptr};
    pid_t child = 0;
    const int started = posix_spawnp(&child, "gnuplot", &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) {
        throw std::runtime_error(std::string("cannot run gnuplot (Debian package gnuplot-nox): ") +
                                 std::strerror(started));
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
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

void WriteTextFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) throw std::runtime_error("cannot write " + path);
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
