// libFuzzer target over the kit reader's .ibs reading: the input is the
// file's text.
//
// Besides the sanitizers' findings it stops on a broken promise: a refusal
// that is not one line naming the file, a model taken without a name or
// that its own name (in another case) does not find, or an Executable line
// taken without its three fields.
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IbisFile.h"
#include "KitError.h"

namespace {

const char* const path = "fuzz.ibs";

void Require(bool promise) {
    if (!promise) std::abort();
}

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const QuorvelZenthHost::IbisFile file = QuorvelZenthHost::IbisFile::Parse(text, path);
        for (const QuorvelZenthHost::IbisModel& model : file.models()) {
            Require(!model.name.empty());
            Require(&file.Model(Upper(model.name)) == &model);
            for (const QuorvelZenthHost::ExecutableLine& line : model.executables) {
                Require(!line.platform.empty() && !line.library.empty() &&
                        !line.parameterFile.empty());
            }
        }
    } catch (const QuorvelZenthHost::KitError& error) {
        const std::string message = error.what();
        Require(message.rfind(path, 0) == 0);
        Require(message.find('\n') == std::string::npos);
    }
    return 0;
}
