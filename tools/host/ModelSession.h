#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "AmiLibrary.h"
#include "ExampleSignals.h"

namespace QuorvelZenthHost {

// A model that handed back a number that is not finite (NaN or infinity)
// from a call that reported success: its output is broken, and nothing
// computed from it may pass for a result. The text names the model, the
// call and the first such sample.
class ModelOutputError : public std::runtime_error {
public:
    explicit ModelOutputError(const std::string& what) : std::runtime_error(what) {}
};

// One model instance of a loaded library, from AMI_Init to AMI_Close.
class ModelSession {
public:
    // `who` names the model in messages ("the receiver Larkspur (PATH)");
    // empty: the library's path.
    explicit ModelSession(AmiLibrary& loaded, std::string who = "");
    ModelSession(const ModelSession&) = delete;
    ModelSession& operator=(const ModelSession&) = delete;
    ~ModelSession() { Close(); }

    // AMI_Init on the matrix, rewritten in place as the model returns it.
    // Throws ModelOutputError when it returns 1 with a sample of the matrix
    // that is not finite.
    long Init(ImpulseMatrix& matrix, double sampleInterval, double bitTime,
              const std::string& parameters);
    // AMI_GetWave over the wave in blocks of `block` samples; 1 when every
    // call returned 1. Throws ModelOutputError when a call returns 1 with a
    // sample that is not finite, counting samples from the first call.
    long GetWave(std::vector<double>& wave, std::size_t block);
    long Close();

    const std::string& message() const { return initMessage; }
    const std::string& who() const { return name; }

    // The call into a model library under way on the calling thread, as
    // "AMI_Init of WHO"; empty when there is none. A program that a model
    // ends from inside a call (exit) can tell so with it.
    static std::string CallInProgress();

private:
    AmiLibrary& library;
    std::string name;
    void* memory = nullptr;
    bool open = false;
    std::string initMessage;
    std::size_t waveSamples = 0;  // handed to AMI_GetWave so far
};

}  // namespace QuorvelZenthHost
