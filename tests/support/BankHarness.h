// A filter bank wired on its own, the way its owning model wires it.
#pragma once

#include "CircularBuffer.h"
#include "Lifecycle.h"
#include "LinkStorage.h"
#include "SelectableBank.h"
#include "Wiring.h"

namespace QuorvelZenthTest {

// The harness holds only a reference, so the bank must outlive it.
template <typename Bank>
struct BankHarness {
    explicit BankHarness(Bank& bankUnderTest) : bank(bankUnderTest) {}
    ~BankHarness() {
        // Blocks are finalised in the order MemberOrder gives, then the bank's table copies are
        // released.
        QuorvelZenth::FinalizeAll(Blocks());
        QuorvelZenth::ReleaseTableCopies(bank);
    }

    // Setup, connections and Initialize; true when all succeeded.
    bool Prepare() {
        // `&=` keeps going after a failed Setup: wiring and Initialize still run, and the result
        // is false.
        bool ok = bank.Setup();
        QuorvelZenth::Connecting connecting(links);
        const QuorvelZenth::Feed output =
            QuorvelZenth::WireBank(connecting, bank, QuorvelZenth::ModelInput(source));
        // The bank's output feed is delivered into `sink`, where the test reads what each firing
        // produced.
        connecting.Deliver(sink, output);
        ok &= QuorvelZenth::InitializeAll(Blocks());
        return ok;
    }

    bool Fire(double sample) {
        // The sample is written to `source[0]` before the Firing walk over the same wiring. The
        // result is whatever `firing.ok` holds after that walk.
        source[0] = sample;
        QuorvelZenth::Firing firing;
        QuorvelZenth::WireBank(firing, bank, QuorvelZenth::Feed());
        return firing.ok;
    }

    std::vector<QuorvelZenth::DFModel*> Blocks() {
        // The models are collected by running the same WireBank over a graph visitor, so their
        // order follows the wiring.
        return QuorvelZenth::MemberOrder(
            [this](auto& graph) { QuorvelZenth::WireBank(graph, bank, QuorvelZenth::Feed()); });
    }

    Bank& bank;
    QuorvelZenth::LinkStorage links;
    QuorvelZenth::CircularBuffer<double> source;
    QuorvelZenth::CircularBuffer<double> sink;
};

}  // namespace QuorvelZenthTest
