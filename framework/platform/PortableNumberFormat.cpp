/*
 * Installs a num_put facet that writes doubles through std::to_chars in general format whenever
 * the stream asks for the default float format with no sign, point or case flags. Every other
 * request goes to the standard facet. UsePortableNumberFormat imbues a stream with the facet, and
 * HasPortableNumberFormat detects it by its dynamic type.
 */
#include "PortableNumberFormat.h"

#include <algorithm>
#include <charconv>
#include <locale>

namespace QuorvelZenth {

namespace {

class PortableDoublePut : public std::num_put<char> {
protected:
    iter_type do_put(iter_type out, std::ios_base& stream, char fill, double value) const override {
        const std::ios_base::fmtflags flags = stream.flags();
        const bool defaultFormat =
            (flags & (std::ios_base::floatfield | std::ios_base::showpos |
                      std::ios_base::showpoint | std::ios_base::uppercase)) == 0 &&
            (flags & std::ios_base::adjustfield) != std::ios_base::internal;
        // As printf's %g: a negative precision means the default of 6.
        const std::streamsize precision = stream.precision() < 0 ? 6 : stream.precision();
        char text[128];
        std::to_chars_result converted{text, std::errc::invalid_argument};
        // A flagged format or a precision above 64 leaves ec at invalid_argument, so the standard
        // facet formats the value instead.
        if (defaultFormat && precision <= 64) {
            converted = std::to_chars(text, text + sizeof text, value, std::chars_format::general,
                                      static_cast<int>(precision));
        }
        if (converted.ec != std::errc{})
            return std::num_put<char>::do_put(out, stream, fill, value);

        // The width is used up as the standard facet uses it. For example, width 10 and the text
        // "3.14" give 6 fill characters, which go after the text only for left adjustment, since
        // internal never reaches here.
        const std::streamsize padding = std::max<std::streamsize>(
            stream.width() - static_cast<std::streamsize>(converted.ptr - text), 0);
        stream.width(0);
        const bool left = (flags & std::ios_base::adjustfield) == std::ios_base::left;
        if (!left) out = std::fill_n(out, padding, fill);
        out = std::copy(text, converted.ptr, out);
        if (left) out = std::fill_n(out, padding, fill);
        return out;
    }
};

}  // namespace

void UsePortableNumberFormat(std::ios& stream) {
    stream.imbue(std::locale(std::locale::classic(), new PortableDoublePut));
}

bool HasPortableNumberFormat(const std::ios_base& stream) {
    const std::locale locale = stream.getloc();
    return dynamic_cast<const PortableDoublePut*>(&std::use_facet<std::num_put<char>>(locale)) !=
           nullptr;
}

}  // namespace QuorvelZenth
