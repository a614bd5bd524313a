// A model library for the tests only, `Knob`, small enough to reason about:
// AMI_Init shapes every impulse column by a two-tap equaliser,
// h'[n] = Gain (h[n] - Tap/10 h[n - samplesPerBit]), and AMI_GetWave does
// the same to the waveform. Fail 1 makes AMI_Init fail with a message (and
// a line on standard error), Crash 1 aborts the process in it, Hang 1
// sleeps 30 s in it. Like the real models it names each parameter it takes
// at its default.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "AmiApi.h"

namespace {

struct Knob {
    double tap = 0, gain = 1, fail = 0, crash = 0, hang = 0;
    std::size_t samplesPerBit = 1;
    std::vector<double> history;  // the last samplesPerBit inputs of the waveform
    std::size_t position = 0;
    std::string message;

    double Filter(double in) {
        const double out = gain * (in - tap / 10 * history[position]);
        history[position] = in;
        position = (position + 1) % history.size();
        return out;
    }
};

bool Read(const char* text, const char* name, double& value) {
    const std::string key = std::string("(") + name + " ";
    const char* at = std::strstr(text, key.c_str());
    if (at == nullptr) return false;
    char* end = nullptr;
    value = std::strtod(at + key.size(), &end);
    return end != at + key.size();
}

}  // namespace

extern "C" {

AMI_EXPORT long AMI_CALL AMI_Init(double* impulseMatrix, long rowSize, long aggressors,
                                  double sampleInterval, double bitTime, char* parametersIn, char**,
                                  void** memoryHandle, char** message) {
    Knob* knob = new Knob();
    const char* text = parametersIn != nullptr ? parametersIn : "";
    const bool named = std::strncmp(text, "(Knob", 5) == 0;
    for (auto [name, field] : {std::pair{"Tap", &knob->tap}, std::pair{"Gain", &knob->gain},
                               std::pair{"Fail", &knob->fail}, std::pair{"Crash", &knob->crash},
                               std::pair{"Hang", &knob->hang}}) {
        if (!named || !Read(text, name, *field)) {
            knob->message += std::string(
                                 "The IBIS-AMI model, Knob, is unable to initialize the "
                                 "parameter ") +
                             name +
                             " from the AMI_Init arguments.  The model will use the "
                             "default setting. ";
        }
    }
    knob->samplesPerBit = static_cast<std::size_t>(std::lround(bitTime / sampleInterval));
    knob->history.assign(knob->samplesPerBit, 0.0);
    if (knob->crash == 1) std::abort();
    // Long enough for a test to interrupt the run, short enough to end anyway.
    if (knob->hang == 1) std::this_thread::sleep_for(std::chrono::seconds(30));
    long result = 1;
    if (knob->fail == 1) {
        knob->message += "Knob refuses to start: Fail is set. ";
        std::fputs("Knob: cannot start\n", stderr);
        result = 0;
    } else {
        const long spb = static_cast<long>(knob->samplesPerBit);
        for (long c = 0; c <= aggressors; ++c) {
            double* h = impulseMatrix + c * rowSize;
            for (long n = rowSize - 1; n >= 0; --n) {
                h[n] = knob->gain * (h[n] - (n >= spb ? knob->tap / 10 * h[n - spb] : 0.0));
            }
        }
    }
    *memoryHandle = knob;
    if (!knob->message.empty() && message != nullptr) *message = knob->message.data();
    return result;
}

AMI_EXPORT long AMI_CALL AMI_GetWave(double* wave, long waveSize, double* clockTimes, char**,
                                     void* memory) {
    Knob* knob = static_cast<Knob*>(memory);
    for (long i = 0; i < waveSize; ++i) wave[i] = knob->Filter(wave[i]);
    if (clockTimes != nullptr) clockTimes[0] = -1;
    return 1;
}

AMI_EXPORT long AMI_CALL AMI_Close(void* memory) {
    delete static_cast<Knob*>(memory);
    return 1;
}
}
