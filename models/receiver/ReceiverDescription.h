// The receiver's entry in the AMI frame: its models, names, parameters and
// the limiter curves of its linear-mode shaping.
#pragma once

#include <cstdint>

#include "EqualizerTables.h"
#include "Larkspur.h"
#include "Larkspur_lti.h"
#include "ModelDescription.h"
#include "ReceiverConstants.h"
#include "ReceiverWiring.h"
#include "SampleGrid.h"
#include "SelectedChain.h"

namespace QuorvelZenth {

// The curve the linear-mode shaping applies for the sub-model's integer
// Limit: the swing of the output path it picks, 0.4 for 0 and 0.3 for any
// other value, with slope 1 at zero.
inline LimiterCurve ReceiverShapingCurve(std::int32_t limit) {
    return LimiterCurve::Saturating(OutputPaths[limit == 0 ? 0 : 1].outer);
}

struct ReceiverDescription {
    using Model = Larkspur;
    using SubModel = Larkspur_lti;

    static constexpr char modelName[] = "Larkspur";
    static constexpr const char* subModelName = "Larkspur_lti";
    static constexpr const char* logFileName = "rx_init_debug_log.txt";

    // One equaliser branch per level; Limit picks bank 0 or 1 with its
    // output curve.
    static constexpr LevelRange eqLevels{0, EqualizerLevelCount - 1};
    static constexpr LevelRange limitLevels{0, 1};

    static constexpr const char* summary =
        "PCI Express receiver: a 16-level equaliser in two response sets, a 15 GHz bandwidth "
        "limit and a tanh output stage";

    static constexpr AmiParameter<Larkspur> parameters[] = {
        {"EQ_Level", "Larkspur.EQ_Level", &Larkspur::EQ_Level, " EQ = ", eqLevels, KitOffer::Levels,
         "Equaliser level: picks one of 16 equaliser responses in the set that Limit picks; "
         "higher levels boost high frequencies more"},
        {"Limit", "Larkspur.Limit", &Larkspur::Limit, "  Limit = ", limitLevels, KitOffer::Levels,
         "Output stage: 0 gives equaliser set 0 and a mildly compressing output, 1 gives "
         "equaliser set 1 and a hard-limiting output"},
        {"LTI_mode", "Larkspur.LTI_mode", &Larkspur::LTI_mode, " LTI mode = ", std::nullopt,
         KitOffer::OnOff,
         "1: AMI_Init returns the impulse response shaped by the model, as statistical analysis "
         "needs; 0: AMI_Init returns it unchanged, for runs that use AMI_GetWave only"},
    };

    // The sub-model takes integer levels, truncated toward zero, and runs its
    // filters at the waveform model's rate.
    static void HandOver(const Larkspur& model, Larkspur_lti& lti) {
        lti.SamplePerBit = model.SamplePerBit;
        lti.BitTime = model.BitTime;
        lti.EQ_Level = TruncateToInt32(model.EQ_Level);
        lti.Limit = TruncateToInt32(model.Limit);
        lti.LTI_mode = model.LTI_mode;
    }

    // Whether the sub-model's selections hold the levels it was handed.
    static bool SubModelCanRun(const Larkspur_lti& lti) {
        return eqLevels.Holds(lti.EQ_Level) && limitLevels.Holds(lti.Limit);
    }

    static LimiterCurve ShapingCurve(const Larkspur_lti& lti) {
        return ReceiverShapingCurve(lti.Limit);
    }
};

}  // namespace QuorvelZenth
