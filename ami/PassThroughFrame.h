// AMI_Init and AMI_Close of a pass-through model: column 0 of the impulse
// matrix runs through one whole cycle of the model and comes back in place;
// the other columns are neither read nor written. There is no AMI_GetWave.
#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "EntryFrame.h"
#include "ModelRun.h"
#include "Notices.h"

namespace QuorvelZenth {

template <typename Model>
struct PassThroughInstance {
    Model model;
    std::string message;  // notices
    std::string deliveredMessage;
};

namespace PassThroughDetail {

template <typename Model>
long Prepare(PassThroughInstance<Model>& instance, double* column, long rowSize) {
    const std::string call = std::string("Error occurred in ") + Model::modelName + " AMI_Init: ";
    if (rowSize < 0) {
        instance.message += call + "the row size " + std::to_string(rowSize) + " is negative. ";
        return 0;
    }
    if (column == nullptr && rowSize > 0) {
        instance.message += call + "the impulse matrix is NULL while the row size is " +
                            std::to_string(rowSize) + ". ";
        return 0;
    }
    const bool ok =
        RunColumn(instance.model, Model::modelName, column, static_cast<std::size_t>(rowSize),
                  Engine::PerSample(), instance.message, [](bool) {});
    return ok ? 1 : 0;
}

}  // namespace PassThroughDetail

template <typename Model>
long PassThroughInit(double* impulseMatrix, long rowSize, void** memoryHandle,
                     char** message) noexcept {
    using Instance = PassThroughInstance<Model>;
    using Notices = PassThroughNotices<Model>;
    return StartInstance<Notices, Instance>(
        memoryHandle, message, [&](std::unique_ptr<Instance>& instance) {
            return MakeAndPrepare(instance, Notices::outOfMemory.text, [&](Instance& made) {
                return PassThroughDetail::Prepare(made, impulseMatrix, rowSize);
            });
        });
}

// The model was finalised in AMI_Init.
template <typename Model>
long PassThroughClose(void* memoryHandle) noexcept {
    delete static_cast<PassThroughInstance<Model>*>(memoryHandle);
    return 1;
}

}  // namespace QuorvelZenth
