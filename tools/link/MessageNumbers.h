#pragma once

#include <cstddef>
#include <string>

// Numbers as the channel's messages show them: plain, never in exponent
// form, with their unit.
namespace QuorvelZenthLink::MessageNumbers {

// 20 log10 of a magnitude: "-14.5 dB".
std::string Decibels(double magnitude);
// A frequency in GHz, MHz or Hz with `digits` significant digits.
std::string Hertz(double value, int digits = 4);
// A fraction as a percentage: "0.42 %", "3.1 %", "55 %", "260 %".
std::string Percent(double fraction);
// `samples` of dt as a duration: "20.5 ns", "4.1 us".
std::string Duration(std::size_t samples, double dt);
// A gain with four decimals: "0.9859", "-0.9859".
std::string Gain(double value);

}  // namespace QuorvelZenthLink::MessageNumbers
