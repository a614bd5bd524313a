#include "ModelNotices.h"

#include <cctype>

namespace QuorvelZenthLink {

namespace {

// The notice of a parameter taken at its default, in three pieces around
// the model's name and the parameter's. Read by hand rather than by a
// regular expression: a model's message is of any length and content.
const std::string kOpening = "The IBIS-AMI model, ";
const std::string kMiddle = ", is unable to initialize the parameter ";
const std::string kClosing =
    " from the AMI_Init arguments.  The model will use the default setting.";

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The notice that starts at `at`, if one does: its end, the model and the
// parameter. `comma` is the first comma at or after the model's name: kept
// by the caller, so that no part of the message is searched twice.
bool NoticeAt(const std::string& message, std::size_t at, std::size_t comma, std::size_t& end,
              std::string& model, std::string& parameter) {
    const std::size_t name = at + kOpening.size();
    if (comma == std::string::npos || comma == name ||
        message.compare(comma, kMiddle.size(), kMiddle) != 0) {
        return false;
    }
    const std::size_t first = comma + kMiddle.size();
    std::size_t last = first;
    while (last < message.size() && !IsBlank(message[last])) ++last;
    if (last == first || message.compare(last, kClosing.size(), kClosing) != 0) return false;
    model = message.substr(name, comma - name);
    parameter = message.substr(first, last - first);
    end = last + kClosing.size();
    if (end < message.size() && message[end] == ' ') ++end;
    return true;
}

}  // namespace

InitNotices SplitNotices(const std::string& message) {
    InitNotices notices;
    std::size_t copied = 0, comma = 0;
    for (std::size_t at = message.find(kOpening); at != std::string::npos;
         at = message.find(kOpening, at + 1)) {
        if (comma < at + kOpening.size()) comma = message.find(',', at + kOpening.size());
        if (comma == std::string::npos) break;  // no notice without one
        std::size_t end = 0;
        std::string model, parameter;
        if (!NoticeAt(message, at, comma, end, model, parameter)) continue;
        if (notices.model.empty()) notices.model = model;
        notices.defaulted.push_back(parameter);
        notices.other.append(message, copied, at - copied);
        copied = end;
        at = end - 1;
    }
    notices.other.append(message, copied, std::string::npos);
    while (!notices.other.empty() && notices.other.back() == ' ') notices.other.pop_back();
    return notices;
}

}  // namespace QuorvelZenthLink
