/*
 * Scans an IBIS file line by line for what the host needs: the [IBIS Ver] keyword, each [Model]
 * with its Model_type, and the Executable lines of its [Algorithmic Model]. Reader strips each
 * line's comment with the current comment character and sends bracketed lines starting in the
 * first column to OnKeyword. Other lines go to OnAlgorithmicLine inside an algorithmic block, else
 * to OnModelLine, both applying to the latest model. Read and Parse share Reader, one on a file
 * and one on text. ExecutablePlatform matches an Executable's platform field against the build,
 * and Model looks a model up in any case.
 */
#include "IbisFile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <sstream>

#include "KitError.h"

namespace QuorvelZenthHost {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Trims blanks, tabs and CRs, so a CR LF file read through getline loses its CR.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// Splits on any whitespace: "Executable  Linux_gcc_64 a.so a.ami" gives four fields.
std::vector<std::string> Fields(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> fields;
    std::string field;
    while (in >> field) fields.push_back(field);
    return fields;
}

// A keyword line "[Name] argument": IBIS keywords may spell their blanks as
// underscores and take any case.
struct Keyword {
    std::string name;  // lower case, blanks for underscores
    std::string argument;
};

// The name is lowered and its underscores made blanks, so "[End_Algorithmic_Model]" and "[end
// algorithmic model]" give the same name; the argument is the trimmed rest of the line.
bool ParseKeyword(const std::string& line, Keyword& keyword) {
    if (line.empty() || line[0] != '[') return false;
    const auto close = line.find(']');
    if (close == std::string::npos) return false;
    keyword.name = Lower(line.substr(1, close - 1));
    std::replace(keyword.name.begin(), keyword.name.end(), '_', ' ');
    keyword.argument = Trim(line.substr(close + 1));
    return true;
}

class Reader {
public:
    explicit Reader(const std::string& filePath) : path(filePath) {}

    std::vector<IbisModel> Read(std::istream& in) {
        std::string raw;
        while (std::getline(in, raw)) {
            ++number;
            if (raw.find('\0') != std::string::npos) {
                Fail(number, "a NUL byte: it is not a text file");
            }
            // find gives npos when the line has no comment character, and substr then keeps the
            // whole line.
            const std::string uncommented = raw.substr(0, raw.find(commentChar));
            const std::string line = Trim(uncommented);
            if (line.empty()) continue;
            // A keyword starts in the first column: a bracket further in is
            // free text, as in the notes.
            Keyword keyword;
            // The untrimmed line is checked, so a '[' after leading blanks is not taken as a
            // keyword.
            if (ParseKeyword(uncommented, keyword)) {
                OnKeyword(keyword);
            } else if (inAlgorithmicModel) {
                OnAlgorithmicLine(line);
            } else {
                OnModelLine(line);
            }
        }
        // A file that ends inside an [Algorithmic Model] is refused at the line where the block
        // began.
        if (inAlgorithmicModel) Fail(algorithmicLine, UnendedAlgorithmicModel());
        if (!versionSeen) throw KitError(path + " is not an IBIS file: it has no [IBIS Ver]");
        return models;
    }

private:
    [[noreturn]] void Fail(int line, const std::string& what) const {
        throw KitError(path + ":" + std::to_string(line) + ": " + what);
    }

    std::string UnendedAlgorithmicModel() const {
        return "the [Algorithmic Model] of " + models.back().name +
               " has no [End Algorithmic Model]";
    }

    void OnKeyword(const Keyword& keyword) {
        // Any keyword other than its end inside an algorithmic block means the block was left
        // open; the error points at the block's start.
        if (inAlgorithmicModel && keyword.name != "end algorithmic model") {
            Fail(algorithmicLine, UnendedAlgorithmicModel());
        }
        if (keyword.name == "ibis ver") {
            versionSeen = true;
        } else if (keyword.name == "comment char") {
            // "[Comment Char] #_char": the character before "_char".
            if (!keyword.argument.empty()) commentChar = keyword.argument[0];
        } else if (keyword.name == "model") {
            const std::vector<std::string> fields = Fields(keyword.argument);
            if (fields.empty()) Fail(number, "[Model] without a name");
            // Model names are matched in any case: two that differ only in
            // case name one model.
            const auto [at, added] = modelIndex.emplace(Lower(fields[0]), models.size());
            // emplace adds nothing when the lower-cased name is already there, and at then points
            // to the earlier model.
            if (!added) {
                const IbisModel& earlier = models[at->second];
                Fail(number, "a second [Model] " + fields[0] + " (line " +
                                 std::to_string(earlier.line) + " has [Model] " + earlier.name +
                                 ")");
            }
            models.push_back(IbisModel{fields[0], "", number, false, {}});
        } else if (keyword.name == "algorithmic model") {
            if (models.empty()) Fail(number, "[Algorithmic Model] outside a [Model]");
            if (models.back().algorithmic) {
                Fail(number, "a second [Algorithmic Model] in " + models.back().name);
            }
            models.back().algorithmic = true;
            inAlgorithmicModel = true;
            algorithmicLine = number;
        } else if (keyword.name == "end algorithmic model") {
            if (!inAlgorithmicModel) Fail(number, "[End Algorithmic Model] without its start");
            inAlgorithmicModel = false;
        }
    }

    void OnModelLine(const std::string& line) {
        const std::vector<std::string> fields = Fields(line);
        // A Model_type line before any [Model] is passed over.
        if (!models.empty() && fields.size() >= 2 && Lower(fields[0]) == "model_type") {
            models.back().modelType = fields[1];
        }
    }

    void OnAlgorithmicLine(const std::string& line) {
        const std::vector<std::string> fields = Fields(line);
        // Only a first field of "executable", in any case, counts.
        if (fields.empty() || Lower(fields[0]) != "executable")
            return;  // repeaters' Executable_Rx and _Tx
        // Platform, library and parameter file take one field each, so a file name with blanks is
        // refused.
        if (fields.size() != 4) {
            Fail(number,
                 "an Executable line needs a platform, a library file and a parameter file");
        }
        models.back().executables.push_back(
            ExecutableLine{fields[1], fields[2], fields[3], number});
    }

    const std::string path;
    std::vector<IbisModel> models;
    std::map<std::string, std::size_t> modelIndex;  // lower-case name to model
    char commentChar = '|';
    int number = 0;
    bool versionSeen = false;
    bool inAlgorithmicModel = false;
    int algorithmicLine = 0;
};

}  // namespace

ExecutablePlatform ExecutablePlatform::Current() {
#if defined(_WIN32)
    // bits is the pointer width of this build, e.g. 64 on a 64-bit build.
    return {"Windows", static_cast<int>(sizeof(void*) * 8)};
#else
    return {"Linux", static_cast<int>(sizeof(void*) * 8)};
#endif
}

std::string ExecutablePlatform::Describe() const {
    return system + " " + std::to_string(bits) + "-bit";
}

// Compares the parts before the first underscore and after the last: "Linux_gcc_64" matches a
// Linux 64-bit build whatever the compiler part says. The system is compared in any case, the bits
// exactly, and a field with fewer than two underscores never matches.
bool ExecutablePlatform::Matches(const std::string& platformCompilerBits) const {
    const auto first = platformCompilerBits.find('_');
    const auto last = platformCompilerBits.rfind('_');
    if (first == std::string::npos || first == last) return false;
    return Lower(platformCompilerBits.substr(0, first)) == Lower(system) &&
           platformCompilerBits.substr(last + 1) == std::to_string(bits);
}

IbisFile IbisFile::Read(const std::string& path) {
    std::ifstream in = OpenKitFile(path, maxFileBytes);
    IbisFile file;
    file.filePath = path;
    file.modelList = Reader(path).Read(in);
    return file;
}

IbisFile IbisFile::Parse(const std::string& text, const std::string& path) {
    std::istringstream in(text);
    IbisFile file;
    file.filePath = path;
    file.modelList = Reader(path).Read(in);
    return file;
}

const IbisModel& IbisFile::Model(const std::string& name) const {
    for (const IbisModel& model : modelList) {
        // Compared lower-cased, as modelIndex does, so Reader has already refused two names that
        // could both match here.
        if (Lower(model.name) == Lower(name)) return model;
    }
    std::string names;
    // Lists every model name for the message, or says there are none.
    for (const IbisModel& model : modelList) names += (names.empty() ? "" : ", ") + model.name;
    throw KitError(filePath + " has no [Model] " + name +
                   (names.empty() ? "; it has no models" : "; its models are " + names));
}

}  // namespace QuorvelZenthHost
