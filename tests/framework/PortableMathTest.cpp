// Exp and Tanh: special values, the vector kernels against the scalar
// functions, and one checksum of their bits that every target must match.
// Their accuracy is measured against MPFR in PortableMathAccuracyTest.cpp.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "PortableMath.h"

// The 32- and 64-byte kernels below are always inlined into functions that
// have the instructions, so the note that a plain function would pass such
// vectors differently does not apply. Their instantiations are checked at
// the end of the file, hence for the whole file.
#pragma GCC diagnostic ignored "-Wpsabi"

using namespace QuorvelZenth;

namespace {

constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Max = std::numeric_limits<double>::max();
constexpr double SmallestSubnormal = std::numeric_limits<double>::denorm_min();
constexpr double SmallestNormal = std::numeric_limits<double>::min();

std::uint64_t Bits(double value) {
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

double FromBits(std::uint64_t bits) {
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// The same on every target: integer steps and exact conversions only.
struct SplitMix {
    std::uint64_t state;
    std::uint64_t Next() {
        std::uint64_t z = (state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    double Uniform(double low, double high) {
        return low + (high - low) * (static_cast<double>(Next() >> 11) * 0x1p-53);
    }
};

// Arguments over the ranges the models use, the whole exponent range and
// the special values.
std::vector<double> Arguments() {
    std::vector<double> arguments = {0.0,
                                     -0.0,
                                     SmallestSubnormal,
                                     -SmallestSubnormal,
                                     0x1p-1060,
                                     SmallestNormal,
                                     0x1p-28,
                                     0x1p-27,
                                     0.0433,
                                     0.3466,
                                     19.06,
                                     20.0,
                                     20.5,
                                     -708.3964185322641,
                                     -745.1332191019411,
                                     -745.1332191019412,
                                     -746.0,
                                     709.782712893384,
                                     709.7827128933841,
                                     710.0,
                                     Max,
                                     -Max,
                                     Inf,
                                     -Inf,
                                     NaN,
                                     -NaN};
    SplitMix random{42};
    const double ranges[][2] = {{-0.05, 0.05}, {-1.5, 1.5},  {-8.0, 8.0},    {-25.0, 25.0},
                                {-11.0, 0.0},  {-40.0, 0.0}, {-746.0, 710.0}};
    for (const auto& range : ranges) {
        for (int i = 0; i < 2000; ++i) arguments.push_back(random.Uniform(range[0], range[1]));
    }
    for (int i = 0; i < 4000; ++i) arguments.push_back(FromBits(random.Next()));
    return arguments;
}

// One vector's worth of arguments through a vector kernel: `lanes` values
// in, `lanes` results out.
using VectorFunction = void (*)(const double* in, double* out);

enum class Function { Tanh, Exp };

// Inlined into its caller, which may have a wider target than this file.
template <typename V, Function f>
QZ_MATH_INLINE void ThroughVector(const double* in, double* out) {
    V v;
    std::memcpy(&v, in, sizeof v);
    if constexpr (f == Function::Tanh) {
        v = MathKernels::TanhKernel(v);
    } else {
        v = MathKernels::ExpKernel(v);
    }
    std::memcpy(out, &v, sizeof v);
}

// Each lane of the vector function against the scalar function, over all
// arguments, every argument in every lane position.
void ExpectLanesMatchScalar(const char* name, std::size_t lanes, VectorFunction vector,
                            double (*scalar)(double)) {
    std::vector<double> arguments = Arguments();
    const std::size_t count = arguments.size();
    for (std::size_t shift = 0; shift < lanes; ++shift) {
        for (std::size_t i = 0; i + lanes <= count; i += lanes) {
            double in[8], out[8];
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                in[lane] = arguments[(i + lane + shift) % count];
            }
            vector(in, out);
            for (std::size_t lane = 0; lane < lanes; ++lane) {
                ASSERT_EQ(Bits(out[lane]), Bits(scalar(in[lane])))
                    << name << " lane " << lane << " of " << lanes << " at " << in[lane];
            }
        }
    }
}

TEST(PortableMath, SpecialValues) {
    struct Case {
        const char* function;
        double (*f)(double);
        double x, expected;
    };
    const Case cases[] = {
        {"Tanh", Tanh, 0.0, 0.0},
        {"Tanh", Tanh, -0.0, -0.0},
        {"Tanh", Tanh, SmallestSubnormal, SmallestSubnormal},
        {"Tanh", Tanh, -0x1.8p-1050, -0x1.8p-1050},
        {"Tanh", Tanh, 0x1.23456789abcdep-28, 0x1.23456789abcdep-28},
        {"Tanh", Tanh, Inf, 1.0},
        {"Tanh", Tanh, -Inf, -1.0},
        {"Tanh", Tanh, Max, 1.0},
        {"Tanh", Tanh, -20.0, -1.0},
        {"Tanh", Tanh, 19.0, 0x1.fffffffffffffp-1},
        {"Exp", Exp, 0.0, 1.0},
        {"Exp", Exp, -0.0, 1.0},
        {"Exp", Exp, SmallestSubnormal, 1.0},
        {"Exp", Exp, -Inf, 0.0},
        {"Exp", Exp, Inf, Inf},
        {"Exp", Exp, Max, Inf},
        {"Exp", Exp, -Max, 0.0},
        {"Exp", Exp, 709.782712893384, 0x1.fffffffffff2ap+1023},
        {"Exp", Exp, 709.7827128933841, Inf},
        {"Exp", Exp, -708.3964185322641, 0x1.000000000007cp-1022},
        {"Exp", Exp, -708.5, 0x0.e6cf6d08897acp-1022},  // subnormal, rounded once
        {"Exp", Exp, -740.0, 0x0.0000000000055p-1022},
        {"Exp", Exp, -745.1332191019411, SmallestSubnormal},
        {"Exp", Exp, -745.1332191019412, 0.0},
        {"Exp", Exp, 1.0, 0x1.5bf0a8b145769p+1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(c.f(c.x)), Bits(c.expected))
            << c.function << "(" << c.x << ") = " << c.f(c.x) << ", expected " << c.expected;
    }
    for (double x : {NaN, -NaN}) {
        EXPECT_NE(Tanh(x), Tanh(x));
        EXPECT_NE(Exp(x), Exp(x));
    }
}

void Tanh2(const double* in, double* out) {
    Double2 v;
    std::memcpy(&v, in, sizeof v);
    v = Tanh(v);
    std::memcpy(out, &v, sizeof v);
}

void Exp2(const double* in, double* out) {
    Double2 v;
    std::memcpy(&v, in, sizeof v);
    v = Exp(v);
    std::memcpy(out, &v, sizeof v);
}

TEST(PortableMath, TwoLaneFunctionsMatchTheScalarOnesBitForBit) {
    ExpectLanesMatchScalar("Tanh", 2, Tanh2, Tanh);
    ExpectLanesMatchScalar("Exp", 2, Exp2, Exp);
}

#if defined(__x86_64__) && !defined(_WIN32)
// The wider instantiations as a block engine would compile them: inside
// functions with a target attribute. Run where the processor has the
// instructions.
__attribute__((target("avx2"))) void TanhAvx2(const double* in, double* out) {
    ThroughVector<Double4, Function::Tanh>(in, out);
}
__attribute__((target("avx2"))) void ExpAvx2(const double* in, double* out) {
    ThroughVector<Double4, Function::Exp>(in, out);
}
__attribute__((target("avx512f"))) void TanhAvx512(const double* in, double* out) {
    ThroughVector<Double8, Function::Tanh>(in, out);
}
__attribute__((target("avx512f"))) void ExpAvx512(const double* in, double* out) {
    ThroughVector<Double8, Function::Exp>(in, out);
}

TEST(PortableMath, WideInstantiationsMatchTheScalarFunctionsBitForBit) {
    if (__builtin_cpu_supports("avx2")) {
        ExpectLanesMatchScalar("Tanh", 4, TanhAvx2, Tanh);
        ExpectLanesMatchScalar("Exp", 4, ExpAvx2, Exp);
    }
    if (__builtin_cpu_supports("avx512f")) {
        ExpectLanesMatchScalar("Tanh", 8, TanhAvx512, Tanh);
        ExpectLanesMatchScalar("Exp", 8, ExpAvx512, Exp);
    }
}
#endif

// FNV-1a over the result bits of both functions. The constants were taken
// from the 64-bit Linux build, whose accuracy the MPFR test checks; every
// other target must compute the very same bits. A deliberate change of the
// kernels changes them.
TEST(PortableMath, SameBitsOnEveryTarget) {
    std::uint64_t tanhHash = 0xcbf29ce484222325ull, expHash = 0xcbf29ce484222325ull;
    for (double x : Arguments()) {
        tanhHash = (tanhHash ^ Bits(Tanh(x))) * 0x100000001b3ull;
        expHash = (expHash ^ Bits(Exp(x))) * 0x100000001b3ull;
    }
    EXPECT_EQ(tanhHash, 0x578daff46455af8full);
    EXPECT_EQ(expHash, 0x6226bc000a05b973ull);
}

}  // namespace
