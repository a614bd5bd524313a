/*
 * Reads an .ami parameter file into declarations and builds, from a set of parameter settings, the
 * parameter string handed to a model. Parse takes the tree AmiTree produces and sends
 * Reserved_Parameters and Model_Specific through DeclarationReader. The reader refuses repeated or
 * dotted names, unknown Usage, Type or format words, and values or Defaults that the Type and
 * format do not allow, reporting path:line through KitError. Parse then reads Init_Returns_Impulse
 * and GetWave_Exists as booleans. ParameterString first checks every setting with the same Refusal
 * the reader used, then writes each passed parameter and folds dotted names back into nested
 * groups.
 */
#include "AmiFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "AmiTree.h"
#include "DecimalNumber.h"
#include "KitError.h"
#include "ParamClassify.h"
#include "ParamTree.h"

namespace QuorvelZenthHost {

namespace {

// The reserved words; Standard matches them in any case and hands back the spelling given here.
const char* const usages[] = {"In", "Out", "InOut", "Info"};
const char* const types[] = {"Integer", "Float", "UI", "Tap", "Boolean", "String"};
const char* const formats[] = {"Value", "Range", "List", "Corner", "Increment", "Steps"};
const char* const booleans[] = {"True", "False"};

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool SameWord(const std::string& a, const std::string& b) { return Lower(a) == Lower(b); }

// The standard spelling of a reserved word written in any case; empty when
// it is none of them.
template <std::size_t count>
std::string Standard(const std::string& word, const char* const (&words)[count]) {
    // For example, "true" against booleans gives "True", and "maybe" gives "".
    for (const char* standard : words) {
        if (SameWord(word, standard)) return standard;
    }
    return "";
}

template <std::size_t count>
std::string Listed(const char* const (&words)[count]) {
    std::string list;
    for (const char* word : words) list += (list.empty() ? "" : ", ") + std::string(word);
    return list;
}

std::string Joined(const std::vector<std::string>& values) {
    std::string list;
    for (const std::string& value : values) list += (list.empty() ? "" : ", ") + value;
    return list;
}

// A number as the models read one, within a double's range.
bool IsNumber(const std::string& text) {
    double ignored = 0;
    return QuorvelZenthSignal::ReadDecimal(text, ignored);
}

// The value of a text IsNumber accepted.
double Number(const std::string& text) {
    double value = 0;
    QuorvelZenthSignal::ReadDecimal(text, value);
    return value;
}

// Whether `value` lies on the grid first, first + step, ... (a step of a
// Float parameter rarely divides the span exactly in binary).
bool OnGrid(double value, double first, double step) {
    // k counts steps from first; a small relative tolerance lets binary rounding pass, so 0.3 on
    // the grid 0, 0.1 gives k = 2.9999999999999996 and is accepted.
    const double k = (value - first) / step;
    return std::fabs(k - std::round(k)) <= 1e-9 * std::max(1.0, std::fabs(k));
}

bool IsNumeric(const AmiDeclaration& declared) {
    return declared.type == "Integer" || declared.type == "Float" || declared.type == "UI" ||
           declared.type == "Tap";
}

// Why the declaration's Type does not allow the value; empty when it does.
std::string TypeRefusal(const AmiDeclaration& declared, const std::string& value) {
    // Checked before the general number test, so a non-integer text in an Integer declaration is
    // reported as "not an integer".
    if (declared.type == "Integer" && ClassifyParamValue(value.c_str()) != ValueInteger) {
        return "not an integer";
    }
    if (IsNumeric(declared) && !IsNumber(value)) return "not a number";
    if (declared.type == "Boolean" && Standard(value, booleans).empty()) {
        return "neither True nor False";
    }
    // Quoted writes String values between double quotes, so a quote inside the value would end the
    // text early.
    if (declared.type == "String" && value.find('"') != std::string::npos) {
        return "a text must not hold a double quote";
    }
    return "";
}

// Whether two values of a declaration are the same value of its Type.
bool SameValue(const AmiDeclaration& declared, const std::string& a, const std::string& b) {
    // Numbers are compared by value, so "1e3" equals "1000"; Boolean words match in any case, and
    // every other text must match exactly.
    if (IsNumber(a) && IsNumber(b)) return Number(a) == Number(b);
    return declared.type == "Boolean" ? SameWord(a, b) : a == b;
}

// The formats whose values span a minimum to a maximum: (Range typ min max),
// (Increment typ min max delta), (Steps typ min max steps).
bool IsSpan(const AmiDeclaration& declared) {
    return declared.format == "Range" || declared.format == "Increment" ||
           declared.format == "Steps";
}

// The step between the values a span allows; 0 for a Range, which allows
// every value from its minimum to its maximum.
double SpanStep(const AmiDeclaration& declared) {
    // values[1] and values[2] are the minimum and maximum; Check has already confirmed the four
    // values Increment and Steps need. For Steps, 0 to 1 in 4 steps gives a step of 0.25.
    const double low = Number(declared.values[1]), high = Number(declared.values[2]);
    if (declared.format == "Increment") return Number(declared.values[3]);
    if (declared.format == "Steps") return (high - low) / Number(declared.values[3]);
    return 0;
}

// Why the declaration does not allow the value: its Type, the values its
// format allows (a Value, the span of a Range, the grid of an Increment or
// of Steps, the entries of a List or of a Corner). Empty when it does. Only
// for a declaration whose values have the count its format needs.
std::string Refusal(const AmiDeclaration& declared, const std::string& value,
                    const std::string& path) {
    const std::string type = TypeRefusal(declared, value);
    if (!type.empty()) return type + " (Type " + declared.type + " in " + path + ")";
    // The negated test refuses any value for which both comparisons fail, as well as those outside
    // the bounds.
    if (IsSpan(declared) && IsNumber(value)) {
        const double number = Number(value);
        const double low = Number(declared.values[1]);
        if (!(number >= low && number <= Number(declared.values[2]))) {
            return "outside the range " + declared.values[1] + " to " + declared.values[2] +
                   " that " + path + " declares";
        }
        const double step = SpanStep(declared);
        // A Range's step is 0, so it skips the grid test. For Increment 4 0 10 2, the value 3
        // gives k = 1.5 and is refused.
        if (step > 0 && !OnGrid(number, low, step)) {
            char shown[32];
            std::snprintf(shown, sizeof shown, "%.15g", step);
            return "not one of the values from " + declared.values[1] + " in steps of " + shown +
                   " that " + path + " declares";
        }
        return "";
    }
    // A Value allows only its single value, compared through SameValue.
    if (declared.format == "Value") {
        if (SameValue(declared, declared.values[0], value)) return "";
        return "not the value " + declared.values[0] + " that " + path + " fixes";
    }
    // Any entry is allowed, so a Corner accepts its typical, slow or fast value the way a List
    // accepts any of its entries.
    if (declared.format == "List" || declared.format == "Corner") {
        for (const std::string& entry : declared.values) {
            if (SameValue(declared, entry, value)) return "";
        }
        return "not one of " + Joined(declared.values) + " that " + path + " declares";
    }
    return "";
}

// True and False as the models' reader takes them.
std::string Spelled(const AmiDeclaration& declared, const std::string& value) {
    // Standard spelling applies to Boolean values only; any other value is returned as written.
    if (declared.type == "Boolean") {
        const std::string standard = Standard(value, booleans);
        if (!standard.empty()) return standard;
    }
    return value;
}

std::string Quoted(const AmiDeclaration& declared, const std::string& value) {
    return declared.type == "String" ? "\"" + value + "\"" : value;
}

class DeclarationReader {
public:
    // The file path opens every error message that Fail builds.
    explicit DeclarationReader(const std::string& filePath) : path(filePath) {}

    // The declarations below a branch: a branch with a Usage leaf is one,
    // any other branch a group of them.
    void Collect(const AmiNode& branch, const std::string& prefix,
                 std::vector<AmiDeclaration>& declarations) const {
        // Any branch with a Usage leaf counts as a declaration, and its sub-branches are not
        // collected. Every other branch adds its name and a dot to the prefix, so a group Eq
        // holding Taps gives "Eq.Taps". Leaves directly under a group are skipped.
        RefuseRepeats(branch);
        for (const AmiNode& child : branch.children) {
            if (!child.IsBranch()) continue;
            // Models look parameters up by dotted path: a dot inside a name
            // would read as a group that is not there.
            if (child.name.find('.') != std::string::npos) {
                Fail(child.line, "the name " + child.name +
                                     " holds a dot; a parameter or group name cannot");
            }
            const std::string name = prefix + child.name;
            if (HasLeaf(child, "usage")) {
                declarations.push_back(Declaration(child, name));
            } else {
                Collect(child, name + ".", declarations);
            }
        }
    }

    [[noreturn]] void Fail(int line, const std::string& what) const {
        // Messages read "path:line: what"; the throw makes every failed check end the read.
        throw KitError(path + ":" + std::to_string(line) + ": " + what);
    }

    // Two groups of one name (in any case) in a branch: a reader would
    // take one of them and drop the other.
    void RefuseRepeats(const AmiNode& branch) const {
        std::map<std::string, const AmiNode*> seen;
        for (const AmiNode& second : branch.children) {
            // Keys are lowercased, so "Gain" and "gain" collide. Leaves count as well as branches,
            // so two Usage leaves in a single declaration are refused too.
            const auto [at, added] = seen.emplace(Lower(second.name), &second);
            if (added) continue;
            const AmiNode& first = *at->second;
            Fail(second.line, "a second " + second.name + " in " + branch.name + " (line " +
                                  std::to_string(first.line) + " has " + first.name + ")");
        }
    }

private:
    static bool HasLeaf(const AmiNode& branch, const char* name) {
        for (const AmiNode& child : branch.children) {
            // The child's name is lowercased before comparing, so callers must pass the keyword in
            // lower case.
            if (!child.IsBranch() && Lower(child.name) == name) return true;
        }
        return false;
    }

    AmiDeclaration Declaration(const AmiNode& branch, const std::string& name) const {
        AmiDeclaration declared;
        declared.name = name;
        declared.line = branch.line;
        // With repeats refused, each keyword leaf appears at most once; two different format words
        // are caught further down.
        RefuseRepeats(branch);
        for (const AmiNode& leaf : branch.children) {
            if (leaf.IsBranch()) continue;
            const std::string keyword = Lower(leaf.name);
            const std::string first = leaf.values.empty() ? "" : leaf.values[0];
            // Nonempty only when the leaf is one of the six format words, in any case; unknown
            // leaves fall through every branch and are ignored.
            const std::string format = Standard(leaf.name, formats);
            if (keyword == "usage") {
                declared.usage = Standard(first, usages);
                if (declared.usage.empty()) {
                    Fail(leaf.line, "the Usage of " + name + " is '" + first + "', not one of " +
                                        Listed(usages));
                }
            } else if (keyword == "type") {
                declared.type = Standard(first, types);
                if (declared.type.empty()) {
                    Fail(leaf.line, "the Type of " + name + " is '" + first + "', not one of " +
                                        Listed(types));
                }
            } else if (keyword == "default") {
                declared.defaultValue = first;
                // A Default leaf with no value is refused, so an empty defaultValue always means
                // no Default was given.
                if (first.empty()) Fail(leaf.line, "the Default of " + name + " has no value");
            } else if (keyword == "description") {
                declared.description = first;
            } else if (!format.empty()) {
                if (!declared.format.empty()) {
                    Fail(leaf.line, name + " has both " + declared.format + " and " + format);
                }
                declared.format = format;
                // Values are kept as written here; their Boolean spelling is set after Check.
                declared.values = leaf.values;
            }
        }
        // Every declaration leaves with a Type, a format and at least one value, which Chosen and
        // Refusal depend on.
        if (declared.type.empty()) Fail(branch.line, "the parameter " + name + " has no Type");
        if (declared.format.empty() || declared.values.empty()) {
            Fail(branch.line, "the parameter " + name + " has no Value, Range or List");
        }
        // Only once the checks pass are Boolean values and the Default rewritten as True or False,
        // so the stored declaration passes the model the spelling its reader takes.
        Check(declared);
        for (std::string& value : declared.values) value = Spelled(declared, value);
        declared.defaultValue = Spelled(declared, declared.defaultValue);
        return declared;
    }

    // The format's values and the Default as the Type and the format allow
    // them: a simulator would otherwise pass a value the model cannot take.
    void Check(const AmiDeclaration& declared) const {
        const std::string& name = declared.name;
        const std::string& format = declared.format;
        // Refusal indexes values[1] to values[3] assuming these counts; a List takes any count,
        // but Declaration has already refused an empty one.
        const std::size_t needed = NeededValues(format);
        if (needed != 0 && declared.values.size() != needed) {
            Fail(declared.line, "the " + format + " of " + name + " needs " + WhatItNeeds(format) +
                                    ", not " + std::to_string(declared.values.size()) +
                                    " values");
        }
        // Span bounds are compared as numbers, so a Range over Boolean or String is refused.
        if (IsSpan(declared) && !IsNumeric(declared)) {
            Fail(declared.line,
                 "the " + format + " of " + name + " needs a number Type, not " + declared.type);
        }
        for (const std::string& value : declared.values) {
            const std::string why = TypeRefusal(declared, value);
            if (!why.empty()) {
                Fail(declared.line, "the " + format + " of " + name + " holds " + value + ": " +
                                        why + " (Type " + declared.type + ")");
            }
        }
        // CheckSpan runs first so that the typical value is checked against bounds already known
        // to be ordered and a step already known to be positive.
        if (IsSpan(declared)) CheckSpan(declared);
        // The typical value has to lie inside its own span and on its grid: Increment 3 0 10 2 is
        // refused because 3 is off the grid.
        if (IsSpan(declared) || format == "Corner") {
            const std::string why = Refusal(declared, declared.values[0], path);
            if (!why.empty()) {
                Fail(declared.line,
                     "the typical value " + declared.values[0] + " of " + name + ": " + why);
            }
        }
        // The Default must pass the same test a simulator's setting would, with the format's
        // typical value as its reference.
        if (!declared.defaultValue.empty()) {
            const std::string why = Refusal(declared, declared.defaultValue, path);
            if (!why.empty()) {
                Fail(declared.line,
                     "the Default " + declared.defaultValue + " of " + name + ": " + why);
            }
        }
    }

    // How many values a format takes; 0 for a List, which takes any number.
    static std::size_t NeededValues(const std::string& format) {
        if (format == "Value") return 1;
        if (format == "Range" || format == "Corner") return 3;
        if (format == "Increment" || format == "Steps") return 4;
        return 0;
    }

    static std::string WhatItNeeds(const std::string& format) {
        if (format == "Value") return "one value";
        if (format == "Corner") return "a typical, a slow and a fast value";
        if (format == "Range") return "a typical value, a minimum and a maximum";
        if (format == "Increment") return "a typical value, a minimum, a maximum and a step";
        return "a typical value, a minimum, a maximum and a number of steps";
    }

    // The minimum, maximum and step of a Range, an Increment or Steps.
    void CheckSpan(const AmiDeclaration& declared) const {
        const std::string what = "the " + declared.format + " of " + declared.name;
        const std::vector<std::string>& values = declared.values;
        // Range 5 10 0, whose minimum is above its maximum, is refused.
        if (Number(values[1]) > Number(values[2])) {
            Fail(declared.line,
                 what + " has its minimum " + values[1] + " above its maximum " + values[2]);
        }
        // A zero step would lead Refusal to treat the Increment as a plain Range with no grid, so
        // the step must be above 0.
        if (declared.format == "Increment" && !(Number(values[3]) > 0)) {
            Fail(declared.line, what + " has the step " + values[3] + "; it must be above 0");
        }
        if (declared.format == "Steps" &&
            (ClassifyParamValue(values[3].c_str()) != ValueInteger || !(Number(values[3]) >= 1))) {
            Fail(declared.line,
                 what + " has " + values[3] + " steps; it must be a whole number of 1 or more");
        }
    }

    const std::string path;
};

// Writes the passed declarations, nesting the dotted names of groups.
void WriteGroup(std::ostream& out, const std::vector<std::pair<std::string, std::string>>& items) {
    // Only adjacent items join a group, and Collect's depth-first order keeps the members of a
    // group together. For example, A=1, Eq.Taps=3, Eq.Gain=2 are written as " (A 1) (Eq (Taps 3)
    // (Gain 2))".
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
        // Matching the dot along with the group name keeps "Eqx.Gain" out of the group "Eq".
        for (; i < items.size() && items[i].first.compare(0, dot + 1, group + ".") == 0; ++i) {
            members.emplace_back(items[i].first.substr(dot + 1), items[i].second);
        }
        out << " (" << group;
        WriteGroup(out, members);
        out << ')';
    }
}

}  // namespace

// A Value always gives its single value; otherwise the Default wins when one is given, and the
// typical value is used when not. Range 2 0 7 with Default 5 gives "5", and without a Default it
// gives "2".
std::string AmiDeclaration::Chosen() const {
    if (values.empty()) return defaultValue;
    return defaultValue.empty() || format == "Value" ? values[0] : defaultValue;
}

AmiFile AmiFile::Read(const std::string& path) {
    // Reads the whole file into memory and parses it.
    std::ifstream in = OpenKitFile(path, maxFileBytes);
    std::ostringstream text;
    text << in.rdbuf();
    return Parse(text.str(), path);
}

AmiFile AmiFile::Parse(const std::string& text, const std::string& path) {
    const AmiNode root = AmiTree::Parse(text, path);
    const DeclarationReader reader(path);
    if (!root.IsBranch())
        reader.Fail(root.line, "its outermost group is not a branch of parameters");
    // Repeats at the top level are refused as well, so a second Model_Specific in any case cannot
    // silently replace the first.
    reader.RefuseRepeats(root);

    AmiFile file;
    file.filePath = path;
    file.root = root.name;
    for (const AmiNode& branch : root.children) {
        if (!branch.IsBranch()) continue;
        // Branch names are matched in any case, and branches other than these two are ignored.
        const std::string name = Lower(branch.name);
        if (name == "reserved_parameters") reader.Collect(branch, "", file.reservedParameters);
        if (name == "model_specific") reader.Collect(branch, "", file.modelSpecific);
    }

    // The two reserved parameters that tell a simulator which flows the
    // model serves.
    auto flag = [&](const char* name) {
        // A missing flag has no declaration to point at, so its error has no line number.
        const AmiDeclaration* declared = file.Reserved(name);
        if (declared == nullptr) {
            throw KitError(path + ": Reserved_Parameters declares no " + name);
        }
        // Chosen gives the Default or the typical value, and it must be a boolean word in some
        // case.
        const std::string value = Standard(declared->Chosen(), booleans);
        if (value.empty()) {
            reader.Fail(declared->line, std::string(name) + " must be True or False");
        }
        return value == "True";
    };
    file.returnsImpulse = flag("Init_Returns_Impulse");
    file.hasGetWave = flag("GetWave_Exists");
    return file;
}

// Reserved names are matched in any case, while Model_Specific lookups in ParameterString require
// the exact name.
const AmiDeclaration* AmiFile::Reserved(const std::string& name) const {
    for (const AmiDeclaration& declared : reservedParameters) {
        if (SameWord(declared.name, name)) return &declared;
    }
    return nullptr;
}

// Every setting is checked before any output is built, so an error leaves nothing half written. A
// setting must name a declared Model_Specific parameter by its full dotted name, and the error
// lists the names that would be accepted.
std::string AmiFile::ParameterString(const ParameterSettings& settings) const {
    for (const auto& [name, value] : settings) {
        const AmiDeclaration* parameter = nullptr;
        for (const AmiDeclaration& declared : modelSpecific) {
            if (declared.name == name) parameter = &declared;
        }
        if (parameter == nullptr) {
            std::string names;
            for (const AmiDeclaration& declared : modelSpecific) {
                if (declared.Passed()) names += (names.empty() ? "" : ", ") + declared.name;
            }
            throw KitError(filePath + " declares no parameter " + name +
                           (names.empty() ? "; the model takes none" : "; it declares " + names));
        }
        const std::string setting = name + " " + value + ": ";
        if (!parameter->Passed()) {
            throw KitError(setting + "the model is not given it (Usage " + parameter->usage + ")");
        }
        // A Value format fixes the parameter, so even a setting equal to that value is refused.
        if (parameter->format == "Value") {
            throw KitError(setting + "it is fixed at " + parameter->values[0] + " by " + filePath);
        }
        const std::string why = Refusal(*parameter, value, filePath);
        if (!why.empty()) throw KitError(setting + why);
    }

    std::vector<std::pair<std::string, std::string>> items;
    for (const AmiDeclaration& parameter : modelSpecific) {
        if (!parameter.Passed()) continue;
        std::string value = parameter.Chosen();
        // A setting replaces the parameter's chosen value and takes the standard Boolean spelling.
        for (const auto& [name, setting] : settings) {
            if (name == parameter.name) value = Spelled(parameter, setting);
        }
        // Declaration order is kept, and String values are quoted as the file declares them.
        items.emplace_back(parameter.name, Quoted(parameter, value));
    }
    std::ostringstream out;
    // With root "zenth" and one parameter Gain set to 3, the result is "(zenth (Gain 3))".
    out << '(' << root;
    WriteGroup(out, items);
    out << ')';
    return out.str();
}

}  // namespace QuorvelZenthHost
