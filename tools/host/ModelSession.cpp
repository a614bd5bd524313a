/*
 * Runs one model instance through the library's init, getWave and close entry points, and checks
 * what each successful call hands back. InsideCall records the call under way on the calling
 * thread, so CallInProgress can name it if the library ends the program mid-call. After Init or
 * each GetWave block, the first non-finite sample of a call that returned 1 is raised as a
 * ModelOutputError. Init must come first, because it fills `memory`, which GetWave and Close pass
 * back.
 */
#include "ModelSession.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

namespace QuorvelZenthHost {

namespace {

// Points at a string owned by the caller's stack frame. It is valid only while the InsideCall that
// set it lives.
thread_local const std::string* callUnderWay = nullptr;

// Marks the calling thread as inside a call into the library.
class InsideCall {
public:
    // Saving the previous pointer lets a nested call restore the outer one on exit.
    explicit InsideCall(const std::string& call) : previous(callUnderWay) { callUnderWay = &call; }
    InsideCall(const InsideCall&) = delete;
    InsideCall& operator=(const InsideCall&) = delete;
    ~InsideCall() { callUnderWay = previous; }

private:
    const std::string* previous;
};

std::string Shown(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

// The first sample that is not finite; `count` when every one is.
std::size_t FirstNonFinite(const double* samples, std::size_t count) {
    return static_cast<std::size_t>(
        std::find_if(samples, samples + count, [](double x) { return !std::isfinite(x); }) -
        samples);
}

}  // namespace

ModelSession::ModelSession(AmiLibrary& loaded, std::string who)
    : library(loaded), name(who.empty() ? loaded.path() : std::move(who)) {}

long ModelSession::Init(ImpulseMatrix& matrix, double sampleInterval, double bitTime,
                        const std::string& parameters) {
    // The entry point takes a writable `char*`, so the parameters are copied into a NUL-terminated
    // buffer.
    std::vector<char> text(parameters.begin(), parameters.end());
    text.push_back('\0');
    char* parametersOut = nullptr;
    char* message = nullptr;
    long result = 0;
    {
        const std::string call = "AMI_Init of " + name;
        const InsideCall inside(call);
        // Column 0 is the victim channel, so the remaining columns are passed as the aggressor
        // count.
        result = library.init(matrix.values.data(), static_cast<long>(matrix.rows),
                              static_cast<long>(matrix.columns) - 1, sampleInterval, bitTime,
                              text.data(), &parametersOut, &memory, &message);
    }
    // Set whatever init returned, so that Close (and the destructor) still calls close on this
    // instance.
    open = true;
    initMessage = message != nullptr ? message : "";
    const std::size_t bad = FirstNonFinite(matrix.values.data(), matrix.values.size());
    // The matrix is column-major. With 128 rows, a bad index of 300 reports row 44 of column 2.
    if (result == 1 && bad < matrix.values.size()) {
        throw ModelOutputError(name + " handed back " + Shown(matrix.values[bad]) +
                               " from AMI_Init: row " + std::to_string(bad % matrix.rows) +
                               " of column " + std::to_string(bad / matrix.rows) +
                               " of the impulse matrix");
    }
    return result;
}

long ModelSession::GetWave(std::vector<double>& wave, std::size_t block) {
    long result = 1;
    double clockTimes[2] = {0, 0};
    char* parametersOut = nullptr;
    const std::string call = "AMI_GetWave of " + name;
    for (std::size_t start = 0; start < wave.size(); start += block) {
        // For example, 1000 samples in blocks of 256 make calls of 256, 256, 256 and 232.
        const std::size_t count = std::min(block, wave.size() - start);
        long returned = 0;
        {
            const InsideCall inside(call);
            returned = library.getWave(wave.data() + start, static_cast<long>(count), clockTimes,
                                       &parametersOut, memory);
        }
        const std::size_t bad = FirstNonFinite(wave.data() + start, count);
        if (returned == 1 && bad < count) {
            throw ModelOutputError(name + " handed back " + Shown(wave[start + bad]) +
                                   " from AMI_GetWave: sample " +
                                   std::to_string(waveSamples + bad) + " of the waveform");
        }
        waveSamples += count;
        // One failed block makes the overall result 0, but the remaining blocks are still run.
        if (returned != 1) result = 0;
    }
    return result;
}

long ModelSession::Close() {
    // A second Close, such as the destructor's after an explicit one, does nothing and reports
    // success.
    if (!open) return 1;
    open = false;
    const std::string call = "AMI_Close of " + name;
    const InsideCall inside(call);
    return library.close(memory);
}

std::string ModelSession::CallInProgress() {
    return callUnderWay != nullptr ? *callUnderWay : std::string();
}

}  // namespace QuorvelZenthHost
