// Running samples through a model, for every entry point: the waveform of
// AMI_GetWave, an impulse column of the linear-mode shaping and the column
// a pass-through model hands back.
#pragma once

#include <cstddef>
#include <string>

#include "BlockRun.h"
#include "Notices.h"
#include "PortElement.h"

namespace QuorvelZenth {

// Fires the model once per sample, in place, through its port elements.
// False at the first firing that fails; that sample and the rest stay as
// they came.
template <typename Model>
bool FireEach(Model& model, PortElement& input, PortElement& output, double* samples,
              std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) {
        input.value() = samples[i];
        if (!model.Run()) return false;
        samples[i] = output.value();
    }
    return true;
}

// The block engine where it takes the model's chain (see BlockRun.h),
// sample by sample otherwise.
template <typename Model>
bool RunSamples(Model& model, PortElement& input, PortElement& output, double* samples,
                std::size_t count, FilterChain& chain, Engine engine) {
    return RunInBlocks(chain, engine, samples, count) ||
           FireEach(model, input, output, samples, count);
}

// Setup, then Initialize; the first that fails adds its notice.
template <typename Model>
bool StartModel(Model& model, const char* name, std::string& message) {
    if (!model.Setup()) {
        message += FailureNotice(name, "Setup");
        return false;
    }
    if (!model.Initialize()) {
        message += FailureNotice(name, "Initialize");
        return false;
    }
    return true;
}

// One column through a whole cycle of the model, in place: Setup,
// Initialize, every sample, Finalize. A phase that fails adds its notice
// and ends the run; Finalize is called in any case. `ranThrough(bool ran)`
// sees the column between the run and Finalize. True when every phase
// succeeded.
template <typename Model, typename RanThrough>
bool RunColumn(Model& model, const char* name, double* column, std::size_t count, Engine engine,
               std::string& message, RanThrough ranThrough) {
    PortElement input(model.inputPort);
    PortElement output(model.outputPort);
    bool ran = StartModel(model, name, message);
    FilterChain chain;
    if (ran) chain = BlockChain(model, engine);
    if (ran && !RunSamples(model, input, output, column, count, chain, engine)) {
        message += FailureNotice(name, "Run");
        ran = false;
    }
    ranThrough(ran);
    if (!model.Finalize()) {
        message += FailureNotice(name, "Finalize");
        return false;
    }
    return ran;
}

}  // namespace QuorvelZenth
