// The receiver's output stages. A fork feeds two paths and a Mux passes on
// the one the rounded Limit picks: path 0 is gain0 -> [tanh0 ->] gain1,
// path 1 gain2 -> [tanh1 ->] gain3, with the gains of OutputPaths. The
// waveform model's LimiterStage has the tanh curves; the linear sub-model's
// LinearLimiterStage keeps only the gains. Both paths fire on every sample,
// path 1 first.
#pragma once

#include "ConstUnTimed.h"
#include "Gain.h"
#include "Lifecycle.h"
#include "ReceiverConstants.h"
#include "SelectionBlocks.h"
#include "TrigBlocks.h"
#include "Wiring.h"

namespace QuorvelZenth {

struct LimiterStage {
    LevelRound limitRound;
    TrigTanh tanh0;
    TrigTanh tanh1;
    Gain<double> gain0;
    Gain<double> gain1;
    Gain<double> gain2;
    Gain<double> gain3;
    SampleMux select;
    ConstUnTimed<double> limitConst;
    SampleFork fork;
    double Limit = 0.0;

    // The blocks' parameters from Limit; Setup also sets them up.
    void Configure();
    bool Setup();
};

struct LinearLimiterStage {
    LevelRound limitRound;
    Gain<double> gain0;
    Gain<double> gain1;
    Gain<double> gain2;
    Gain<double> gain3;
    SampleMux select;
    ConstUnTimed<double> limitConst;
    SampleFork fork;
    double Limit = 0.0;

    void Configure();
    bool Setup();
};

// The tanh curves of the two paths; none in the linear stage.
struct OutputCurves {
    TrigTanh* path0;
    TrigTanh* path1;
};
inline OutputCurves CurvesOf(LimiterStage& stage) { return {&stage.tanh0, &stage.tanh1}; }
inline OutputCurves CurvesOf(LinearLimiterStage&) { return {nullptr, nullptr}; }

template <typename Stage>
void ConfigureOutputStage(Stage& stage) {
    stage.gain0.GainValue = OutputPaths[0].inner;
    stage.gain1.GainValue = OutputPaths[0].outer;
    stage.gain2.GainValue = OutputPaths[1].inner;
    stage.gain3.GainValue = OutputPaths[1].outer;
    ConfigureSelect(stage.select, 2);
    ConfigureLevel(stage.limitConst, stage.Limit);
    ConfigureFork(stage.fork, 2);
}

// inner -> [curve ->] outer.
template <typename Graph>
Feed WireOutputPath(Graph& graph, Gain<double>& inner, TrigTanh* curve, Gain<double>& outer,
                    const Feed& input) {
    graph.Fire(inner, input);
    Feed shaped = Output(inner);
    if (curve != nullptr) {
        graph.Fire(*curve, shaped);
        shaped = Output(*curve);
    }
    graph.Fire(outer, shaped);
    return Output(outer);
}

// fork -> path 1, path 0 -> select, whose control comes from limitConst
// through limitRound. Returns the stage's output.
template <typename Graph, typename Stage>
Feed WireOutputStage(Graph& graph, Stage& stage, const Feed& input) {
    const OutputCurves curves = CurvesOf(stage);
    graph.Fire(stage.fork, input);
    const Feed hard =
        WireOutputPath(graph, stage.gain2, curves.path1, stage.gain3, Output(stage.fork, 1));
    const Feed mild =
        WireOutputPath(graph, stage.gain0, curves.path0, stage.gain1, Output(stage.fork, 0));
    graph.Fire(stage.limitConst);
    graph.Fire(stage.limitRound, Output(stage.limitConst));
    graph.Select(stage.select, stage.limitRound, {mild, hard});
    return Output(stage.select);
}

template <typename Stage>
bool SetupOutputStage(Stage& stage) {
    ConfigureOutputStage(stage);
    return SetupAll(MemberOrder([&stage](auto& graph) { WireOutputStage(graph, stage, Feed()); }));
}

}  // namespace QuorvelZenth
