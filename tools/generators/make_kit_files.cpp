// Writes the model kit's files that a simulator reads: the .ibs file and
// one .ami parameter file per model, from the models' descriptions in the
// code:
//
//   make_kit_files <file>...
//
// Each file is chosen by its name: "<model>.ami" or the kit's .ibs name.
// The output depends on nothing but this program, so re-running it must
// reproduce the committed files byte for byte. QZ_VERSION and
// QZ_MODEL_WIDTHS come from the build.

#include <exception>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <string>

#include "AmiFileWriter.h"
#include "IbisFileWriter.h"
#include "KitModels.h"

using namespace QuorvelZenth;

namespace {

std::string TextFor(const std::string& fileName, const std::vector<KitModel>& models) {
    if (fileName == kitIbisFileName) return IbisFileText(models, QZ_VERSION);
    for (const KitModel& model : models) {
        if (fileName == model.name + ".ami") return AmiFileText(model, QZ_VERSION);
    }
    throw std::runtime_error("no kit file is called " + fileName);
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file << text;
    file.close();
    if (!file) throw std::runtime_error("cannot write " + path);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " <file>...\n";
        return 2;
    }
    try {
        const std::vector<KitModel> models =
            KitModels(ParseModelWidths(QZ_MODEL_WIDTHS), QZ_VERSION);
        for (int i = 1; i < argc; ++i) {
            const std::string path = argv[i];
            Write(path, TextFor(std::filesystem::path(path).filename().string(), models));
        }
    } catch (const std::exception& error) {
        std::cerr << "make_kit_files: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
