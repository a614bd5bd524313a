/*
 * Builds the text of a model's .ami parameter file as nested parenthesised lists: a root named
 * after the model, a description, a Reserved_Parameters block of three entries and a
 * Model_Specific block with one entry per kit parameter, in the model's order. Every entry goes
 * through WriteParameter, so all entries share one layout.
 */
#include "AmiFileWriter.h"

#include <sstream>

namespace QuorvelZenth {

namespace {

const char* const amiVersion = "7.1";

// "(Name (Usage u) (Type t) (Format values...) [(Default d)]" and the
// description on a line of its own.
void WriteParameter(std::ostream& out, const KitParameter& parameter) {
    out << "    (" << parameter.name << " (Usage " << parameter.usage << ") (Type "
        << parameter.type << ") (" << parameter.format;
    // Each value is space-separated inside the format's own parentheses, e.g. "(Value True)".
    for (const std::string& value : parameter.values) out << ' ' << value;
    out << ')';
    // An empty defaultValue leaves out the Default clause.
    if (!parameter.defaultValue.empty()) out << " (Default " << parameter.defaultValue << ')';
    out << "\n      (Description \"" << parameter.description << "\"))\n";
}

KitParameter Reserved(const char* name, const char* type, const std::string& value,
                      const std::string& description) {
    return {name, "Info", type, "Value", {value}, "", description};
}

}  // namespace

std::string AmiFileText(const KitModel& model, const std::string& version) {
    std::ostringstream out;
    out << "(" << model.name << "\n";
    out << "  (Description \"Quorvel Zenth model kit " << version << ", " << model.name << ". "
        << model.summary << ".\")\n";

    out << "  (Reserved_Parameters\n";
    // The String value carries its own quotes, so the file reads (Value "7.1").
    WriteParameter(out, Reserved("AMI_Version", "String", std::string("\"") + amiVersion + "\"",
                                 "The IBIS-AMI version whose rules this file follows"));
    // Always True; only its description follows getWaveExists.
    WriteParameter(out,
                   Reserved("Init_Returns_Impulse", "Boolean", "True",
                            model.getWaveExists
                                ? "AMI_Init returns the impulse response, shaped by the model when "
                                  "LTI_mode is 1"
                                : "AMI_Init returns the impulse response, unchanged"));
    WriteParameter(out,
                   Reserved("GetWave_Exists", "Boolean", model.getWaveExists ? "True" : "False",
                            model.getWaveExists ? "AMI_GetWave processes waveforms sample by sample"
                                                : "The library has no AMI_GetWave"));
    out << "  )\n";

    out << "  (Model_Specific\n";
    for (const KitParameter& parameter : model.parameters) WriteParameter(out, parameter);
    out << "  )\n";
    // Closes the root list opened with the model name.
    out << ")\n";
    return out.str();
}

}  // namespace QuorvelZenth
