#pragma once

#include <string>
#include <vector>

namespace QuorvelZenthLink {

// The message AMI_Init hands back, taken apart: the parameters the model
// says it took at their defaults ("The IBIS-AMI model, NAME, is unable to
// initialize the parameter P from the AMI_Init arguments.  The model will use
// the default setting. "), and everything else it said.
struct InitNotices {
    std::string model;  // NAME of the first such notice, empty without one
    std::vector<std::string> defaulted;
    std::string other;
};

InitNotices SplitNotices(const std::string& message);

}  // namespace QuorvelZenthLink
