#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The words and numbers of a Touchstone file, read strictly.
namespace QuorvelZenthLink::Touchstone {

std::string Upper(std::string text);
std::string Trim(const std::string& text);
std::vector<std::string> Tokens(const std::string& text);
// A keyword "[...]" compared without case and with runs of blanks as one space.
std::string KeywordName(const std::string& text);
// A token short enough to quote in a message.
std::string Shown(const std::string& token);

// The decimal number `token` spells in full (DecimalNumber.h); throws
// InputError "PATH:LINE: ..." when it is not one or not finite (an
// overflowing one included).
double Number(const std::string& token, const std::string& path, std::size_t line);
// A reference resistance: a number above 0.
double Resistance(const std::string& token, const std::string& path, std::size_t line);

}  // namespace QuorvelZenthLink::Touchstone
