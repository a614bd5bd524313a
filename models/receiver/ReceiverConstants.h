// The receiver's fixed settings: Larkspur, Larkspur_lti and their entry in
// the AMI frame take them from here.
#pragma once

namespace QuorvelZenth {

// Limit picks equaliser bank 0 or 1; bank b filters with response set b and
// then applies its gain.
constexpr double EqualizerBankGain[2] = {0.8327, 2.985};

// The bandwidth bank's branch: 15 GHz.
constexpr double ReceiverBandwidthLevel = 4.0;

// The output stage's two paths, also picked by Limit: outer x tanh(inner x v).
// Path 0 compresses mildly, 0.4 tanh(0.92 v); path 1 limits hard,
// 0.3 tanh(4.1 v). The linear sub-model keeps their small-signal gains,
// inner x outer (0.368 and 1.23).
struct OutputPath {
    double inner;
    double outer;
};
constexpr OutputPath OutputPaths[2] = {{0.92, 0.4}, {4.1, 0.3}};

}  // namespace QuorvelZenth
