/*
 * Writes each value on its own line. When the stream prints plain %g, the values are formatted
 * with std::to_chars into a local 4 KiB buffer that is written out in pieces; otherwise each value
 * goes through the stream's own operator<<.
 */
#include "LogNumbers.h"

#include <charconv>
#include <locale>

#include "PortableNumberFormat.h"

namespace QuorvelZenth {

namespace {

// A stream with the default flags, precision and width: what the log is.
bool PrintsPlainGeneral(const std::ostream& log) {
    // Only this state matches to_chars general with six digits: precision 6, width 0 and no
    // floatfield, showpos, showpoint or uppercase flags.
    return (log.getloc() == std::locale::classic() || HasPortableNumberFormat(log)) &&
           log.precision() == 6 && log.width() == 0 &&
           (log.flags() & (std::ios_base::floatfield | std::ios_base::showpos |
                           std::ios_base::showpoint | std::ios_base::uppercase)) == 0;
}

}  // namespace

void WriteNumberLines(std::ostream& log, const double* values, std::size_t count) {
    if (!PrintsPlainGeneral(log)) {
        for (std::size_t i = 0; i < count; ++i) log << values[i] << "\n";
        return;
    }
    // Longest line: "-2.22507e-308\n".
    constexpr std::size_t LineLimit = 32;
    char text[4096];
    std::size_t used = 0;
    for (std::size_t i = 0; i < count; ++i) {
        // Flushing before fewer than LineLimit bytes remain means to_chars always has room, so the
        // newline after it always fits.
        if (used + LineLimit > sizeof text) {
            log.write(text, static_cast<std::streamsize>(used));
            used = 0;
        }
        const double value = values[i];
        // Only NaN compares unequal to itself. The buffer is written first so the lines keep their
        // order.
        if (value != value) {
            log.write(text, static_cast<std::streamsize>(used));
            used = 0;
            log << value << "\n";
            continue;
        }
        char* const line = text + used;
        const std::to_chars_result end =
            std::to_chars(line, text + sizeof text, value, std::chars_format::general, 6);
        *end.ptr = '\n';
        // For example, 1.5 writes "1.5\n" and advances used by 4.
        used += static_cast<std::size_t>(end.ptr + 1 - line);
    }
    // Writes the rest; with a count of 0 this writes nothing.
    log.write(text, static_cast<std::streamsize>(used));
}

}  // namespace QuorvelZenth
