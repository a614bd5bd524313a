/*
 * Splits Touchstone lines into blank-separated words, normalises keywords and reads numbers
 * strictly through ReadDecimalNumber. Each refusal becomes an InputError at the given path and
 * line.
 */
#include "TouchstoneTokens.h"

#include <cctype>

#include "DecimalNumber.h"
#include "InputError.h"

namespace QuorvelZenthLink::Touchstone {

namespace {

// Newline is not among these characters; a carriage return left by CRLF line ends counts as a
// blank.
const char* const blanks = " \t\r\v\f";

}  // namespace

std::string Upper(std::string text) {
    // The cast to unsigned char keeps bytes above 0x7F out of toupper's undefined negative range.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text) {
    const std::size_t start = text.find_first_not_of(blanks);
    // A line of blanks alone trims to "".
    if (start == std::string::npos) return "";
    return text.substr(start, text.find_last_not_of(blanks) - start + 1);
}

std::vector<std::string> Tokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::size_t at = text.find_first_not_of(blanks); at != std::string::npos;) {
        const std::size_t end = text.find_first_of(blanks, at);
        tokens.push_back(text.substr(at, end - at));
        // The loop stops once the last word runs to the end of the text.
        at = end == std::string::npos ? end : text.find_first_not_of(blanks, end);
    }
    return tokens;
}

std::string KeywordName(const std::string& text) {
    std::string name;
    // Words are upper-cased and joined by single spaces: "[Number   of ports]" becomes "[NUMBER OF
    // PORTS]".
    for (const std::string& word : Tokens(text)) name += (name.empty() ? "" : " ") + Upper(word);
    return name;
}

std::string Shown(const std::string& token) {
    // Longer tokens are cut to 40 bytes and marked with "...".
    return token.size() <= 40 ? token : token.substr(0, 40) + "...";
}

double Number(const std::string& token, const std::string& path, std::size_t line) {
    double value = 0;
    switch (QuorvelZenthSignal::ReadDecimalNumber(token, value)) {
        case QuorvelZenthSignal::DecimalRead::Read:
            return value;
        // A token that is not decimal falls out of the switch to the throw after it.
        case QuorvelZenthSignal::DecimalRead::NotDecimal:
            break;
        case QuorvelZenthSignal::DecimalRead::NotFinite:
        case QuorvelZenthSignal::DecimalRead::Overflow:
            throw InputError(path, line, "'" + Shown(token) + "' is not a finite number");
    }
    throw InputError(path, line, "'" + Shown(token) + "' is not a decimal number");
}

double Resistance(const std::string& token, const std::string& path, std::size_t line) {
    const double ohms = Number(token, path, line);
    // The test is written negated so that 0 and negative values are refused.
    if (!(ohms > 0)) {
        throw InputError(path, line,
                         "reference resistance " + Shown(token) + ": it must be above 0 ohm");
    }
    return ohms;
}

}  // namespace QuorvelZenthLink::Touchstone
