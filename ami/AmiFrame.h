// The entry points of a full model, written once for every model; what
// differs between models is in their Description (see ModelDescription.h).
//
// No exception leaves these functions: a failure of any kind becomes a 0
// result and, where there is somewhere to put it, a notice.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "AmiModelInstance.h"
#include "DebugLog.h"
#include "Engine.h"
#include "EntryFrame.h"
#include "LtiShaping.h"
#include "ModelDescription.h"
#include "ModelRun.h"
#include "Notices.h"
#include "ParamReader.h"
#include "SampleGrid.h"

namespace QuorvelZenth {

namespace AmiFrameDetail {

// Appends a notice for every level the model cannot run with: a selection
// outside its branches would fail every firing. True when there is none.
template <typename Description>
bool LevelsRunnable(AmiModelInstance<Description>& instance) {
    bool runnable = true;
    for (const auto& parameter : Description::parameters) {
        const double value = instance.model.*parameter.field;
        if (!parameter.levels || parameter.levels->Holds(value)) continue;
        instance.message +=
            LevelRefusalNotice(Description::modelName, parameter.name, value, *parameter.levels);
        runnable = false;
    }
    return runnable;
}

// Reads the parameters into the model, logging them, then prepares the
// model and, in linear mode, shapes the impulse matrix. Returns the result
// of Setup and Initialize; 0 for a model that cannot run, which is then
// neither set up nor fired.
template <typename Description>
long Prepare(AmiModelInstance<Description>& instance, std::ostream& log, double* matrix, long rows,
             long aggressors, double sampleInterval, double bitTime, const char* parameterString,
             Engine engine) {
    auto& model = instance.model;
    const char* const name = Description::modelName;
    const ParamReader reader(parameterString);

    model.BitTime = bitTime;
    const SampleGrid grid = MakeSampleGrid(name, sampleInterval, bitTime);
    instance.samplesPerBit = grid.samplesPerBit;
    model.SamplePerBit = grid.bitInSamples;
    for (const auto& parameter : Description::parameters) {
        if (!reader.GetDouble(model.*parameter.field, parameter.path)) {
            instance.message += FallbackNotice(name, parameter.name);
        }
    }
    log << "parameter parsing complete : BitTime = " << model.BitTime
        << "  SamplePerBit = " << model.SamplePerBit;
    for (const auto& parameter : Description::parameters) {
        log << parameter.logLabel << model.*parameter.field;
    }
    log << "  \n";
    if (!grid.valid) {
        instance.message += grid.notice;
        return 0;
    }
    if (!LevelsRunnable(instance)) {
        // A sub-model handed an unrunnable level fails on the first sample,
        // so the shaping reports that as ever and changes nothing. Where only
        // the waveform model's rounding leaves the range, the matrix must not
        // be shaped either: it comes back as it came.
        if (model.LTI_mode == 1.0) {
            Description::HandOver(model, instance.lti);
            if (!Description::SubModelCanRun(instance.lti)) {
                ShapeImpulseMatrix(instance, matrix, rows, aggressors, sampleInterval, log, engine);
            }
        }
        return 0;
    }

    instance.input = std::make_unique<PortElement>(model.inputPort);
    instance.output = std::make_unique<PortElement>(model.outputPort);
    const bool started = StartModel(model, name, instance.message);
    instance.ready = started;
    instance.engine = engine;
    if (started) instance.chain = BlockChain(model, engine);
    if (model.LTI_mode == 1.0) {
        ShapeImpulseMatrix(instance, matrix, rows, aggressors, sampleInterval, log, engine);
    }
    return started ? 1 : 0;
}

}  // namespace AmiFrameDetail

// `engine` runs the instance's samples from AMI_Init to AMI_Close; the
// entry points take the preferred one, the tests and benchmarks compare
// them all.
template <typename Description>
long AmiInit(double* impulseMatrix, long rowSize, long aggressors, double sampleInterval,
             double bitTime, const char* parameterString, void** memoryHandle, char** message,
             Engine engine = Engine::Preferred()) noexcept {
    using Instance = AmiModelInstance<Description>;
    using Notices = FullModelNotices<Description>;
    return StartInstance<Notices, Instance>(
        memoryHandle, message, [&](std::unique_ptr<Instance>& instance) {
            DebugLog log(Description::logFileName);
            log.stream() << "AMI_Init start.\n";
            return MakeAndPrepare(instance, Notices::outOfMemory.text, [&](Instance& made) {
                return AmiFrameDetail::Prepare(made, log.stream(), impulseMatrix, rowSize,
                                               aggressors, sampleInterval, bitTime, parameterString,
                                               engine);
            });
        });
}

template <typename Description>
long AmiGetWave(double* wave, long waveSize, double* clockTimes, void* memory) noexcept {
    if (memory == nullptr || waveSize < 0 || (wave == nullptr && waveSize > 0)) return 0;
    auto& instance = *static_cast<AmiModelInstance<Description>*>(memory);
    // A model that was refused or failed to set up has nothing to fire; the
    // call fails as a failing first sample would.
    if (!instance.ready) {
        if (clockTimes != nullptr) clockTimes[0] = -1.0;
        return 0;
    }
    try {
        instance.clockTimes.resize(static_cast<std::size_t>(waveSize) + 1, 0.0);
        long result = 1;
        if (!RunSamples(instance.model, *instance.input, *instance.output, wave,
                        static_cast<std::size_t>(waveSize), instance.chain, instance.engine)) {
            AppendOnce(instance.message, FailureNotice(Description::modelName, "Run"));
            result = 0;
        }
        instance.clockTimes[0] = -1.0;
        if (clockTimes != nullptr) clockTimes[0] = instance.clockTimes[0];
        return result;
    } catch (...) {
        return 0;
    }
}

template <typename Description>
long AmiClose(void* memory) noexcept {
    if (memory == nullptr) return 1;
    auto* instance = static_cast<AmiModelInstance<Description>*>(memory);
    long result = 1;
    try {
        if (!instance->model.Finalize()) {
            result = 0;
            AppendOnce(instance->message, FailureNotice(Description::modelName, "Finalize"));
        }
    } catch (...) {
        result = 0;
    }
    instance->input.reset();
    instance->output.reset();
    delete instance;
    return result;
}

}  // namespace QuorvelZenth
