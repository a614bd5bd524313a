// The block engine's chain of a wired model, derived from its one wiring
// description: a walk over the wiring (see Wiring.h) records every block
// with the output it reads, and the level every selection latches; the
// chain then follows the model's output back to its input, through the
// input each Mux's latched control picks, and takes the filters, gains and
// tanh curves it passes in signal order. Forks and Mux blocks only pass
// samples on.
//
// Selections are fixed once the model is set up, so the chain is derived
// once, after Setup, and the branches the Mux blocks drop are never
// computed. A chain whose path leads through a selection that picks no
// input, or through a block it has no step for, refuses: the model then
// fires itself sample by sample and fails or succeeds as it always has.
#pragma once

#include <climits>
#include <cstddef>
#include <vector>

#include "BranchSelection.h"
#include "FilterChain.h"
#include "Gain.h"
#include "TimeResponseFIR.h"
#include "TrigBlocks.h"
#include "Wiring.h"

namespace QuorvelZenth {

class PathTracing {
public:
    void Fire(ConstUnTimed<double>& source) {
        levels.push_back({&source.output, LatchedLevel(source)});
    }

    template <typename Block>
    void Fire(Block&) {}

    void Fire(LevelRound& round, const Feed& input) {
        levels.push_back({&round.output, LevelAt(KeyOf(input))});
    }

    void Fire(Gain<double>& gain, const Feed& input) {
        nodes.push_back({&gain.output, KeyOf(input), Step::Multiply, gain.GainValue, nullptr});
    }

    void Fire(TrigTanh& curve, const Feed& input) {
        nodes.push_back({&curve.output, KeyOf(input), Step::Tanh, 0.0, nullptr});
    }

    void Fire(SampleFork& fork, const Feed& input) {
        nodes.push_back({&fork, KeyOf(input), Step::PassOn, 0.0, nullptr});
    }

    // Any other block on the path makes the chain refuse.
    template <typename Block>
    void Fire(Block& block, const Feed& input) {
        nodes.push_back({&block.output, KeyOf(input), Step::Unknown, 0.0, nullptr});
    }

    template <std::size_t N>
    void FireBranches(std::array<TimeResponseFIR, N>& filters, SampleFork& fork) {
        for (TimeResponseFIR& filter : filters) {
            nodes.push_back({&filter.output, &fork, Step::Filter, 0.0, &filter});
        }
    }

    template <std::size_t N>
    void Select(SampleMux& mux, LevelRound& round, const Feed (&inputs)[N]) {
        const int control = LevelAt(&round.output);
        if (control < 0 || static_cast<std::size_t>(control) >= N) {
            nodes.push_back({&mux.output, nullptr, Step::Unknown, 0.0, nullptr});
        } else {
            nodes.push_back({&mux.output, KeyOf(inputs[control]), Step::PassOn, 0.0, nullptr});
        }
    }

    void Deliver(CircularBuffer<double>&, const Feed& output) { delivered = KeyOf(output); }

    // The steps from `input` to the delivered output, in signal order.
    FilterChain Chain(const CircularBuffer<double>& input) const;

private:
    enum class Step { PassOn, Filter, Multiply, Tanh, Unknown };

    // A block's output, or a Fork (all of whose outputs carry its input).
    using Key = const void*;

    struct Node {
        Key output;
        Key input;
        Step step;
        double factor;
        FIR<double, 0>* filter;
    };

    struct Level {
        Key output;
        int value;
    };

    static Key KeyOf(const Feed& feed) {
        return feed.fork != nullptr ? static_cast<Key>(feed.fork) : static_cast<Key>(feed.buffer);
    }

    int LevelAt(Key output) const {
        for (const Level& level : levels) {
            if (level.output == output) return level.value;
        }
        return INT_MIN;
    }

    const Node* NodeAt(Key output) const {
        for (const Node& node : nodes) {
            if (node.output == output) return &node;
        }
        return nullptr;
    }

    std::vector<Node> nodes;
    std::vector<Level> levels;
    Key delivered = nullptr;
};

inline FilterChain PathTracing::Chain(const CircularBuffer<double>& input) const {
    FilterChain chain;
    std::vector<const Node*> path;
    Key at = delivered;
    // Each block feeds the path once at most: a longer walk goes round in a
    // circle.
    while (at != static_cast<Key>(&input)) {
        const Node* node = NodeAt(at);
        if (node == nullptr || node->step == Step::Unknown || path.size() == nodes.size()) {
            chain.Refuse();
            return chain;
        }
        path.push_back(node);
        at = node->input;
    }
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
        const Node& node = **it;
        switch (node.step) {
            case Step::Filter:
                chain.AddFilter(node.filter);
                break;
            case Step::Multiply:
                chain.Multiply(node.factor);
                break;
            case Step::Tanh:
                chain.Tanh();
                break;
            case Step::PassOn:
            case Step::Unknown:
                break;
        }
    }
    return chain;
}

// The chain of a set-up model of WiredModel<Model, Wiring>.
template <typename Model>
FilterChain SelectedChain(Model& model) {
    PathTracing tracing;
    Model::Wiring::Wire(tracing, model);
    return tracing.Chain(model.inputLink);
}

}  // namespace QuorvelZenth
