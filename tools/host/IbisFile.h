// An IBIS file as a simulator reads it to find an IBIS-AMI model: its
// [Model]s and, for each, the Executable lines of its [Algorithmic Model].
// Everything else in the file (analog data, pins, package) is passed over.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace QuorvelZenthHost {

// The platform a program runs on, as an Executable line names it in its
// Platform_Compiler_Bits field ("Linux_gcc_64"): the compiler is not
// matched, since the libraries have plain C entry points.
struct ExecutablePlatform {
    std::string system;  // "Linux", "Windows"
    int bits;            // 32, 64

    // This program's own platform.
    static ExecutablePlatform Current();
    // "Linux 64-bit".
    std::string Describe() const;
    bool Matches(const std::string& platformCompilerBits) const;
};

// "Executable <Platform_Compiler_Bits> <File_Name> <Parameter_File>".
struct ExecutableLine {
    std::string platform;
    std::string library;        // relative to the IBIS file's folder
    std::string parameterFile;  // likewise
    int line = 0;
};

struct IbisModel {
    std::string name;
    std::string modelType;
    int line = 0;
    bool algorithmic = false;  // has an [Algorithmic Model]
    std::vector<ExecutableLine> executables;
};

class IbisFile {
public:
    // Throws KitError when the file cannot be read or is not an IBIS file
    // this reader understands: no [IBIS Ver], a [Model] without a name or
    // with the name of an earlier one (in any case), an [Algorithmic Model]
    // outside a model or without its end, an Executable line without its
    // three fields, a file that is not a regular one or is larger than
    // maxFileBytes. Keywords start in the first column and are taken in any
    // case, as is the Executable subparameter.
    static IbisFile Read(const std::string& path);
    // The same from the file's text; `path` names it in the messages.
    static IbisFile Parse(const std::string& text, const std::string& path);

    static constexpr std::uintmax_t maxFileBytes = 256u << 20;

    const std::string& path() const { return filePath; }
    const std::vector<IbisModel>& models() const { return modelList; }
    // The [Model] of that name, matched in any case. Throws KitError,
    // naming the models there are, when there is none.
    const IbisModel& Model(const std::string& name) const;

private:
    std::string filePath;
    std::vector<IbisModel> modelList;
};

}  // namespace QuorvelZenthHost
