// libFuzzer target over the kit reader's .ami reading: the input is the
// file's text.
//
// Besides the sanitizers' findings it stops on a broken promise: a refusal
// that is not one line naming the file, or a file taken whose parameter
// string (what AMI_Init receives) the models' own reader does not parse,
// that holds a declaration without its Type or values, or whose value a
// simulator passes (the Default or the typical value) its declaration
// does not allow when set (off an Increment's grid, beside another Value).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "AmiFile.h"
#include "KitError.h"
#include "ParamTree.h"

namespace {

const char* const path = "fuzz.ami";

void Require(bool promise) {
    if (!promise) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        const QuorvelZenthHost::AmiFile file = QuorvelZenthHost::AmiFile::Parse(text, path);
        const std::string parameters = file.ParameterString();
        ParamTree* tree = nullptr;
        // A model without parameters gets "(Name)", which the models
        // take as no parameters at all.
        const int32_t status = ParseParamTree(parameters.c_str(), &tree);
        Require(status == ParseOk || parameters == "(" + file.rootName() + ")");
        FreeParamTree(&tree);
        for (const QuorvelZenthHost::AmiDeclaration& declared : file.parameters()) {
            Require(!declared.type.empty() && !declared.values.empty());
            if (!declared.Passed()) continue;
            if (declared.format == "Value") {
                Require(declared.Chosen() == declared.values[0]);
                continue;
            }
            try {
                file.ParameterString({{declared.name, declared.Chosen()}});
            } catch (const QuorvelZenthHost::KitError&) {
                Require(false);
            }
        }
    } catch (const QuorvelZenthHost::KitError& error) {
        const std::string message = error.what();
        Require(message.rfind(path, 0) == 0);
        Require(message.find('\n') == std::string::npos);
    }
    return 0;
}
