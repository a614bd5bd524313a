// tanh and exp that give the same bits on every target.
//
// The C libraries round these functions differently in the last bit (64-bit
// and 32-bit glibc and the MinGW runtime disagree on a few percent of
// arguments), so nothing on a model's output path calls them. These use
// double additions, subtractions, multiplications and divisions in a fixed
// order only. Both stay within 1 ulp of the exact value over the whole double
// range and are correctly rounded for all but a small fraction of arguments
// (the tests measure it against MPFR); subnormal results are rounded
// correctly as well.
//
// Internal to each library: not exported.
#pragma once

#include "PortableMathKernels.h"

namespace QuorvelZenth {

// tanh(+-0) = +-0, tanh(+-inf) = +-1, tanh(NaN) = NaN.
double Tanh(double x);
// e^x; overflow gives +inf, e^-inf = 0, exp(NaN) = NaN.
double Exp(double x);

// Two arguments at once (SSE2, available on every target); each lane gets
// the bits of the scalar function.
Double2 Tanh(Double2 x);
Double2 Exp(Double2 x);

}  // namespace QuorvelZenth
