/*
 * Runs `count` numbered tasks on worker threads or forked worker processes, which all take task
 * numbers from one WorkQueue placed in a shared memory page, so forked children share it with the
 * parent. Each worker claims the next number atomically until the numbers run out or a failure is
 * recorded; only the first failure's message is kept. The calling thread polls every 50 ms and
 * passes the count of finished tasks to report. For processes it also reaps the children and turns
 * a crash or an early exit into a failure. RunInParallel then throws the recorded failure.
 */
#include "ParallelWorkers.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <vector>

#include "InputError.h"
#include "Interrupts.h"
#include "SharedArray.h"
#include "WorkingDirectory.h"

namespace QuorvelZenthLink {

namespace {

constexpr auto pollEvery = std::chrono::milliseconds(50);

// Lives in shared memory: the queue of task numbers and the first failure.
struct WorkQueue {
    // Lock-free atomics work across processes that map the same page; atomics built on a lock
    // might not.
    static_assert(std::atomic<std::size_t>::is_always_lock_free, "atomics across processes");

    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> finished{0};
    std::atomic<int> failed{0};
    bool badInput = false;  // the failure was an InputError
    // A fixed array and not a std::string, because heap memory is not shared between processes;
    // snprintf keeps at most 1023 characters.
    char message[1024] = {};

    void Fail(const char* text, bool input = false) {
        int expected = 0;
        // Only the worker that moves failed from 0 to 1 writes message and badInput; later
        // failures are dropped.
        if (failed.compare_exchange_strong(expected, 1)) {
            std::snprintf(message, sizeof message, "%s", text);
            badInput = input;
        }
    }

    void Work(std::size_t count, const std::function<void(std::size_t)>& task) {
        // Workers check failed before claiming, so after a failure each one stops once its current
        // task ends.
        while (failed.load() == 0) {
            // Each number goes to exactly one worker, and a number at or past count ends that
            // worker. With count 3 and four workers, the one that draws 3 returns.
            const std::size_t i = next.fetch_add(1);
            if (i >= count) return;
            try {
                task(i);
            } catch (const InputError& error) {
                Fail(error.what(), true);
            } catch (const std::exception& error) {
                Fail(error.what());
            } catch (...) {
                Fail("a task failed");
            }
            // Counted even when the task failed, so finished tells how many tasks ended, not how
            // many succeeded.
            finished.fetch_add(1);
        }
    }
};

// std::atomic is trivially copyable in no standard library; the queue is
// placed in its shared page by hand.
class SharedQueue {
public:
    // Placement new builds the queue inside the shared page rather than copying a queue into it.
    SharedQueue() : page(sizeof(WorkQueue)) { queue = new (page.data()) WorkQueue(); }
    WorkQueue& operator*() { return *queue; }
    WorkQueue* operator->() { return queue; }

private:
    SharedArray<unsigned char> page;
    WorkQueue* queue;
};

void RunThreads(std::size_t count, const WorkerPlan& plan, WorkQueue& queue,
                const std::function<void(std::size_t)>& task,
                const std::function<void(std::size_t)>& report) {
    const WorkingDirectory inScratch(plan.scratch);
    // Raised before each thread starts, so the polling loop cannot see zero while threads are
    // still being started.
    std::atomic<unsigned> running{0};
    std::vector<std::thread> workers;
    for (unsigned w = 0; w < plan.count; ++w) {
        running.fetch_add(1);
        try {
            // Capturing by reference holds up because this function polls until running is zero
            // and joins every thread before it returns.
            workers.emplace_back([&] {
                queue.Work(count, task);
                running.fetch_sub(1);
            });
        } catch (const std::exception& error) {
            // Fewer workers do the same work; with none there is no work.
            running.fetch_sub(1);
            if (workers.empty()) {
                queue.Fail((std::string("cannot start a worker thread: ") + error.what()).c_str());
            }
            break;
        }
    }
    while (running.load() > 0) {
        report(queue.finished.load());
        std::this_thread::sleep_for(pollEvery);
    }
    for (std::thread& worker : workers) worker.join();
}

std::string HowItEnded(int status) {
    if (WIFSIGNALED(status)) {
        return std::string("a worker process died of signal ") + std::to_string(WTERMSIG(status)) +
               " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "a worker process ended with status " + std::to_string(WEXITSTATUS(status));
}

void RunProcesses(std::size_t count, const WorkerPlan& plan, WorkQueue& queue,
                  const std::function<void(std::size_t)>& task,
                  const std::function<void(std::size_t)>& report) {
    std::vector<std::string> folders;
    for (unsigned w = 0; w < plan.count; ++w) {
        // Each process gets its own folder under scratch, so files models write in the working
        // directory do not collide.
        folders.push_back(plan.scratch + "/worker-" + std::to_string(w));
        std::error_code error;
        std::filesystem::create_directory(folders.back(), error);
        if (error) {
            throw std::runtime_error("cannot make the worker folder " + folders.back() + ": " +
                                     error.message());
        }
    }
    // Buffered output would otherwise be written once more by every child.
    std::fflush(nullptr);
    // Taken before the forks so that each child is given its parent's pid.
    const pid_t parent = getpid();
    std::vector<pid_t> children;
    for (unsigned w = 0; w < plan.count; ++w) {
        const pid_t child = fork();
        // The child branch ends only through _exit, so the parent's copied stdio buffers are not
        // flushed again and atexit handlers do not run in the child.
        if (child == 0) {
            if (!PrepareWorkerProcess(parent)) _exit(1);
            if (chdir(folders[w].c_str()) != 0) {
                queue.Fail("cannot enter the worker folder");
                _exit(1);
            }
            // A model that ends the process is reported as a failure through the shared queue.
            ReportModelExitsTo([&queue](const std::string& what) { queue.Fail(what.c_str()); });
            queue.Work(count, task);
            _exit(0);
        }
        if (child < 0) {
            // Fewer workers do the same work; with none there is no work.
            if (children.empty()) {
                const std::string cause = std::strerror(errno);
                queue.Fail(("cannot start a worker process: " + cause).c_str());
            }
            break;
        }
        WatchChild(child);
        children.push_back(child);
    }
    std::string death;
    std::size_t alive = children.size();
    while (alive > 0) {
        report(queue.finished.load());
        std::this_thread::sleep_for(pollEvery);
        for (pid_t& child : children) {
            int status = 0;
            // WNOHANG keeps the poll from blocking; entries set to 0 were already reaped.
            if (child <= 0 || waitpid(child, &status, WNOHANG) != child) continue;
            ForgetChild(child);
            child = 0;
            --alive;
            // The first abnormal end is kept. Setting failed directly stops the other workers, and
            // the text goes into message afterwards unless a task already wrote one.
            if (!(WIFEXITED(status) && WEXITSTATUS(status) == 0) && death.empty()) {
                death = HowItEnded(status);
                queue.failed.store(1);
            }
        }
    }
    // A worker that ended with status 0 in the middle of a task (a model
    // called _exit) took that task's result with it.
    if (death.empty() && queue.failed.load() == 0 && queue.finished.load() < count) {
        death = "a worker process ended before its work was done; a model ended it";
        queue.failed.store(1);
    }
    // An empty message means no worker recorded a failure text, so the text of the death is used.
    if (!death.empty() && queue.message[0] == '\0') {
        std::snprintf(queue.message, sizeof queue.message, "%s", death.c_str());
    }
}

}  // namespace

void RunInParallel(std::size_t count, const WorkerPlan& plan,
                   const std::function<void(std::size_t)>& task,
                   const std::function<void(std::size_t)>& report) {
    SharedQueue queue;
    if (plan.kind == WorkerKind::Processes) {
        RunProcesses(count, plan, *queue, task, report);
    } else {
        RunThreads(count, plan, *queue, task, report);
    }
    // A last report after all workers have ended, so the caller sees the final count.
    report(queue->finished.load());
    if (queue->failed.load() == 0) return;
    // badInput decides whether the caller gets an InputError or a std::runtime_error.
    if (queue->badInput) throw InputError(queue->message);
    throw std::runtime_error(queue->message);
}

WorkerKind ParseWorkerKind(const std::string& text) {
    if (text == "threads") return WorkerKind::Threads;
    if (text == "processes") return WorkerKind::Processes;
    throw InputError("--workers '" + text + "': choose threads or processes");
}

const char* WorkerKindName(WorkerKind kind) {
    return kind == WorkerKind::Threads ? "threads" : "processes";
}

}  // namespace QuorvelZenthLink
