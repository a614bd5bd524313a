// The transmitter's entry in the AMI frame: its models, names, parameters
// and the limiter curves of its linear-mode shaping.
#pragma once

#include <cstdint>

#include "DeEmphasisTables.h"
#include "Foxglove.h"
#include "Foxglove_lin.h"
#include "ModelDescription.h"
#include "SampleGrid.h"
#include "SelectedChain.h"
#include "TransmitterConstants.h"
#include "TransmitterWiring.h"

namespace QuorvelZenth {

// The curve the linear-mode shaping applies for VOD_Level truncated toward
// zero: a tanh(y / a) with the level's shaping swing a; outside the levels
// the swing of the highest.
inline LimiterCurve TransmitterShapingCurve(double vodLevel) {
    const std::int32_t level = TruncateToInt32(vodLevel);
    const bool known = level >= 0 && level < VodLevelCount;
    return LimiterCurve::Saturating(ShapingSwing(known ? level : VodLevelCount - 1));
}

struct TransmitterDescription {
    using Model = Foxglove;
    using SubModel = Foxglove_lin;

    static constexpr char modelName[] = "Foxglove";
    static constexpr const char* subModelName = "Foxglove_lin";
    static constexpr const char* logFileName = "tx_init_debug_log.txt";

    // One swing per VOD level, one de-emphasis branch per DE level; the debug
    // gain takes any value.
    static constexpr LevelRange vodLevels{0, VodLevelCount - 1};
    static constexpr LevelRange deLevels{0, DeLevelCount - 1};

    static constexpr const char* summary =
        "PCI Express transmitter: an 8-level de-emphasis filter, a 12.5 GHz bandwidth limit and "
        "an output stage with 8 swing levels and a soft tanh limiter";

    static constexpr AmiParameter<Foxglove> parameters[] = {
        {"VOD_Level", "Foxglove.VOD_Level", &Foxglove::VOD_Level, " VOD = ", vodLevels,
         KitOffer::Levels,
         "Output swing level: higher levels give a larger swing, where the soft limiter "
         "saturates"},
        {"DE_Level", "Foxglove.DE_Level", &Foxglove::DE_Level, "  DE = ", deLevels,
         KitOffer::Levels,
         "De-emphasis level: picks one of 8 de-emphasis responses; higher levels lower the "
         "low-frequency gain more against the same peak"},
        {"gain_debugonly", "Foxglove.gain_debugonly", &Foxglove::gain_debugonly,
         "debug gain = ", std::nullopt, KitOffer::Fixed,
         "Extra gain on the output, for debugging the model only; the kit fixes it at 1"},
        {"LTI_mode", "Foxglove.LTI_mode", &Foxglove::LTI_mode, " LTI mode = ", std::nullopt,
         KitOffer::OnOff,
         "1: AMI_Init returns the impulse response shaped by the model, as statistical analysis "
         "needs; 0: AMI_Init returns it unchanged, for runs that use AMI_GetWave only"},
    };

    static void HandOver(const Foxglove& model, Foxglove_lin& lti) {
        lti.BitTime = model.BitTime;
        lti.SamplePerBit = model.SamplePerBit;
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
