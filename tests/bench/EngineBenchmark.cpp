// One full model (QZ_DESCRIPTION from QZ_DESCRIPTION_HEADER), its block
// engine beside the models firing sample by sample, in one run:
// - AMI_GetWave samples per second (defaults, blocks of 4096 samples);
// - a linear-mode AMI_Init of one column of 8192 samples, debug log
//   included;
// - heap bytes an instance holds after AMI_Init and after one AMI_GetWave.
// The block engine is measured in the shipped library (QZ_LIBRARY, loaded by
// path as a simulator loads it) and, per instruction set, through the frame
// built into this program; the per-sample engine through the same frame.
// A table at the end sets each figure beside the per-sample one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "AmiFrame.h"
#include "AmiLibrary.h"
#include "BlockKernels.h"
#include "ExampleSignals.h"
#include "HeapCounter.h"
#include "InstructionSets.h"
#include QZ_DESCRIPTION_HEADER

using namespace QuorvelZenth;
using QuorvelZenthHost::AmiLibrary;
using Description = QZ_DESCRIPTION;

namespace {

const double sampleInterval = 1.953125e-12;
const double bitTime = 1.25e-10;
constexpr long waveBlock = 4096;
constexpr long columnRows = 8192;

// An engine: the shipped library, or the frame of this program with the
// kernels of one instruction set or none (the blocks firing sample by
// sample).
struct Engine {
    std::string name;
    bool library;
    const BlockKernels* kernels;
};

AmiLibrary& Library() {
    static AmiLibrary library(QZ_LIBRARY);
    return library;
}

void* Init(const Engine& engine, std::vector<double>& matrix, long rows, const char* parameters) {
    std::string text(parameters);
    void* memory = nullptr;
    char* message = nullptr;
    if (engine.library) {
        Library().init(matrix.data(), rows, 0, sampleInterval, bitTime, text.data(), nullptr,
                       &memory, &message);
    } else {
        AmiInit<Description>(matrix.data(), rows, 0, sampleInterval, bitTime, text.c_str(), &memory,
                             &message, engine.kernels);
    }
    return memory;
}

long GetWave(const Engine& engine, std::vector<double>& wave, void* memory) {
    double clockTimes[1];
    const long size = static_cast<long>(wave.size());
    if (engine.library) return Library().getWave(wave.data(), size, clockTimes, nullptr, memory);
    return AmiGetWave<Description>(wave.data(), size, clockTimes, memory, engine.kernels);
}

void Close(const Engine& engine, void* memory) {
    if (engine.library) {
        Library().close(memory);
    } else {
        AmiClose<Description>(memory);
    }
}

void GetWaveSamples(benchmark::State& state, Engine engine) {
    std::vector<double> matrix(16, 0.0);
    void* memory = Init(engine, matrix, 16, "(Model (LTI_mode 0))");
    const std::vector<double> source = QuorvelZenthHost::PrbsWave(64, waveBlock / 64);
    std::vector<double> block(source.size());
    for (auto _ : state) {
        block = source;
        if (GetWave(engine, block, memory) != 1) state.SkipWithError("AMI_GetWave failed");
        benchmark::DoNotOptimize(block.data());
    }
    state.SetItemsProcessed(state.iterations() * waveBlock);
    Close(engine, memory);
}

void LinearModeInit(benchmark::State& state, Engine engine) {
    const QuorvelZenthHost::ImpulseMatrix channel =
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
Held MemoryPerInstance(const Engine& engine) {
    std::vector<double> matrix(16, 0.0);
    Close(engine, Init(engine, matrix, 16, "(Model (LTI_mode 0))"));
    const long long before = QuorvelZenthBench::HeapBytesInUse();
    void* memory = Init(engine, matrix, 16, "(Model (LTI_mode 0))");
    Held held{QuorvelZenthBench::HeapBytesInUse() - before, 0};
    std::vector<double> wave(waveBlock, 0.25);
    const long long beforeWave = QuorvelZenthBench::HeapBytesInUse();
    GetWave(engine, wave, memory);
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

}  // namespace

int main(int argc, char** argv) {
    std::vector<Engine> engines = {{"per-sample", false, nullptr}, {"library", true, nullptr}};
    for (InstructionSet set : AllInstructionSets) {
        if (Runs(set)) engines.push_back({NameOf(set), false, &KernelsFor(set)});
    }
    for (const Engine& engine : engines) {
        benchmark::RegisterBenchmark(("GetWave/" + engine.name).c_str(), GetWaveSamples, engine)
            ->Unit(benchmark::kMillisecond);
    }
    for (const Engine& engine : engines) {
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
    auto line = [&](const char* what, const char* unit, bool rate, double scale) {
        const std::string key = std::string(what) + "/";
        if (r.count(key + "per-sample") == 0 || r.count(key + "library") == 0) return;
        auto value = [&](const std::string& engine) {
            const Collector::Result& result = r.at(key + engine);
            return rate ? result.perSecond * scale : result.milliseconds;
        };
        const double perSample = value("per-sample");
        const double block = value("library");
        std::printf("%s %-15s %10.3f %-9s per-sample %10.3f  ratio %7.1f  (library, %s)\n", model,
                    what, block, unit, perSample, rate ? block / perSample : perSample / block,
                    preferred.c_str());
        for (std::size_t e = 2; e < engines.size(); ++e) {
            std::printf("%s %-15s %10.3f %-9s with %s in this program\n", model, what,
                        value(engines[e].name), unit, engines[e].name.c_str());
        }
    };
    std::printf("\n");
    line("GetWave", "Msample/s", true, 1e-6);
    line("LinearModeInit", "ms", false, 1.0);
    const Held library = MemoryPerInstance(engines[1]);
    const Held perSample = MemoryPerInstance(engines[0]);
    std::printf("%s heap bytes per instance after AMI_Init: %lld, per-sample %lld\n", model,
                library.afterInit, perSample.afterInit);
    std::printf("%s heap bytes per instance after one AMI_GetWave of %ld: %lld, per-sample %lld\n",
                model, waveBlock, library.afterGetWave, perSample.afterGetWave);
    return 0;
}
