// One full model (QZ_DESCRIPTION from QZ_DESCRIPTION_HEADER), its block
// engine beside the models firing sample by sample, in one run:
// - AMI_GetWave samples per second (defaults), 4096 samples per
//   iteration in calls of 4096, 64 and 8 samples: what a call costs beside
//   the samples it carries;
// - the multiply-adds per second of the processor with each instruction set
//   (ProcessorLimit.h), the multiply-adds a sample takes through the
//   model's chain, and the fraction of the limit AMI_GetWave reaches;
// - a linear-mode AMI_Init of one column of 8192 samples, debug log
//   included;
// - heap bytes an instance holds after AMI_Init and after one AMI_GetWave.
// The block engine is measured in the shipped library (QZ_LIBRARY, loaded by
// path as a simulator loads it) and, per instruction set, through the frame
// built into this program; the per-sample engine through the same frame.
// Tables at the end set each figure beside its reference, with the ratio.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AmiFrame.h"
#include "AmiLibrary.h"
#include "BlockKernels.h"
#include "Engine.h"
#include "ExampleSignals.h"
#include "HeapCounter.h"
#include "InstructionSets.h"
#include "Prbs.h"
#include "ProcessorLimit.h"
#include QZ_DESCRIPTION_HEADER

using namespace QuorvelZenth;
using QuorvelZenthHost::AmiLibrary;
using Description = QZ_DESCRIPTION;

namespace {

const double sampleInterval = 1.953125e-12;
const double bitTime = 1.25e-10;
constexpr long waveBlock = 4096;
// Samples per AMI_GetWave call, the reference first.
constexpr long callSizes[] = {4096, 64, 8};
constexpr long columnRows = 8192;

// An engine: the shipped library, or the frame of this program with the
// kernels of one instruction set or none (the blocks firing sample by
// sample).
struct Contender {
    std::string name;
    bool library;
    QuorvelZenth::Engine engine;
};

AmiLibrary& Library() {
    static AmiLibrary library(QZ_LIBRARY);
    return library;
}

void* Init(const Contender& engine, std::vector<double>& matrix, long rows,
           const char* parameters) {
    std::string text(parameters);
    void* memory = nullptr;
    char* message = nullptr;
    if (engine.library) {
        Library().init(matrix.data(), rows, 0, sampleInterval, bitTime, text.data(), nullptr,
                       &memory, &message);
    } else {
        AmiInit<Description>(matrix.data(), rows, 0, sampleInterval, bitTime, text.c_str(), &memory,
                             &message, engine.engine);
    }
    return memory;
}

void Close(const Contender& engine, void* memory) {
    if (engine.library) {
        Library().close(memory);
    } else {
        AmiClose<Description>(memory);
    }
}

long GetWave(const Contender& engine, double* wave, long size, void* memory) {
    double clockTimes[1];
    if (engine.library) return Library().getWave(wave, size, clockTimes, nullptr, memory);
    return AmiGetWave<Description>(wave, size, clockTimes, memory);
}

std::string GetWaveName(const Contender& engine, long callSize) {
    return "GetWave/" + engine.name + "/" + std::to_string(callSize);
}

// waveBlock samples of a PRBS-7 wave per iteration, in calls of callSize.
void GetWaveSamples(benchmark::State& state, Contender engine, long callSize) {
    std::vector<double> matrix(16, 0.0);
    void* memory = Init(engine, matrix, 16, "(Model (LTI_mode 0))");
    const std::vector<double> source = QuorvelZenthSignal::PrbsWave(64, waveBlock / 64);
    std::vector<double> block(source.size());
    for (auto _ : state) {
        block = source;
        for (long start = 0; start < waveBlock; start += callSize) {
            if (GetWave(engine, block.data() + start, callSize, memory) != 1) {
                state.SkipWithError("AMI_GetWave failed");
            }
        }
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * waveBlock);
    Close(engine, memory);
}

void LinearModeInit(benchmark::State& state, Contender engine) {
    const QuorvelZenthSignal::ImpulseMatrix channel =
        QuorvelZenthHost::ExampleChannel(sampleInterval, columnRows, 0);
    for (auto _ : state) {
        std::vector<double> matrix = channel.values;
        Close(engine, Init(engine, matrix, columnRows, ""));
    }
}

struct Held {
    long long afterInit;
    long long afterGetWave;
};

// What an instance holds: heap in use after AMI_Init (and after one
// AMI_GetWave of 4096 samples) less before it, after a first instance has
// made whatever the library allocates once.
Held MemoryPerInstance(const Contender& engine) {
    std::vector<double> matrix(16, 0.0);
    Close(engine, Init(engine, matrix, 16, "(Model (LTI_mode 0))"));
    const long long before = QuorvelZenthBench::HeapBytesInUse();
    void* memory = Init(engine, matrix, 16, "(Model (LTI_mode 0))");
    Held held{QuorvelZenthBench::HeapBytesInUse() - before, 0};
    std::vector<double> wave(waveBlock, 0.25);
    const long long beforeWave = QuorvelZenthBench::HeapBytesInUse();
    GetWave(engine, wave.data(), waveBlock, memory);
    held.afterGetWave = held.afterInit + QuorvelZenthBench::HeapBytesInUse() - beforeWave;
    Close(engine, memory);
    return held;
}

// Keeps every run's CPU time per iteration and rate for the table.
class Collector : public benchmark::ConsoleReporter {
public:
    struct Result {
        double milliseconds;
        double perSecond;
    };

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions, the median stands for them.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto rate = run.counters.find("items_per_second");
            const double perSecond = rate == run.counters.end() ? 0.0 : double(rate->second);
            const double seconds =
                run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            results[run.run_name.function_name] = {seconds * 1e3, perSecond};
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, Result> results;
};

// Multiply-adds per sample through the chain the frame of this program
// derives for the model at its defaults.
std::size_t ChainMultiplyAdds() {
    std::vector<double> matrix(16, 0.0);
    const Contender engine{"", false, QuorvelZenth::Engine::Preferred()};
    void* memory = Init(engine, matrix, 16, "(Model (LTI_mode 0))");
    const auto& instance = *static_cast<AmiModelInstance<Description>*>(memory);
    const std::size_t multiplyAdds = instance.chain.MultiplyAddsPerSample();
    Close(engine, memory);
    return multiplyAdds;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<Contender> engines = {{"per-sample", false, QuorvelZenth::Engine::PerSample()},
                                      {"library", true, QuorvelZenth::Engine::Preferred()}};
    std::vector<InstructionSet> sets;
    for (InstructionSet set : AllInstructionSets) {
        if (!Runs(set)) continue;
        sets.push_back(set);
        engines.push_back({NameOf(set), false, QuorvelZenth::Engine::Blocks(KernelsFor(set))});
    }
    for (const Contender& engine : engines) {
        for (long callSize : callSizes) {
            // Firing sample by sample costs the same in calls of any size.
            if (!engine.engine.InBlocks() && !engine.library && callSize != waveBlock) continue;
            benchmark::RegisterBenchmark(GetWaveName(engine, callSize).c_str(), GetWaveSamples,
                                         engine, callSize)
                ->Unit(benchmark::kMillisecond);
        }
    }
    for (const Contender& engine : engines) {
        benchmark::RegisterBenchmark(("LinearModeInit/" + engine.name).c_str(), LinearModeInit,
                                     engine)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    Collector collector;
    benchmark::RunSpecifiedBenchmarks(&collector);
    benchmark::Shutdown();

    const auto& r = collector.results;
    const char* model = Description::modelName;
    const std::string preferred = NameOf(PreferredInstructionSet());
    const auto has = [&](const std::string& name) { return r.count(name) != 0; };
    const auto rate = [&](const std::string& name) { return r.at(name).perSecond * 1e-6; };
    std::printf("\n");

    // Each block engine beside the per-sample engine, in calls of waveBlock.
    const std::string perSample = GetWaveName(engines[0], waveBlock);
    if (has(perSample)) {
        for (std::size_t e = 1; e < engines.size(); ++e) {
            const std::string name = GetWaveName(engines[e], waveBlock);
            if (!has(name)) continue;
            std::printf(
                "%s GetWave %-8s %10.3f Msample/s  per-sample %10.3f  ratio %7.1f%s\n", model,
                engines[e].name.c_str(), rate(name), rate(perSample), rate(name) / rate(perSample),
                engines[e].library ? ("  (shipped library, " + preferred + ")").c_str() : "");
        }
    }
    // What a call costs: each size beside calls of waveBlock.
    for (std::size_t e = 1; e < engines.size(); ++e) {
        const std::string reference = GetWaveName(engines[e], waveBlock);
        if (!has(reference)) continue;
        for (long callSize : callSizes) {
            const std::string name = GetWaveName(engines[e], callSize);
            if (callSize == waveBlock || !has(name)) continue;
            std::printf(
                "%s GetWave %-8s %4ld per call %10.3f Msample/s  %ld per call %10.3f  "
                "ratio %5.2f\n",
                model, engines[e].name.c_str(), callSize, rate(name), waveBlock, rate(reference),
                rate(name) / rate(reference));
        }
    }
    // The fraction of the processor's limit, in calls of waveBlock.
    const std::size_t multiplyAdds = ChainMultiplyAdds();
    std::printf("%s chain: %zu multiply-adds per sample (filter taps; gains and tanh besides)\n",
                model, multiplyAdds);
    for (std::size_t s = 0; s < sets.size(); ++s) {
        const std::string name = GetWaveName(engines[s + 2], waveBlock);
        if (!has(name)) continue;
        const double limit = QuorvelZenthBench::MultiplyAddsPerSecond(sets[s]) * 1e-9;
        const double reached = rate(name) * 1e-3 * static_cast<double>(multiplyAdds);
        std::printf("%s GetWave %-8s %8.2f G multiply-add/s  processor limit %8.2f  ratio %5.2f\n",
                    model, NameOf(sets[s]), reached, limit, reached / limit);
    }

    auto line = [&](const char* what, const char* unit) {
        const std::string key = std::string(what) + "/";
        if (!has(key + "per-sample") || !has(key + "library")) return;
        auto value = [&](const std::string& engine) { return r.at(key + engine).milliseconds; };
        const double reference = value("per-sample");
        const double block = value("library");
        std::printf("%s %-15s %10.3f %-9s per-sample %10.3f  ratio %7.1f  (library, %s)\n", model,
                    what, block, unit, reference, reference / block, preferred.c_str());
        for (std::size_t e = 2; e < engines.size(); ++e) {
            std::printf("%s %-15s %10.3f %-9s with %s in this program\n", model, what,
                        value(engines[e].name), unit, engines[e].name.c_str());
        }
    };
    line("LinearModeInit", "ms");
    const Held library = MemoryPerInstance(engines[1]);
    const Held perSampleHeld = MemoryPerInstance(engines[0]);
    std::printf("%s heap bytes per instance after AMI_Init: %lld, per-sample %lld\n", model,
                library.afterInit, perSampleHeld.afterInit);
    std::printf("%s heap bytes per instance after one AMI_GetWave of %ld: %lld, per-sample %lld\n",
                model, waveBlock, library.afterGetWave, perSampleHeld.afterGetWave);
    return 0;
}
