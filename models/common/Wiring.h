// A model's wiring, described once: one walk names the model's blocks in
// firing order, each with the outputs that feed it,
//
//     graph.Fire(stage.gain1, Output(stage.tanh0));
//
// so a block fires where its inputs are named, after the blocks that feed
// them. The same walk is taken by different graphs: Connecting makes the
// connections (Initialize), Firing fires the blocks (Run) and Listing lists
// them (Setup, Initialize and Finalize take them in member order).
//
// A graph offers these steps:
//   Fire(block)                  a source: a block without input;
//   Fire(block, input)           a block with one input;
//   FireBranches(filters, fork)  a bank's branch filters, fed by the fork's
//                                outputs one by one, fired last slot first;
//   Select(mux, round, inputs)   the Mux, its control latched from the
//                                level round's int output, inputs in order;
//   Deliver(outputLink, output)  the model's output buffer.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <functional>
#include <vector>

#include "CircularBuffer.h"
#include "DFModel.h"
#include "FIR.h"
#include "LinkStorage.h"
#include "SelectionBlocks.h"
#include "TimeResponseFIR.h"

namespace QuorvelZenth {

// Where a sample comes from: the output of a block, output `index` of a
// Fork, or a buffer of the model itself (its inputLink). Only a graph that
// connects looks up the buffer.
struct Feed {
    CircularBuffer<double>* buffer = nullptr;
    SampleFork* fork = nullptr;
    std::size_t index = 0;

    CircularBuffer<double>& Buffer() const {
        return fork != nullptr ? *fork->outputs.GetBuffer(index) : *buffer;
    }
};

template <typename Block>
Feed Output(Block& block) {
    return {&block.output};
}

inline Feed Output(SampleFork& fork, std::size_t index) { return {nullptr, &fork, index}; }

inline Feed ModelInput(CircularBuffer<double>& inputLink) { return {&inputLink}; }

// Initialize: one element per connection, shared by both ends.
class Connecting {
public:
    explicit Connecting(LinkStorage& storage) : links(storage) {}

    template <typename Block>
    void Fire(Block&) {}

    template <typename Block>
    void Fire(Block& block, const Feed& input) {
        links.Connect(input.Buffer(), block.input);
    }

    template <std::size_t N>
    void FireBranches(std::array<TimeResponseFIR, N>& filters, SampleFork& fork) {
        for (std::size_t slot = 0; slot < N; ++slot) {
            links.Connect(*fork.outputs.GetBuffer(slot), filters[slot].input);
        }
    }

    template <std::size_t N>
    void Select(SampleMux& mux, LevelRound& round, const Feed (&inputs)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            links.Connect(inputs[i].Buffer(), *mux.inputs.GetBuffer(i));
        links.Attach(round.output);
    }

    void Deliver(CircularBuffer<double>& outputLink, const Feed& output) {
        links.Connect(output.Buffer(), outputLink);
    }

private:
    LinkStorage& links;
};

// Run: one firing of every block; the AND of their results. The calls name
// the block's own class, so the per-sample path makes no virtual calls.
class Firing {
public:
    template <typename Block>
    void Fire(Block& block) {
        ok &= block.Block::Run();
    }

    template <typename Block>
    void Fire(Block& block, const Feed&) {
        ok &= block.Block::Run();
    }

    // The branches are independent single-rate filters, fired together.
    template <std::size_t N>
    void FireBranches(std::array<TimeResponseFIR, N>& filters, SampleFork&) {
        std::array<FIR<double, 0>*, N> lastSlotFirst;
        for (std::size_t i = 0; i < N; ++i) lastSlotFirst[i] = &filters[N - 1 - i];
        ok &= FIR<double, 0>::RunTogether(lastSlotFirst.data(), N);
    }

    template <std::size_t N>
    void Select(SampleMux& mux, LevelRound& round, const Feed (&)[N]) {
        mux.control = round.output[0];
        ok &= mux.SampleMux::Run();
    }

    void Deliver(CircularBuffer<double>&, const Feed&) {}

    bool ok = true;
};

// The blocks a walk names, and the bank branches among them, whose table
// copies their model owns.
class Listing {
public:
    template <typename Block>
    void Fire(Block& block) {
        blocks.push_back(&block);
    }

    template <typename Block>
    void Fire(Block& block, const Feed&) {
        blocks.push_back(&block);
    }

    template <std::size_t N>
    void FireBranches(std::array<TimeResponseFIR, N>& filters, SampleFork&) {
        for (TimeResponseFIR& filter : filters) {
            blocks.push_back(&filter);
            branches.push_back(&filter);
        }
    }

    template <std::size_t N>
    void Select(SampleMux& mux, LevelRound&, const Feed (&)[N]) {
        blocks.push_back(&mux);
    }

    void Deliver(CircularBuffer<double>&, const Feed&) {}

    // Members of one access lie in memory in the order they are declared
    // in, those of a sub-network inside it, so the blocks sorted by address
    // are the blocks in member order (tests/models/MemberOrderTest.cpp holds
    // each model to its declared order).
    std::vector<DFModel*> MemberOrder() const {
        std::vector<DFModel*> members = blocks;
        std::sort(members.begin(), members.end(), std::less<DFModel*>());
        return members;
    }

    const std::vector<TimeResponseFIR*>& Branches() const { return branches; }

private:
    std::vector<DFModel*> blocks;
    std::vector<TimeResponseFIR*> branches;
};

// Every block that `wire(graph)` names, in member order.
template <typename Wire>
std::vector<DFModel*> MemberOrder(Wire wire) {
    Listing listing;
    wire(listing);
    return listing.MemberOrder();
}

}  // namespace QuorvelZenth
