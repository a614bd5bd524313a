// libFuzzer target over the impulse-file reader: the input is the file's
// text.
//
// Besides the sanitizers' findings it stops on a broken promise: a fault
// reported other than as std::runtime_error, a matrix whose shape does not
// match its values or that holds a value that is not finite, or a file
// taken whose numbers are not all decimal (hexadecimal, "inf").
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
        // Outside comments, a file taken holds decimal numbers and blanks only.
        std::size_t start = 0;
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (text[start] != '#') {
                Require(text.substr(start, end - start).find_first_not_of("0123456789+-.eE \t\r\v\f") ==
                        std::string::npos);
            }
            start = end + 1;
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
