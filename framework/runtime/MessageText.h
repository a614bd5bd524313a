#pragma once

#include <sstream>
#include <string>

#include "PortableNumberFormat.h"

namespace QuorvelZenth {

// Concatenates the pieces of a diagnostic as a default output stream writes
// them (doubles in general format with six significant digits), whatever
// global locale the host process has installed and on every target.
template <typename... Pieces>
std::string MessageText(const Pieces&... pieces) {
    std::ostringstream text;
    UsePortableNumberFormat(text);
    (text << ... << pieces);
    return text.str();
}

}  // namespace QuorvelZenth
