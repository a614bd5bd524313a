/*
 * Runs other programs directly through posix_spawnp: no shell, standard input from /dev/null, and
 * standard output and error redirected only where descriptors are given. Started children are
 * registered with WatchChild and unregistered by WaitChild after they are reaped. RunProgram
 * spawns with both streams on pipes, closes its copies of the write ends, drains both pipes with
 * poll until each reaches end of file, and only then waits for the child.
 */
#include "ChildProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "Interrupts.h"

extern char** environ;

namespace QuorvelZenthLink {

namespace {

// Closes both ends of a pipe however the caller leaves.
struct Pipe {
    // Created with O_CLOEXEC, so neither end leaks into a child except where dup2 copies it onto 1
    // or 2, and dup2 clears that flag on the copy.
    int ends[2] = {-1, -1};
    Pipe() {
        if (pipe2(ends, O_CLOEXEC) != 0) {
            throw std::runtime_error(std::string("cannot make a pipe: ") + std::strerror(errno));
        }
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    ~Pipe() {
        CloseWriteEnd();
        if (ends[0] >= 0) close(ends[0]);
    }
    // Safe to call twice: the end is marked -1 once closed, and the destructor calls it again.
    void CloseWriteEnd() {
        if (ends[1] >= 0) close(ends[1]);
        ends[1] = -1;
    }
};

}  // namespace

pid_t StartChild(const std::vector<std::string>& arguments, const ChildStreams& streams) {
    const int output = streams.output, errors = streams.errors;
    if (arguments.empty()) throw std::logic_error("StartChild without a program");
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&actions, output, 1);
    if (errors >= 0) posix_spawn_file_actions_adddup2(&actions, errors, 2);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, stopping;
    sigemptyset(&none);
    sigemptyset(&stopping);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&stopping, signal);
    // An empty mask means the child blocks no signal, even when the caller has blocked some.
    posix_spawnattr_setsigmask(&attributes, &none);
    // These four signals return to their default action in the child, even if this process ignores
    // or handles them.
    posix_spawnattr_setsigdefault(&attributes, &stopping);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t child = -1;
    const int started = posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (started != 0) {
        throw std::runtime_error("cannot run " + arguments[0] + ": " + std::strerror(started) +
                                 (started == ENOENT ? " (not found on PATH)" : ""));
    }
    // Only a child that actually started is registered, so an interrupted run can kill it.
    WatchChild(child);
    return child;
}

int WaitChild(pid_t child) {
    int status = 0;
    // Retried only when a signal interrupts the wait.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    ForgetChild(child);
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // -1 whenever the child did not exit normally, for example when a signal killed it.
    return -1;
}

std::string ProgramResult::Reason() const {
    for (const std::string* text : {&errors, &output}) {
        // Leading spaces and newlines are skipped: for errors "\n  bad arg\nmore" the result is
        // "bad arg"; with no later newline, find gives npos and substr takes the rest.
        const std::size_t start = text->find_first_not_of(" \n");
        if (start == std::string::npos) continue;
        return text->substr(start, text->find('\n', start) - start);
    }
    return status < 0 ? "ended by a signal" : "exit status " + std::to_string(status);
}

ProgramResult RunProgram(const std::vector<std::string>& arguments) {
    Pipe output, errors;
    const pid_t child = StartChild(arguments, {output.ends[1], errors.ends[1]});
    // Our copies of the write ends must be closed, otherwise read never sees end of file and the
    // loop below never ends.
    output.CloseWriteEnd();
    errors.CloseWriteEnd();

    ProgramResult result;
    pollfd ends[2] = {{output.ends[0], POLLIN, 0}, {errors.ends[0], POLLIN, 0}};
    std::string* texts[2] = {&result.output, &result.errors};
    int open = 2;
    char buffer[4096];
    // Both pipes are read as data arrives, so a child that fills one pipe cannot stall while we
    // wait on the other.
    while (open > 0) {
        if (poll(ends, 2, -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (ends[i].fd < 0 || ends[i].revents == 0) continue;
            const ssize_t got = read(ends[i].fd, buffer, sizeof buffer);
            if (got > 0) {
                texts[i]->append(buffer, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                ends[i].fd = -1;  // poll skips negative descriptors
                --open;
            }
        }
    }
    result.status = WaitChild(child);
    return result;
}

}  // namespace QuorvelZenthLink
