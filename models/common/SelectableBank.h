// A selectable filter bank: a fork feeds every branch filter, every branch
// filters every sample, and a Mux passes on the branch the rounded level
// picks, optionally followed by a gain. The equaliser, bandwidth and
// de-emphasis banks share this shape; a bank names its parts `filters`,
// `levelRound`, `select`, `levelConst`, `fork` (and `gain`) and tells which
// Mux input each branch slot feeds (SelectInput).
//
// Its Configure gives every branch fresh copies of its response row and
// time stamps (the filter shifts the stamps in place); they belong to the
// bank's model, which frees them after Finalize, and the bank frees those
// still held when it is destroyed.
#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

#include "Lifecycle.h"
#include "SelectionBlocks.h"
#include "TimeResponseFIR.h"
#include "Wiring.h"

namespace QuorvelZenth {

template <typename Bank, typename = void>
struct BankHasGain : std::false_type {};
template <typename Bank>
struct BankHasGain<Bank, std::void_t<decltype(std::declval<Bank&>().gain)>> : std::true_type {};

template <typename Bank>
constexpr std::size_t BranchCount = std::tuple_size<decltype(Bank::filters)>::value;

// Frees the response and time-stamp copies a bank handed to a filter.
void ReleaseTableCopies(TimeResponseFIR& filter);

template <typename Bank>
void ReleaseTableCopies(Bank& bank) {
    for (TimeResponseFIR& filter : bank.filters) ReleaseTableCopies(filter);
}

// One branch: an impulse response at the bank's sample rate, from fresh
// copies of its row and time stamps (replacing earlier ones). Its taps are
// the response's areas over their cells, so that a branch's gain does not
// depend on the sample interval the simulator picks.
void ConfigureBranch(TimeResponseFIR& filter, const double* response, const double* timeStamps,
                     int count, double sampleRate);

// Every block's parameters: the branch filters from rowOf(slot), then the
// selection of the branch by `level`.
template <typename Bank, typename RowOf>
void ConfigureBank(Bank& bank, double level, RowOf rowOf, const double* timeStamps, int count) {
    constexpr std::size_t branches = BranchCount<Bank>;
    bank.InverseBitTime = 1.0 / bank.BitTime;
    const double sampleRate = bank.InverseBitTime * bank.SamplePerBit;
    for (std::size_t slot = 0; slot < branches; ++slot) {
        ConfigureBranch(bank.filters[slot], rowOf(slot), timeStamps, count, sampleRate);
    }
    ConfigureSelect(bank.select, branches);
    if constexpr (BankHasGain<Bank>::value) bank.gain.GainValue = bank.BankGain;
    ConfigureLevel(bank.levelConst, level);
    ConfigureFork(bank.fork, branches);
}

// fork -> every branch -> select (-> gain); levelConst -> levelRound ->
// select's control. Returns the bank's output.
template <typename Graph, typename Bank>
Feed WireBank(Graph& graph, Bank& bank, const Feed& input) {
    graph.Fire(bank.fork, input);
    graph.FireBranches(bank.filters, bank.fork);
    graph.Fire(bank.levelConst);
    graph.Fire(bank.levelRound, Output(bank.levelConst));
    Feed branches[BranchCount<Bank>];
    for (std::size_t slot = 0; slot < BranchCount<Bank>; ++slot) {
        branches[Bank::SelectInput(slot)] = Output(bank.filters[slot]);
    }
    graph.Select(bank.select, bank.levelRound, branches);
    if constexpr (BankHasGain<Bank>::value) {
        graph.Fire(bank.gain, Output(bank.select));
        return Output(bank.gain);
    } else {
        return Output(bank.select);
    }
}

// The bank's Setup once it is configured: every block, in member order.
template <typename Bank>
bool SetupBank(Bank& bank) {
    return SetupAll(MemberOrder([&bank](auto& graph) { WireBank(graph, bank, Feed()); }));
}

}  // namespace QuorvelZenth
