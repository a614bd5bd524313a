#include "AmiFile.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "KitError.h"
#include "ParamClassify.h"
#include "ParamTree.h"

namespace QuorvelZenthHost {

namespace {

const char* const formats[] = {"Value", "Range", "List", "Corner", "Increment", "Steps"};

std::string ParseFailure(int32_t status) {
    switch (status) {
        case ParseUnbalanced:
            return "its parentheses do not balance";
        case ParseNoOpening:
            return "it does not begin with an opening parenthesis";
        case ParseNoInputOrParent:
            return "its outermost group is not a branch of parameters";
        case ParseNoMemory:
            return "out of memory";
        case ParseNotUnderRoot:
            return "it holds more than one outermost group";
        case ParseStrayClosing:
            return "a closing parenthesis has no group to close";
        case ParseEndBeforeStart:
            return "a group has a name but no value";
        case ParseWhitespaceRun:
            return "a run of blanks is longer than 120 characters";
        default:
            return "it is not a parameter tree (status " + std::to_string(status) + ")";
    }
}

struct TreeHolder {
    ParamTree* tree = nullptr;
    ~TreeHolder() { FreeParamTree(&tree); }
};

std::vector<const ParamNode*> Children(const ParamNode* branch, EntryKind kind) {
    std::vector<const ParamNode*> nodes;
    for (int32_t i = 0; i < branch->count; ++i) {
        const ParamEntry& entry = ParamChildren(branch)[i];
        if (entry.kind == kind && entry.node != nullptr) nodes.push_back(entry.node);
    }
    return nodes;
}

std::vector<std::string> Values(const ParamNode* leaf) {
    std::vector<std::string> values;
    for (int32_t i = 0; i < leaf->count; ++i) values.emplace_back(ParamValues(leaf)[i].text);
    return values;
}

bool IsFormat(const std::string& name) {
    for (const char* format : formats) {
        if (name == format) return true;
    }
    return false;
}

class DeclarationReader {
public:
    explicit DeclarationReader(const std::string& filePath) : path(filePath) {}

    // The declarations below a branch: a branch with a Usage leaf is one,
    // any other branch a group of them.
    void Collect(const ParamNode* branch, const std::string& prefix,
                 std::vector<AmiDeclaration>& declarations) const {
        for (const ParamNode* child : Children(branch, EntryBranch)) {
            const std::string name = prefix + child->name;
            if (HasLeaf(child, "Usage")) {
                declarations.push_back(Declaration(child, name));
            } else {
                Collect(child, name + ".", declarations);
            }
        }
    }

private:
    static bool HasLeaf(const ParamNode* branch, const char* name) {
        for (const ParamNode* leaf : Children(branch, EntryLeaf)) {
            if (std::string(leaf->name) == name) return true;
        }
        return false;
    }

    AmiDeclaration Declaration(const ParamNode* branch, const std::string& name) const {
        AmiDeclaration declared;
        declared.name = name;
        for (const ParamNode* leaf : Children(branch, EntryLeaf)) {
            const std::string keyword = leaf->name;
            const std::vector<std::string> values = Values(leaf);
            const std::string first = values.empty() ? "" : values[0];
            if (keyword == "Usage") {
                declared.usage = first;
            } else if (keyword == "Type") {
                declared.type = first;
            } else if (keyword == "Default") {
                declared.defaultValue = first;
            } else if (keyword == "Description") {
                declared.description = first;
            } else if (IsFormat(keyword)) {
                declared.format = keyword;
                declared.values = values;
            }
        }
        if (declared.type.empty()) Fail("the parameter " + name + " has no Type");
        if (declared.format.empty() || declared.values.empty()) {
            Fail("the parameter " + name + " has no Value, Range or List");
        }
        return declared;
    }

    [[noreturn]] void Fail(const std::string& what) const { throw KitError(path + ": " + what); }

    const std::string path;
};

// strtod rather than stod: a number too large for a double is infinite,
// not an exception.
double Number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

bool IsNumber(const std::string& text) {
    const int32_t type = ClassifyParamValue(text.c_str());
    return type == ValueInteger || type == ValueReal;
}

std::string Quoted(const AmiDeclaration& declared, const std::string& value) {
    return declared.type == "String" ? "\"" + value + "\"" : value;
}

// Refuses a value the declaration does not allow, as a simulator would.
void CheckSetting(const AmiDeclaration& declared, const std::string& value,
                  const std::string& path) {
    const std::string setting = declared.name + " " + value;
    auto fail = [&](const std::string& why) { throw KitError(setting + ": " + why); };
    if (!declared.Passed()) fail("the model is not given it (Usage " + declared.usage + ")");
    if (declared.format == "Value") {
        fail("it is fixed at " + declared.values[0] + " by " + path);
    }
    const int32_t type = ClassifyParamValue(value.c_str());
    const std::string declaredType = " (Type " + declared.type + " in " + path + ")";
    if (declared.type == "Integer" && type != ValueInteger) fail("not an integer" + declaredType);
    if ((declared.type == "Float" || declared.type == "UI" || declared.type == "Tap") &&
        !IsNumber(value)) {
        fail("not a number" + declaredType);
    }
    if (declared.type == "Boolean" && type != ValueBoolean) {
        fail("neither True nor False" + declaredType);
    }
    if (declared.type == "String" && value.find('"') != std::string::npos) {
        fail("a text must not hold a double quote");
    }
    if (declared.format == "Range" && declared.values.size() == 3 && IsNumber(value)) {
        const double number = Number(value);
        if (number < Number(declared.values[1]) || number > Number(declared.values[2])) {
            fail("outside the range " + declared.values[1] + " to " + declared.values[2] +
                 " that " + path + " declares");
        }
    }
    if (declared.format == "List") {
        for (const std::string& entry : declared.values) {
            const bool equal = IsNumber(entry) && IsNumber(value) ? Number(entry) == Number(value)
                                                                  : entry == value;
            if (equal) return;
        }
        std::string list;
        for (const std::string& entry : declared.values) list += (list.empty() ? "" : ", ") + entry;
        fail("not one of " + list + " that " + path + " declares");
    }
}

// Writes the passed declarations, nesting the dotted names of groups.
void WriteGroup(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& items) {
    for (std::size_t i = 0; i < items.size();) {
        const std::string& name = items[i].first;
        const auto dot = name.find('.');
        if (dot == std::string::npos) {
            out << " (" << name << ' ' << items[i].second << ')';
            ++i;
            continue;
        }
        const std::string group = name.substr(0, dot);
        std::vector<std::pair<std::string, std::string>> members;
        for (; i < items.size() && items[i].first.compare(0, dot + 1, group + ".") == 0; ++i) {
            members.emplace_back(items[i].first.substr(dot + 1), items[i].second);
        }
        out << " (" << group;
        WriteGroup(out, members);
        out << ')';
    }
}

}  // namespace

std::string AmiDeclaration::Chosen() const {
    if (!defaultValue.empty()) return defaultValue;
    return values.empty() ? "" : values[0];
}

AmiFile AmiFile::Read(const std::string& path) {
    std::ifstream in = OpenKitFile(path);
    std::ostringstream text;
    text << in.rdbuf();

    TreeHolder holder;
    const int32_t status = ParseParamTree(text.str().c_str(), &holder.tree);
    if (status != ParseOk) throw KitError(path + ": " + ParseFailure(status));
    const ParamNode* root = holder.tree->count > 0 ? holder.tree->entries[0].node : nullptr;
    if (root == nullptr) throw KitError(path + ": " + ParseFailure(ParseNoInputOrParent));

    AmiFile file;
    file.filePath = path;
    file.root = root->name;
    const DeclarationReader reader(path);
    for (const ParamNode* branch : Children(root, EntryBranch)) {
        const std::string name = branch->name;
        if (name == "Reserved_Parameters") reader.Collect(branch, "", file.reservedParameters);
        if (name == "Model_Specific") reader.Collect(branch, "", file.modelSpecific);
    }

    // The two reserved parameters that tell a simulator which flows the
    // model serves.
    auto flag = [&](const char* name) {
        for (const AmiDeclaration& declared : file.reservedParameters) {
            if (declared.name != name) continue;
            const std::string value = declared.Chosen();
            if (value != "True" && value != "False") {
                throw KitError(path + ": " + name + " must be True or False");
            }
            return value == "True";
        }
        throw KitError(path + ": Reserved_Parameters declares no " + name);
    };
    file.returnsImpulse = flag("Init_Returns_Impulse");
    file.hasGetWave = flag("GetWave_Exists");
    return file;
}

std::string AmiFile::ParameterString(const ParameterSettings& settings) const {
    for (const auto& [name, value] : settings) {
        bool declared = false;
        for (const AmiDeclaration& parameter : modelSpecific) {
            if (parameter.name != name) continue;
            CheckSetting(parameter, value, filePath);
            declared = true;
        }
        if (!declared) {
            std::string names;
            for (const AmiDeclaration& parameter : modelSpecific) {
                if (parameter.Passed()) names += (names.empty() ? "" : ", ") + parameter.name;
            }
            throw KitError(filePath + " declares no parameter " + name +
                           (names.empty() ? "; the model takes none" : "; it declares " + names));
        }
    }

    std::vector<std::pair<std::string, std::string>> items;
    for (const AmiDeclaration& parameter : modelSpecific) {
        if (!parameter.Passed()) continue;
        std::string value = parameter.Chosen();
        for (const auto& [name, setting] : settings) {
            if (name == parameter.name) value = setting;
        }
        items.emplace_back(parameter.name, Quoted(parameter, value));
    }
    std::ostringstream out;
    out << '(' << root;
    WriteGroup(out, items);
    out << ')';
    return out.str();
}

}  // namespace QuorvelZenthHost
