#include "DecimalNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace QuorvelZenthSignal {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Steps over a run of digits and answers whether there was one.
bool SkipDigits(const char*& at) {
    const char* start = at;
    while (IsDigit(*at)) ++at;
    return at != start;
}

// The decimal form, checked by hand so that the conversion below never
// meets a form of its own (hexadecimal, "inf", "nan", leading blanks).
bool IsDecimal(const std::string& text) {
    const char* at = text.c_str();
    if (*at == '+' || *at == '-') ++at;
    const bool whole = SkipDigits(at);
    bool fraction = false;
    if (*at == '.') {
        ++at;
        fraction = SkipDigits(at);
    }
    if (!whole && !fraction) return false;
    if (*at == 'e' || *at == 'E') {
        ++at;
        if (*at == '+' || *at == '-') ++at;
        if (!SkipDigits(at)) return false;
    }
    // A NUL inside the text ends the C string early: the whole text counts.
    return at == text.c_str() + text.size();
}

// "inf", "-Infinity", "nan", "NaN(0x1)": what a C library would read as
// a number that is not finite.
bool SpellsNonFinite(const std::string& text) {
    std::string word;
    for (char c : text) word += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (!word.empty() && (word[0] == '+' || word[0] == '-')) word.erase(0, 1);
    return word == "inf" || word == "infinity" || word.compare(0, 3, "nan") == 0;
}

}  // namespace

DecimalRead ReadDecimalNumber(const std::string& text, double& value) {
    if (!IsDecimal(text)) {
        return SpellsNonFinite(text) ? DecimalRead::NotFinite : DecimalRead::NotDecimal;
    }
    errno = 0;
    const double read = std::strtod(text.c_str(), nullptr);
    // strtod saturates an overflowing value at HUGE_VAL and says ERANGE; an
    // underflowing one comes back as a tiny or zero value, which is taken.
    if (!std::isfinite(read) || (errno == ERANGE && std::fabs(read) > 1.0)) {
        return DecimalRead::Overflow;
    }
    value = read;
    return DecimalRead::Read;
}

}  // namespace QuorvelZenthSignal
