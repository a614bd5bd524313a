// The one reader of the numbers a user or a file gives the tools: options,
// grid values, kit values, impulse and Touchstone files. A number is
// written in decimal, as the models read numbers: an optional sign, digits
// with an optional point, an optional exponent. Hexadecimal, infinity, NaN,
// blanks or anything around it, and a value beyond a double's range are
// refused, never taken as something else.
#pragma once

#include <string>

namespace QuorvelZenthSignal {

// Why a text was not read, for messages: NotFinite is a spelling of
// infinity or NaN, Overflow a decimal number beyond a double's range.
enum class DecimalRead { Read, NotDecimal, NotFinite, Overflow };

// Reads the whole of `text`; `value` is set only when it is Read.
DecimalRead ReadDecimalNumber(const std::string& text, double& value);

// True when `text` is a finite decimal number, with its value in `value`.
inline bool ReadDecimal(const std::string& text, double& value) {
    return ReadDecimalNumber(text, value) == DecimalRead::Read;
}

}  // namespace QuorvelZenthSignal
