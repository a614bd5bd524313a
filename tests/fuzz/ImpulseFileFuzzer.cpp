// libFuzzer target over the impulse-file reader: the input is the file's
// text.
//
// Besides the sanitizers' findings it stops on a broken promise: a fault
// reported other than as std::runtime_error, or a matrix whose shape does
// not match its values or that holds a value that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "ImpulseFile.h"

namespace {

void Require(bool promise) {
    if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(bytes), size);
    try {
        const QuorvelZenthSignal::ImpulseMatrix matrix =
            QuorvelZenthSignal::ParseImpulseText(text, "fuzz.txt");
        Require(matrix.columns >= 1);
        Require(matrix.values.size() == matrix.rows * matrix.columns);
        for (double value : matrix.values) Require(std::isfinite(value));
    } catch (const std::runtime_error&) {
    }
    return 0;
}
