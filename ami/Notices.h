// The texts the frame appends to an instance's message: sentences that end
// in one blank, run together without line breaks.
#pragma once

#include <cstddef>
#include <sstream>
#include <string>

#include "ModelDescription.h"
#include "PortableNumberFormat.h"

namespace QuorvelZenth {

// A text joined at compile time. The frame builds the notices it must hand
// out without memory (a missing handle, memory running out) this way from
// the model's name.
template <std::size_t Size>
struct FixedText {
    char text[Size];
};

namespace NoticesDetail {

template <std::size_t Size>
constexpr void Append(char* out, std::size_t& next, const char (&part)[Size]) {
    for (std::size_t i = 0; i + 1 < Size; ++i) out[next++] = part[i];
}

}  // namespace NoticesDetail

template <std::size_t... Sizes>
constexpr FixedText<(Sizes + ... + 1) - sizeof...(Sizes)> JoinText(const char (&... parts)[Sizes]) {
    FixedText<(Sizes + ... + 1) - sizeof...(Sizes)> joined{};
    std::size_t next = 0;
    (NoticesDetail::Append(joined.text, next, parts), ...);
    joined.text[next] = '\0';
    return joined;
}

// The notices AMI_Init hands out from static storage, where there is no
// instance or no memory to hold a text: a full model's, and a pass-through
// model's in its own words. Built from the model's name.
template <typename Description>
struct FullModelNotices {
    static constexpr auto missingHandle =
        JoinText("The IBIS-AMI model, ", Description::modelName,
                 ", cannot start: AMI_Init was given no memory handle argument. ");
    static constexpr auto outOfMemory =
        JoinText("The IBIS-AMI model, ", Description::modelName, ", ran out of memory. ");
};

template <typename Description>
struct PassThroughNotices {
    static constexpr auto missingHandle =
        JoinText("Error occurred in ", Description::modelName,
                 " AMI_Init: no memory handle argument was given, nothing was processed. ");
    static constexpr auto outOfMemory =
        JoinText("Error occurred in ", Description::modelName, " AMI_Init: out of memory. ");
};

inline std::string FallbackNotice(const char* model, const char* parameter) {
    return std::string("The IBIS-AMI model, ") + model +
           ", is unable to initialize the parameter " + parameter +
           " from the AMI_Init arguments.  The model will use the default setting. ";
}

// The value is printed as the log prints numbers, six significant digits.
inline std::string LevelRefusalNotice(const char* model, const char* parameter, double value,
                                      const LevelRange& levels) {
    std::ostringstream notice;
    UsePortableNumberFormat(notice);
    notice << "The IBIS-AMI model, " << model << ", cannot run with " << parameter << " " << value
           << ": it must round to a level from " << levels.lowest << " to " << levels.highest
           << ". ";
    return notice.str();
}

inline std::string FailureNotice(const char* model, const char* operation) {
    return std::string("Error occurred in ") + model + "::" + operation + "(). ";
}

// For a text already failing for want of memory: what cannot be appended is
// dropped.
inline void AppendQuietly(std::string& text, const char* notice) noexcept {
    try {
        text += notice;
    } catch (...) {
    }
}

// Notices of later calls are kept but not repeated back to back: a
// simulator that calls a failing model for every block must not grow the
// text without bound.
inline void AppendOnce(std::string& text, const std::string& notice) noexcept {
    const bool repeated = text.size() >= notice.size() &&
                          text.compare(text.size() - notice.size(), notice.size(), notice) == 0;
    if (!repeated) AppendQuietly(text, notice.c_str());
}

}  // namespace QuorvelZenth
