// What every library's AMI_Init does around its model's own work: it checks
// the memory handle, makes the instance, turns any exception into a 0 result
// and hands the instance and its notices to the simulator.
#pragma once

#include <memory>

#include "Notices.h"

namespace QuorvelZenth {

// Makes the instance and runs `prepare(instance)` on it. Memory running out
// while preparing adds the out-of-memory notice and gives 0.
template <typename Instance, typename Prepare>
long MakeAndPrepare(std::unique_ptr<Instance>& instance, const char* outOfMemoryNotice,
                    Prepare prepare) {
    instance.reset(new Instance());
    try {
        return prepare(*instance);
    } catch (...) {
        AppendQuietly(instance->message, outOfMemoryNotice);
        return 0;
    }
}

// `start(instance)` does the model's work, making the instance through
// MakeAndPrepare once it has opened what it needs first. The instance has a
// `message` (its notices) and a `deliveredMessage`: the text handed out,
// frozen here so that it stays valid while later calls add notices. A
// result of 0 without a text to hand out can only come from memory running
// out, and says so.
template <typename Notices, typename Instance, typename Start>
long StartInstance(void** memoryHandle, char** message, Start start) noexcept {
    if (memoryHandle == nullptr) {
        if (message != nullptr) *message = const_cast<char*>(Notices::missingHandle.text);
        return 0;
    }
    *memoryHandle = nullptr;
    std::unique_ptr<Instance> instance;
    long result = 0;
    try {
        result = start(instance);
        if (!instance->message.empty()) instance->deliveredMessage = instance->message;
    } catch (...) {
        result = 0;
    }
    if (!instance) {
        if (message != nullptr) *message = const_cast<char*>(Notices::outOfMemory.text);
        return 0;
    }
    Instance* record = instance.release();
    *memoryHandle = record;
    if (message != nullptr) {
        if (!record->deliveredMessage.empty()) {
            *message = record->deliveredMessage.data();
        } else if (!record->message.empty() || result == 0) {
            *message = const_cast<char*>(Notices::outOfMemory.text);
        }
    }
    return result;
}

}  // namespace QuorvelZenth
