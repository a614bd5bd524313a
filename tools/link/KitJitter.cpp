#include "KitJitter.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "InputError.h"
#include "KitError.h"
#include "KitModel.h"

namespace QuorvelZenthLink {

namespace {

struct Reserved {
    const char* parameter;
    const char* option;  // its command-line option, without the dashes
    double JitterNoise::*value;
};

const Reserved transmitterParameters[] = {{"Tx_Rj", "tx-rj", &JitterNoise::txRj},
                                          {"Tx_Dj", "tx-dj", &JitterNoise::txDj},
                                          {"Tx_DCD", "tx-dcd", &JitterNoise::txDcd}};
const Reserved receiverParameters[] = {{"Rx_Rj", "rx-rj", &JitterNoise::rxRj},
                                       {"Rx_Dj", "rx-dj", &JitterNoise::rxDj},
                                       {"Rx_DCD", "rx-dcd", &JitterNoise::rxDcd},
                                       {"Rx_Noise", "rx-noise", &JitterNoise::rxNoise}};

template <std::size_t N>
void Take(LinkSettings& settings, const ModelSource& model, const Reserved (&wanted)[N]) {
    if (model.kitFile().empty()) return;
    try {
        const QuorvelZenthHost::KitModel kit =
            QuorvelZenthHost::KitModel::Find(model.kitFile(), model.name());
        for (const QuorvelZenthHost::AmiDeclaration& declared : kit.ami().reserved()) {
            for (const Reserved& entry : wanted) {
                if (declared.name != entry.parameter) continue;
                const auto& given = settings.jitterGiven;
                if (std::find(given.begin(), given.end(), entry.option) != given.end()) continue;
                const std::string text = declared.Chosen();
                double value = -1;
                try {
                    std::size_t used = 0;
                    value = std::stod(text, &used);
                    if (used != text.size()) value = -1;
                } catch (const std::exception&) {
                }
                if (!std::isfinite(value) || value < 0) {
                    throw InputError(kit.ami().path() + ": " + entry.parameter + " '" + text +
                                     "' is not a number of 0 or more");
                }
                if (declared.type == "UI") value *= settings.bitTime;
                settings.jitterNoise.*entry.value = value;
                settings.jitterFromKit.push_back(entry.parameter);
            }
        }
    } catch (const QuorvelZenthHost::KitError& error) {
        throw InputError(error.what());
    }
}

}  // namespace

void TakeKitJitterNoise(LinkSettings& settings, const ModelSource& transmitter,
                        const ModelSource& receiver) {
    Take(settings, transmitter, transmitterParameters);
    Take(settings, receiver, receiverParameters);
}

}  // namespace QuorvelZenthLink
