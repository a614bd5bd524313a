#include "Interrupts.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "ModelSession.h"
#include "ModelStderr.h"
#include "OptionLimits.h"

extern char** environ;

namespace QuorvelZenthLink {

namespace {

sigset_t Stopping() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
    return signals;
}

// What an interrupt must undo, changed only under the lock.
struct Undo {
    std::mutex lock;
    std::vector<pid_t> children;
    std::vector<std::string> folders;
    std::vector<std::string> command;
    std::string note;
};

// The interrupt thread is an ordinary thread, not a signal handler: it may
// start a program and wait for it.
void RunToEnd(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t child = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    posix_spawn_file_actions_destroy(&actions);
}

Undo& Pending() {
    static Undo* undo = new Undo();  // never destroyed: the signal thread outlives main
    return *undo;
}

// Kills the children, undoes what the run started and ends the process
// with `status`, after the line "zenth-link: WHAT".
[[noreturn]] void EndRun(int status, const std::string& what) {
    Undo& undo = Pending();
    undo.lock.lock();  // held until the process ends: no result is renamed into place now
    for (pid_t child : undo.children) kill(child, SIGKILL);
    if (!undo.command.empty()) RunToEnd(undo.command);
    for (const std::string& folder : undo.folders) {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    // On a new line when a progress bar may be drawn.
    dprintf(ToolStderr(), "%szenth-link: %s\n", isatty(ToolStderr()) == 1 ? "\n" : "",
            what.c_str());
    if (!undo.note.empty()) dprintf(ToolStderr(), "zenth-link: %s\n", undo.note.c_str());
    _exit(status);
}

[[noreturn]] void Stop(int signal) {
    EndRun(128 + signal, std::string("stopped by ") + strsignal(signal) + "; no results written");
}

// Set in a worker process only.
std::function<void(const std::string&)>& WorkerReport() {
    static auto* report = new std::function<void(const std::string&)>();
    return *report;
}

// Runs at exit(): when a model called it from inside a call, the run is a
// model's failure, not a success with nothing written.
void OnExit() {
    const std::string call = QuorvelZenthHost::ModelSession::CallInProgress();
    if (call.empty()) return;
    const std::string what =
        "a model ended the process (it called exit) inside " + call + "; no results written";
    if (WorkerReport()) {
        WorkerReport()(what);
        _exit(1);
    }
    EndRun(1, what);
}

template <typename T>
void Erase(std::vector<T>& list, const T& item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

}  // namespace

void HandleInterrupts() {
    // A reader that goes away (`| head`) must not end the run half-way, with
    // its private folder left behind: output to it just fails from then on.
    ::signal(SIGPIPE, SIG_IGN);
    // Nor a file-size limit: a write beyond it fails (EFBIG) like one to a
    // full disk, and the run reports it and removes what it wrote.
    ::signal(SIGXFSZ, SIG_IGN);
    // Threads that a model ends at the same moment each take an exit
    // handler of their own, and one that found none would end the process
    // with the model's status: one for every thread that can be in a model.
    for (unsigned thread = 0; thread <= LargestJobs(); ++thread) std::atexit(OnExit);
    const sigset_t signals = Stopping();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    std::thread([signals] {
        int signal = 0;
        while (sigwait(&signals, &signal) != 0) {
        }
        Stop(signal);
    }).detach();
}

void WatchChild(pid_t child) {
    const std::lock_guard<std::mutex> hold(Pending().lock);
    Pending().children.push_back(child);
}

void ForgetChild(pid_t child) {
    const std::lock_guard<std::mutex> hold(Pending().lock);
    Erase(Pending().children, child);
}

void RunOnInterrupt(const std::vector<std::string>& command, const std::string& note) {
    const std::lock_guard<std::mutex> hold(Pending().lock);
    Pending().command = command;
    Pending().note = command.empty() ? std::string() : note;
}

void RemoveOnInterrupt(const std::string& folder) {
    const std::lock_guard<std::mutex> hold(Pending().lock);
    Pending().folders.push_back(folder);
}

void KeepOnInterrupt(const std::string& folder) {
    const std::lock_guard<std::mutex> hold(Pending().lock);
    Erase(Pending().folders, folder);
}

std::unique_lock<std::mutex> HoldInterrupts() {
    return std::unique_lock<std::mutex>(Pending().lock);
}

void ReportModelExitsTo(std::function<void(const std::string&)> report) {
    WorkerReport() = std::move(report);
}

bool PrepareWorkerProcess(pid_t parent) {
    const sigset_t signals = Stopping();
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) ::signal(signal, SIG_DFL);
    pthread_sigmask(SIG_UNBLOCK, &signals, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    return getppid() == parent;
}

}  // namespace QuorvelZenthLink
