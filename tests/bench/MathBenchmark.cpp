// Our Tanh and Exp against the C library's, per argument: the scalar
// functions and the two-lane SSE2 kernel, each beside std::tanh or std::exp
// with the ratio (ours / C library; below 1 is faster).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "PortableMath.h"

using namespace QuorvelZenth;

namespace {

using Clock = std::chrono::steady_clock;

std::vector<double> Arguments(double low, double high) {
    std::mt19937 random(3);
    std::uniform_real_distribution<double> uniform(low, high);
    std::vector<double> arguments(4096);
    for (double& x : arguments) x = uniform(random);
    return arguments;
}

template <typename F>
double SecondsFor(const std::vector<double>& in, std::vector<double>& out, F f) {
    const auto start = Clock::now();
    f(in.data(), out.data(), in.size());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Nanoseconds per argument of ours (scalar), ours (two lanes) and the C
// library's, timed over the same arguments in turn.
template <double (*Ours)(double), Double2 (*OursTwoLanes)(Double2), double (*Library)(double)>
void Compare(benchmark::State& state, double low, double high) {
    const std::vector<double> in = Arguments(low, high);
    std::vector<double> out(in.size());
    double scalar = 0, twoLanes = 0, library = 0;
    for (auto _ : state) {
        scalar += SecondsFor(in, out, [](const double* x, double* y, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) y[i] = Ours(x[i]);
        });
        twoLanes += SecondsFor(in, out, [](const double* x, double* y, std::size_t n) {
            for (std::size_t i = 0; i + 2 <= n; i += 2) {
                Double2 v;
                std::memcpy(&v, x + i, sizeof v);
                v = OursTwoLanes(v);
                std::memcpy(y + i, &v, sizeof v);
            }
        });
        library += SecondsFor(in, out, [](const double* x, double* y, std::size_t n) {
            for (std::size_t i = 0; i < n; ++i) y[i] = Library(x[i]);
        });
    }
    const double arguments = static_cast<double>(state.iterations() * in.size()) / 1e9;
    state.counters["ours_ns"] = scalar / arguments;
    state.counters["ours_2lane_ns"] = twoLanes / arguments;
    state.counters["libm_ns"] = library / arguments;
    state.counters["ours/libm"] = scalar / library;
    state.counters["2lane/libm"] = twoLanes / library;
}

double LibraryTanh(double x) { return std::tanh(x); }
double LibraryExp(double x) { return std::exp(x); }
Double2 TwoLaneTanh(Double2 x) { return Tanh(x); }
Double2 TwoLaneExp(Double2 x) { return Exp(x); }

// The receiver's limiter arguments (4.1 v for a volt or so) and the
// bandwidth table's -w t.
void TanhPerArgument(benchmark::State& state) {
    Compare<Tanh, TwoLaneTanh, LibraryTanh>(state, -5.0, 5.0);
}
BENCHMARK(TanhPerArgument);

void ExpPerArgument(benchmark::State& state) {
    Compare<Exp, TwoLaneExp, LibraryExp>(state, -11.0, 0.0);
}
BENCHMARK(ExpPerArgument);

}  // namespace
