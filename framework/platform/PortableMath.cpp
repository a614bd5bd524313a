/*
 * Builds the shared kernels once each for plain doubles and two-lane vectors, as ordinary
 * out-of-line functions.
 */
#include "PortableMath.h"

namespace QuorvelZenth {

double Tanh(double x) { return MathKernels::TanhKernel(x); }
double Exp(double x) { return MathKernels::ExpKernel(x); }

Double2 Tanh(Double2 x) { return MathKernels::TanhKernel(x); }
Double2 Exp(Double2 x) { return MathKernels::ExpKernel(x); }

}  // namespace QuorvelZenth
