#include "ModelNotices.h"

#include <regex>

namespace QuorvelZenthLink {

InitNotices SplitNotices(const std::string& message) {
    static const std::regex fallback(
        "The IBIS-AMI model, ([^,]+), is unable to initialize the parameter (\\S+) from the "
        "AMI_Init arguments\\.  The model will use the default setting\\. ?");
    InitNotices notices;
    auto last = message.cbegin();
    for (std::sregex_iterator match(message.begin(), message.end(), fallback), end; match != end;
         ++match) {
        if (notices.model.empty()) notices.model = (*match)[1];
        notices.defaulted.push_back((*match)[2]);
        notices.other.append(last, (*match)[0].first);
        last = (*match)[0].second;
    }
    notices.other.append(last, message.cend());
    while (!notices.other.empty() && notices.other.back() == ' ') notices.other.pop_back();
    return notices;
}

}  // namespace QuorvelZenthLink
