// What the transmitter's two swing stages share: eight pre-gain branches
// selected by Mux A, eight swing branches selected by Mux B, both by the
// rounded VOD_Level. The sixteen branch gains are members in a fixed order;
// SwingBranchOrder says which table entry each one carries.
#pragma once

#include <array>
#include <cstddef>

#include "ConstUnTimed.h"
#include "Gain.h"
#include "Lifecycle.h"
#include "SelectionBlocks.h"
#include "SwingStage.h"
#include "TransmitterConstants.h"
#include "Wiring.h"

namespace QuorvelZenth {

enum class SwingTable { Pre, Swing };

struct SwingBranch {
    SwingTable table;
    int level;
};

// Member order: the fourteen of branchGains, then swingGain0, then preGain0.
constexpr std::array<SwingBranch, 16> SwingBranchOrder = {{
    {SwingTable::Swing, 2},
    {SwingTable::Swing, 3},
    {SwingTable::Swing, 6},
    {SwingTable::Swing, 7},
    {SwingTable::Swing, 1},
    {SwingTable::Pre, 7},
    {SwingTable::Pre, 6},
    {SwingTable::Pre, 5},
    {SwingTable::Pre, 3},
    {SwingTable::Pre, 2},
    {SwingTable::Pre, 1},
    {SwingTable::Pre, 4},
    {SwingTable::Swing, 5},
    {SwingTable::Swing, 4},
    {SwingTable::Swing, 0},
    {SwingTable::Pre, 0},
}};

constexpr std::array<std::size_t, VodLevelCount> MembersOf(SwingTable table) {
    std::array<std::size_t, VodLevelCount> members{};
    for (std::size_t member = 0; member < SwingBranchOrder.size(); ++member) {
        if (SwingBranchOrder[member].table == table) {
            members[static_cast<std::size_t>(SwingBranchOrder[member].level)] = member;
        }
    }
    return members;
}

// Member index of the branch carrying PreGain[v] / SwingGain[v].
constexpr std::array<std::size_t, VodLevelCount> PreGainMembers = MembersOf(SwingTable::Pre);
constexpr std::array<std::size_t, VodLevelCount> SwingGainMembers = MembersOf(SwingTable::Swing);

template <typename Stage>
Gain<double>& BranchGain(Stage& stage, std::size_t member) {
    if (member < stage.branchGains.size()) return stage.branchGains[member];
    return member == stage.branchGains.size() ? stage.swingGain0 : stage.preGain0;
}

template <typename Stage>
Gain<double>& BranchGain(Stage& stage, SwingTable table, int level) {
    const auto& members = table == SwingTable::Pre ? PreGainMembers : SwingGainMembers;
    return BranchGain(stage, members[static_cast<std::size_t>(level)]);
}

template <typename Stage>
void ConfigureSwingStage(Stage& stage) {
    ConfigureSelect(stage.muxA, VodLevelCount);
    ConfigureSelect(stage.muxB, VodLevelCount);
    for (std::size_t member = 0; member < SwingBranchOrder.size(); ++member) {
        const SwingBranch branch = SwingBranchOrder[member];
        BranchGain(stage, member).GainValue =
            branch.table == SwingTable::Pre ? PreGain[branch.level] : SwingGain[branch.level];
    }
    ConfigureLevel(stage.constA, stage.VOD_Level);
    ConfigureLevel(stage.constB, stage.VOD_Level);
    ConfigureFork(stage.forkA, VodLevelCount);
    ConfigureFork(stage.forkB, VodLevelCount);
}

// fork -> one branch of `table` per VOD level -> mux, whose control comes
// from `source` through `round`. Returns the mux's output.
template <typename Graph, typename Stage>
Feed WireSwingBranches(Graph& graph, Stage& stage, SwingTable table, SampleFork& fork,
                       ConstUnTimed<double>& source, LevelRound& round, SampleMux& mux,
                       const Feed& input) {
    graph.Fire(fork, input);
    Feed branches[VodLevelCount];
    for (int level = 0; level < VodLevelCount; ++level) {
        Gain<double>& gain = BranchGain(stage, table, level);
        graph.Fire(gain, Output(fork, static_cast<std::size_t>(level)));
        branches[level] = Output(gain);
    }
    graph.Fire(source);
    graph.Fire(round, Output(source));
    graph.Select(mux, round, branches);
    return Output(mux);
}

// forkB -> pre-gain branches -> muxA -> [tanh ->] forkA -> swing branches
// -> muxB. Returns the stage's output.
template <typename Graph, typename Stage>
Feed WireSwingStage(Graph& graph, Stage& stage, const Feed& input) {
    Feed scaled = WireSwingBranches(graph, stage, SwingTable::Pre, stage.forkB, stage.constA,
                                    stage.roundB, stage.muxA, input);
    if (TrigTanh* curve = CurveOf(stage)) {
        graph.Fire(*curve, scaled);
        scaled = Output(*curve);
    }
    return WireSwingBranches(graph, stage, SwingTable::Swing, stage.forkA, stage.constB,
                             stage.roundA, stage.muxB, scaled);
}

template <typename Stage>
bool SetupSwingStage(Stage& stage) {
    ConfigureSwingStage(stage);
    return SetupAll(MemberOrder([&stage](auto& graph) { WireSwingStage(graph, stage, Feed()); }));
}

}  // namespace QuorvelZenth
