#pragma once

#include <cstdint>
#include <string>

#include "AmiLibrary.h"

namespace QuorvelZenthLink {

// What identifies a loaded model library. The libraries carry no version
// number of their own; the GNU build ID that the linker writes into each
// one names its exact build.
struct LibraryIdentity {
    std::string path;     // absolute
    std::string buildId;  // hex, empty when the library has none
    std::uintmax_t bytes = 0;
};

LibraryIdentity IdentifyLibrary(const QuorvelZenthHost::AmiLibrary& library);

}  // namespace QuorvelZenthLink
