#include "DecimalNumber.h"

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "ParamClassify.h"
#include "ParamTree.h"

namespace QuorvelZenthSignal {

namespace {

// The decimal form as the models read a number (their parameter reader's
// classification), without the blanks they pass over before it, so that
// the conversion below never meets a form of its own (hexadecimal, "inf",
// "nan") and a number means here what it means to a model.
bool IsDecimal(const std::string& text) {
    if (text.empty() || text.find('\0') != std::string::npos ||
        std::string("+-.0123456789").find(text[0]) == std::string::npos) {
        return false;
    }
    const int32_t kind = ClassifyParamValue(text.c_str());
    return kind == ValueInteger || kind == ValueReal;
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
