// The kernels behind Exp and Tanh, written once over the value type: plain
// double, or a GCC vector of doubles whose every lane gets the scalar's bits.
//
// Only +, -, *, / on doubles, comparisons, lane-wise selects and building
// powers of two from their bit pattern; every sum and product is written in
// the order it must be rounded in (the tree is built with
// -ffp-contract=off). No branches and no table look-ups: the four table
// values are chosen with selects, so a vector instantiation needs no gather
// and compiles inside functions with a wider target attribute.
//
// Exp: x = (4 kk + j) ln2/4 + r with j in {-2, -1, 0, 1} and |r| <= ln2/8,
// e^x = 2^kk 2^(j/4) (1 + p(r)); p and the product with 2^(j/4) are carried
// with about 2^-67 absolute error before the one final rounding.
// Tanh(a) = -m / (2 + m) with m = e^(-2a) - 1 carried to a similar relative
// accuracy and a corrected division.
#pragma once

#include <cstdint>
#include <cstring>

#define QZ_MATH_INLINE inline __attribute__((always_inline))

// The kernels are always inlined into their caller, so how a function without
// AVX would pass a 32- or 64-byte vector never matters; a caller compiled
// with a wider target attribute gets the wide registers. GCC checks template
// instantiations at the end of the file, so a file that instantiates the
// 32- or 64-byte kernels ignores -Wpsabi for the whole file.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"

namespace QuorvelZenth {

typedef double Double2 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef double Double8 __attribute__((vector_size(64)));

namespace MathKernels {

typedef unsigned long long Bits2 __attribute__((vector_size(16)));
typedef unsigned long long Bits4 __attribute__((vector_size(32)));
typedef unsigned long long Bits8 __attribute__((vector_size(64)));

// The operations the kernels need beyond arithmetic, per value type.
template <typename V>
struct Lanes;

template <>
struct Lanes<double> {
    using Bits = std::uint64_t;
    using Mask = bool;
    static QZ_MATH_INLINE double Splat(double c) { return c; }
    static QZ_MATH_INLINE Bits ToBits(double v) {
        Bits bits;
        std::memcpy(&bits, &v, sizeof bits);
        return bits;
    }
    static QZ_MATH_INLINE double FromBits(Bits bits) {
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    static QZ_MATH_INLINE Mask Less(double a, double b) { return a < b; }
    static QZ_MATH_INLINE Mask LessEqual(double a, double b) { return a <= b; }
    static QZ_MATH_INLINE Mask Equal(double a, double b) { return a == b; }
    static QZ_MATH_INLINE Mask And(Mask a, Mask b) { return a && b; }
    static QZ_MATH_INLINE double Select(Mask m, double a, double b) { return m ? a : b; }
};

template <typename V, typename B>
struct VectorLanes {
    using Bits = B;
    using Mask = B;  // all ones or all zeros per lane
    static constexpr int Count = sizeof(V) / sizeof(double);
    static QZ_MATH_INLINE V Splat(double c) {
        V v;
        for (int i = 0; i < Count; ++i) v[i] = c;
        return v;
    }
    static QZ_MATH_INLINE Bits ToBits(V v) { return (Bits)v; }
    static QZ_MATH_INLINE V FromBits(Bits bits) { return (V)bits; }
    static QZ_MATH_INLINE Mask Less(V a, V b) { return (Mask)(a < b); }
    static QZ_MATH_INLINE Mask LessEqual(V a, V b) { return (Mask)(a <= b); }
    static QZ_MATH_INLINE Mask Equal(V a, V b) { return (Mask)(a == b); }
    static QZ_MATH_INLINE Mask And(Mask a, Mask b) { return a & b; }
    static QZ_MATH_INLINE V Select(Mask m, V a, V b) { return (V)((m & (Bits)a) | (~m & (Bits)b)); }
};

template <>
struct Lanes<Double2> : VectorLanes<Double2, Bits2> {};
template <>
struct Lanes<Double4> : VectorLanes<Double4, Bits4> {};
template <>
struct Lanes<Double8> : VectorLanes<Double8, Bits8> {};

// Adding 1.5 x 2^52 pushes the fraction bits out: nearest integer, ties to
// even, for |v| < 2^51.
constexpr double RoundingShift = 0x1.8p52;

template <typename V>
QZ_MATH_INLINE V RoundToInteger(V v) {
    return (v + RoundingShift) - RoundingShift;
}

// 2^e for an integer-valued e in [-1022, 1023]: the low bits of
// e + 1023 + 1.5 x 2^52 are the biased exponent.
template <typename V>
QZ_MATH_INLINE V PowerOfTwo(V e) {
    using L = Lanes<V>;
    return L::FromBits(L::ToBits(e + (1023.0 + RoundingShift)) << 52);
}

template <typename V>
QZ_MATH_INLINE V Clamp(V v, double low, double high) {
    using L = Lanes<V>;
    const V k = L::Select(L::Less(v, L::Splat(low)), L::Splat(low), v);
    return L::Select(L::Less(L::Splat(high), k), L::Splat(high), k);
}

// sum + error = a + b exactly, given |a| >= |b| or a == 0.
template <typename V>
QZ_MATH_INLINE void FastTwoSum(V a, V b, V& sum, V& error) {
    sum = a + b;
    error = (a - sum) + b;
}

// sum + error = a + b exactly, for any order of magnitude.
template <typename V>
QZ_MATH_INLINE void TwoSum(V a, V b, V& sum, V& error) {
    sum = a + b;
    const V bPart = sum - a;
    error = (a - (sum - bPart)) + (b - bPart);
}

// high + low = v, each with at most 26 significant bits (Veltkamp).
template <typename V>
QZ_MATH_INLINE void Split(V v, V& high, V& low) {
    const V c = v * 134217729.0;  // 2^27 + 1
    high = c - (c - v);
    low = v - high;
}

// product + error = a x b exactly (Dekker).
template <typename V>
QZ_MATH_INLINE void TwoProduct(V a, V b, V& product, V& error) {
    product = a * b;
    V aHigh, aLow, bHigh, bLow;
    Split(a, aHigh, aLow);
    Split(b, bHigh, bLow);
    error = (((aHigh * bHigh - product) + aHigh * bLow) + aLow * bHigh) + aLow * bLow;
}

// ln2 / 4 = QuarterLn2High + QuarterLn2Low (+ 2^-101 relative); the high
// part has 40 significant bits, so k x QuarterLn2High is exact for |k| < 2^13.
constexpr double QuarterLn2High = 0x1.62e42fefa2000p-3;
constexpr double QuarterLn2Low = 0x1.9ef35793c7673p-43;
constexpr double FourOverLn2 = 0x1.71547652b82fep+2;

// 2^(j/4) = high + low for j = -2 .. 1, high rounded to 26 significant bits
// so that its product with a 26-bit number is exact.
constexpr double QuarterPowerHigh[4] = {0x1.6a09e68p-1, 0x1.ae89f98p-1, 1.0, 0x1.306fe08p+0};
constexpr double QuarterPowerLow[4] = {-0x1.80c4336f74d05p-29, 0x1.5ad3ad5e8734dp-29, 0.0,
                                       0x1.18db8a96f46adp-27};

// (e^r - 1 - r - r^2/2) / r^3 on |r| <= 0.0867, highest power first.
constexpr double CubicTail[8] = {
    0x1.27ed9c296262ap-22, 0x1.71eb2b68382fbp-19, 0x1.a01a01769835dp-16, 0x1.a01a0161d71d5p-13,
    0x1.6c16c16c17015p-10, 0x1.111111111170fp-7,  0x1.5555555555555p-5,  0x1.5555555555555p-3};

// e^y = 2^kk x (high + product + rest), with the table value
// 2^(j/4) = high + low: high times the 26-bit leading part of p is
// `product` (exact), everything else is `rest` (small).
template <typename V>
struct ReducedExp {
    V kk;
    V high;
    V product;
    V rest;
};

// table[j + 2] for j in {-2, -1, 0, 1}, chosen by selects.
template <typename V>
QZ_MATH_INLINE V QuarterPower(V j, const double (&table)[4]) {
    using L = Lanes<V>;
    return L::Select(
        L::LessEqual(L::Splat(0.0), j),
        L::Select(L::LessEqual(L::Splat(1.0), j), L::Splat(table[3]), L::Splat(table[2])),
        L::Select(L::LessEqual(L::Splat(-1.0), j), L::Splat(table[1]), L::Splat(table[0])));
}

// For |y| <= 746.
template <typename V>
QZ_MATH_INLINE ReducedExp<V> ReduceExp(V y) {
    ReducedExp<V> out;
    const V k = RoundToInteger(y * FourOverLn2);
    out.kk = RoundToInteger(k * 0.25 + 0.125);  // floor((k + 2) / 4)
    const V j = k - out.kk * 4.0;

    // r + rLow = y - k ln2/4; the first difference is exact.
    const V r1 = y - k * QuarterLn2High;
    V r, rLow;
    TwoSum(r1, k * -QuarterLn2Low, r, rLow);

    // p = e^(r + rLow) - 1 = pHigh + pLow; r^2/2 = half + halfRest with
    // half exact, so only terms of order r^3 are rounded.
    V rHigh, rTail;
    Split(r, rHigh, rTail);
    const V half = (rHigh * rHigh) * 0.5;
    const V halfRest = (rTail * (r + rHigh)) * 0.5;
    const V r2 = r * r;
    const V r4 = r2 * r2;
    const V tailLow = (CubicTail[7] + CubicTail[6] * r) + r2 * (CubicTail[5] + CubicTail[4] * r);
    const V tailHigh = (CubicTail[3] + CubicTail[2] * r) + r2 * (CubicTail[1] + CubicTail[0] * r);
    const V cubic = (r2 * r) * (tailLow + r4 * tailHigh);
    V pHigh, pError;
    FastTwoSum(r, half, pHigh, pError);
    const V pLow = pError + (halfRest + (cubic + rLow * (1.0 + r)));

    const V low = QuarterPower(j, QuarterPowerLow);
    out.high = QuarterPower(j, QuarterPowerHigh);

    V p1, p2;
    Split(pHigh, p1, p2);
    out.product = out.high * p1;
    out.rest = out.high * p2 + (out.high * pLow + (low + low * (pHigh + pLow)));
    return out;
}

template <typename V>
QZ_MATH_INLINE V ExpKernel(V x) {
    using L = Lanes<V>;
    // e^-746 rounds to 0 and e^710 overflows; a NaN passes both selects.
    const ReducedExp<V> e = ReduceExp(Clamp(x, -746.0, 710.0));
    V s, sError;
    FastTwoSum(e.high, e.product, s, sError);
    const V lo = sError + e.rest;
    const V w = s + lo;  // e^x / 2^kk, about 0.65 .. 1.3, rounded once

    // 2^kk in two factors, for kk = 1024 next to the overflow threshold.
    const V normal = (w * PowerOfTwo(Clamp(e.kk, -1022.0, 1023.0))) *
                     L::Select(L::Less(L::Splat(1023.0), e.kk), L::Splat(2.0), L::Splat(1.0));

    // Below 2^-1022 the result must be rounded on the subnormal grid, which
    // is the grid of [1, 2) scaled by 2^-1022: round 1 + u there.
    const V scale = PowerOfTwo(Clamp(e.kk + 1022.0, -60.0, 0.0));
    const V us = s * scale;
    const V ul = lo * scale;
    V h, hError;
    FastTwoSum(L::Splat(1.0), us, h, hError);
    const V t = h + (hError + ul);
    const typename L::Mask tiny =
        L::And(L::LessEqual(e.kk, L::Splat(-1022.0)), L::Less(us + ul, L::Splat(1.0)));
    // Scaled only where it is the result: making a subnormal costs the
    // processor a slow assist.
    const V subnormal = (t - 1.0) * L::Select(tiny, L::Splat(0x1p-1022), L::Splat(1.0));

    const V result = L::Select(tiny, subnormal, normal);
    return L::Select(L::Equal(x, x), result, x + x);
}

template <typename V>
QZ_MATH_INLINE V TanhKernel(V x) {
    using L = Lanes<V>;
    const typename L::Bits signBit = L::ToBits(x) & 0x8000000000000000ull;
    const V a = L::FromBits(L::ToBits(x) & 0x7fffffffffffffffull);

    // tanh(20) rounds to 1; a NaN passes the select.
    const V y = Clamp(a, 0.0, 20.0) * -2.0;
    const ReducedExp<V> e = ReduceExp(y);

    // m = e^y - 1 = 2^kk (high + product + rest) - 1. For kk = 0 the 1 is
    // taken off the table value before anything is rounded, so m keeps its
    // relative accuracy however small it is.
    const typename L::Mask kkZero = L::Equal(e.kk, L::Splat(0.0));
    const V oneAtKkZero = L::Select(kkZero, L::Splat(1.0), L::Splat(0.0));
    V s, sError;
    FastTwoSum(e.high - oneAtKkZero, e.product, s, sError);
    const V lo = sError + e.rest;
    const V scale = PowerOfTwo(e.kk);
    V mSum, mError, mHigh, mLow;
    FastTwoSum(oneAtKkZero - 1.0, s * scale, mSum, mError);
    FastTwoSum(mSum, mError + lo * scale, mHigh, mLow);

    // -m / (2 + m): quotient of two double-double numbers, one rounding.
    V dHigh, dError;
    FastTwoSum(L::Splat(2.0), mHigh, dHigh, dError);
    const V dLow = dError + mLow;
    const V inverse = 1.0 / dHigh;
    const V nHigh = -mHigh;
    const V q = nHigh * inverse;
    V qd, qdError;
    TwoProduct(q, dHigh, qd, qdError);
    const V remainder = (((nHigh - qd) - qdError) - mLow) - q * dLow;
    const V magnitude = q + remainder * inverse;

    // Below 2^-27, tanh(a) rounds to a (subnormals and zero included).
    const V small = L::Select(L::Less(a, L::Splat(0x1p-27)), a, magnitude);
    const V result = L::FromBits(L::ToBits(small) | signBit);
    return L::Select(L::Equal(x, x), result, x + x);
}

}  // namespace MathKernels
}  // namespace QuorvelZenth

#pragma GCC diagnostic pop
