// What every end-to-end suite of a full model library shares: the library
// of this build (QZ_LIBRARY_PATH, model QZ_MODEL_NAME) loaded by path, one
// AMI_Init call's results, and a fixture that runs each test in a directory
// of its own.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AmiLibrary.h"
#include "ExampleSignals.h"
#include "FullModelProfiles.h"
#include "ScratchDirectory.h"

namespace QuorvelZenthTest {

using QuorvelZenthHost::AmiLibrary;

// Chosen at compile time by QZ_MODEL_NAME; it supplies the model's parameter names, values, log
// file name and expected log text.
inline const ModelProfile profile = ProfileOf(QZ_MODEL_NAME);
// dt and bitTime give 1.25e-10 / 1.953125e-12 = 64 samples per bit, the SamplePerBit in HeadOfLog.
inline const double dt = 1.953125e-12;
inline const double bitTime = 1.25e-10;
// A sentinel: Init::message starts pointing here, so a test can tell by pointer comparison whether
// AMI_Init wrote its message argument.
inline char untouched[] = "untouched";

inline AmiLibrary& Library() {
    // The library is loaded once, on first use, and shared by every test until the program exits.
    static AmiLibrary library(QZ_LIBRARY_PATH);
    return library;
}

struct Init {
    long result = -1;
    void* memory = nullptr;
    char* message = untouched;

    // Requires a non-null message.
    std::string Message() const { return message; }
    long Close() { return Library().close(memory); }
    // Without a clock argument, a local two-element array receives the clock times; the returned
    // parameter string is discarded.
    long GetWave(std::vector<double>& wave, double* clock = nullptr) {
        double clockTimes[2] = {0, 0};
        char* parametersOut = nullptr;
        return Library().getWave(wave.data(), static_cast<long>(wave.size()),
                                 clock != nullptr ? clock : clockTimes, &parametersOut, memory);
    }
};

class FullModelLibrary : public InScratchDirectory {
protected:
    Init Run(std::vector<double>& matrix, long rows, long aggressors, const std::string& parameters,
             double sampleInterval = dt, double bit = bitTime) {
        std::vector<char> text(parameters.begin(), parameters.end());
        text.push_back('\0');
        Init init;
        char* parametersOut = nullptr;
        // An empty matrix is passed as NULL, so tests can reach the library's handling of a
        // missing impulse matrix.
        init.result = Library().init(matrix.empty() ? nullptr : matrix.data(), rows, aggressors,
                                     sampleInterval, bit, text.data(), &parametersOut, &init.memory,
                                     &init.message);
        // None of these tests expects AMI_Init to return a parameter string.
        EXPECT_EQ(parametersOut, nullptr);
        return init;
    }

    std::string Log() const {
        // The log is read from the current directory, which is the test's scratch directory; an
        // absent log reads as empty.
        std::ifstream in(profile.logFile);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

inline std::vector<double> Channel(long rows, long aggressors) {
    QuorvelZenthSignal::ImpulseMatrix matrix = QuorvelZenthHost::ExampleChannel(
        dt, static_cast<std::size_t>(rows), static_cast<std::size_t>(aggressors));
    return matrix.values;
}

inline std::string HeadOfLog(const std::string& tail) {
    return "AMI_Init start.\nparameter parsing complete : BitTime = 1.25e-10  SamplePerBit = 64" +
           tail;
}

}  // namespace QuorvelZenthTest
