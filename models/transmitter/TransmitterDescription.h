// The transmitter's entry in the AMI frame: its models, names, parameters
// and the limiter curves of its linear-mode shaping.
#pragma once

#include <cstdint>
#include <iterator>

#include "DeEmphasisTables.h"
#include "Foxglove.h"
#include "Foxglove_lin.h"
#include "ModelDescription.h"
#include "ShapingCurves.h"
#include "SwingGains.h"
#include "TransmitterSelectedPath.h"

namespace QuorvelZenth {

struct TransmitterDescription {
    using Model = Foxglove;
    using SubModel = Foxglove_lin;

    static constexpr const char* modelName = "Foxglove";
    static constexpr const char* subModelName = "Foxglove_lin";
    static constexpr const char* logFileName = "tx_init_debug_log.txt";
    static constexpr const char* missingHandleNotice =
        "The IBIS-AMI model, Foxglove, cannot start: AMI_Init was given no memory handle "
        "argument. ";
    static constexpr const char* outOfMemoryNotice =
        "The IBIS-AMI model, Foxglove, ran out of memory. ";

    // One swing per VOD level, one de-emphasis branch per DE level; the debug
    // gain takes any value.
    static constexpr LevelRange vodLevels{0, static_cast<int>(std::size(SwingGain)) - 1};
    static constexpr LevelRange deLevels{0, DeLevelCount - 1};

    static constexpr AmiParameter<Foxglove> parameters[] = {
        {"VOD_Level", "Foxglove.VOD_Level", &Foxglove::VOD_Level, " VOD = ", vodLevels},
        {"DE_Level", "Foxglove.DE_Level", &Foxglove::DE_Level, "  DE = ", deLevels},
        {"gain_debugonly", "Foxglove.gain_debugonly", &Foxglove::gain_debugonly,
         "debug gain = ", std::nullopt},
        {"LTI_mode", "Foxglove.LTI_mode", &Foxglove::LTI_mode, " LTI mode = ", std::nullopt},
    };

    static void HandOver(const Foxglove& model, std::int32_t samplesPerBit, Foxglove_lin& lti) {
        lti.BitTime = model.BitTime;
        lti.SamplePerBit = samplesPerBit;
        lti.VOD_Level = model.VOD_Level;
        lti.DE_Level = model.DE_Level;
        lti.gain_debugonly = model.gain_debugonly;
        lti.LTI_mode = model.LTI_mode;
    }

    // The sub-model rounds the levels it is handed as the waveform model does.
    static bool SubModelCanRun(const Foxglove_lin& lti) {
        return vodLevels.Holds(lti.VOD_Level) && deLevels.Holds(lti.DE_Level);
    }

    static LimiterCurve ShapingCurve(const Foxglove_lin& lti) {
        return TransmitterShapingCurve(lti.VOD_Level);
    }
};

}  // namespace QuorvelZenth
