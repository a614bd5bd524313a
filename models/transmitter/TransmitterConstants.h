// The transmitter's fixed settings: Foxglove, Foxglove_lin and their entry
// in the AMI frame take them from here.
#pragma once

namespace QuorvelZenth {

// The bandwidth bank's branch: 12.5 GHz.
constexpr double TransmitterBandwidthLevel = 3.0;

constexpr int VodLevelCount = 8;

// Output swing by VOD level: PreGain scales the signal ahead of the limiter,
// SwingGain is the level's output swing (where Foxglove saturates).
constexpr double PreGain[VodLevelCount] = {2.1388395, 1.9226958599999997, 1.78872232, 1.62162,
                                           1.494834,  1.3318375,          1.2021484,  1.134975};
constexpr double SwingGain[VodLevelCount] = {0.353, 0.406, 0.461, 0.518,
                                             0.582, 0.657, 0.742, 0.815};

// The swing the linear-mode shaping limits a pulse response to, by VOD
// level: SwingGain but at level 6, where the shaping takes 0.752 while the
// waveform limiter saturates at 0.742. Both are what the models have always
// done, so they stay apart.
constexpr double ShapingSwing(int level) { return level == 6 ? 0.752 : SwingGain[level]; }

}  // namespace QuorvelZenth
