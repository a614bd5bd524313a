#include "IbisFileWriter.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace QuorvelZenth {

namespace {

// A simulator picks the Executable line of its platform and width. The
// libraries have plain C entry points and carry their C++ runtime, so the
// Windows ones serve wherever a Visual Studio build is expected.
struct Platform {
    const char* executable;  // Platform_Compiler_Bits
    int bits;
    const char* extension;
};
const Platform platforms[] = {
    {"Windows_VisualStudio_32", 32, ".dll"},
    {"Windows_VisualStudio_64", 64, ".dll"},
    {"Linux_gcc_32", 32, ".so"},
    {"Linux_gcc_64", 64, ".so"},
};

// The deliverables' naming: the 64-bit library carries "_x64".
std::string LibraryFile(const std::string& model, const Platform& platform) {
    return model + (platform.bits == 64 ? "_x64" : "") + platform.extension;
}

// Nominal analog data: a 1.0 V supply, a transmitter driving through a
// linear 50 ohm output, a receiver with its 50 ohm termination to ground and
// diode clamps that conduct 0.6 V beyond either rail with 5 ohm.
constexpr int terminationOhms = 50;
constexpr int clampKneeMillivolts = 600;
constexpr int clampOhms = 5;

// The columns of every table: the nominal device (typ), and the weak, slow
// (min) and strong, fast (max) corners: supply 5 % lower or higher,
// resistances 10 % higher or lower, the transmitter's 20 % to 80 % edge
// into 50 ohm 24 ps or 16 ps instead of 20 ps; C_comp's smallest and
// largest value, 10 % below and above.
struct Corner {
    int supplyMillivolts;
    double resistanceScale;
    double capacitanceScale;
    double edgePicoseconds;
};
constexpr Corner corners[] = {{1000, 1.0, 1.0, 20}, {950, 1.1, 0.9, 24}, {1050, 0.9, 1.1, 16}};

// "12.345mA" from microamperes, exactly.
std::string Milliamperes(long long microamperes) {
    const long long magnitude = std::llabs(microamperes);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%03lldmA", microamperes < 0 ? "-" : "",
                  magnitude / 1000, magnitude % 1000);
    return text;
}

std::string Volts(int millivolts) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%d.%02dV", millivolts < 0 ? "-" : "",
                  std::abs(millivolts) / 1000, std::abs(millivolts) % 1000 / 10);
    return text;
}

// A row of the three corners' values, in columns.
void WriteRow(std::ostream& out, const std::string& label, const std::string& typ,
              const std::string& min, const std::string& max) {
    char line[128];
    std::snprintf(line, sizeof line, "%-15s %-13s %-13s %s\n", label.c_str(), typ.c_str(),
                  min.c_str(), max.c_str());
    out << line;
}

// A V-I table from `from` to `to` millivolts in steps of 100 mV, in every
// corner.
void WriteTable(std::ostream& out, const char* keyword, int from, int to,
                const std::function<double(int, const Corner&)>& amperes) {
    out << keyword << "\n";
    out << "| voltage       I(typ)        I(min)        I(max)\n";
    for (int millivolts = from; millivolts <= to; millivolts += 100) {
        std::string current[3];
        for (int c = 0; c < 3; ++c) {
            current[c] = Milliamperes(std::llround(1e6 * amperes(millivolts, corners[c])));
        }
        WriteRow(out, Volts(millivolts), current[0], current[1], current[2]);
    }
}

// Amperes through `ohms` (scaled to the corner) at `millivolts`.
double Through(int millivolts, double ohms, const Corner& corner) {
    return millivolts / 1000.0 / (ohms * corner.resistanceScale);
}

// A clamp diode: conducts beyond the knee, in the direction of the voltage.
double Diode(int millivolts, const Corner& corner) {
    if (millivolts < -clampKneeMillivolts)
        return Through(millivolts + clampKneeMillivolts, clampOhms, corner);
    return 0;
}

void WriteCapacitance(std::ostream& out, double picofarads) {
    std::string value[3];
    for (int c = 0; c < 3; ++c) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2fpF", picofarads * corners[c].capacitanceScale);
        value[c] = text;
    }
    out << "|               typ           min           max\n";
    WriteRow(out, "C_comp", value[0], value[1], value[2]);
    WriteRow(out, "[Voltage Range]", Volts(corners[0].supplyMillivolts),
             Volts(corners[1].supplyMillivolts), Volts(corners[2].supplyMillivolts));
}

void WriteTransmitterBuffer(std::ostream& out) {
    out << "Model_type      Output\n";
    WriteCapacitance(out, 0.5);
    // Pulldown against ground, pullup against the supply (its voltages are
    // supply minus pin): both a plain resistor.
    const int supply = corners[0].supplyMillivolts;
    WriteTable(out, "[Pulldown]", -supply, 2 * supply,
               [](int mv, const Corner& corner) { return Through(mv, terminationOhms, corner); });
    WriteTable(out, "[Pullup]", -supply, 2 * supply,
               [](int mv, const Corner& corner) { return -Through(mv, terminationOhms, corner); });
    // 20 % to 80 % of what the 50 ohm output gives into 50 ohm.
    out << "[Ramp]\n";
    out << "| variable      typ           min           max\n";
    std::string edge[3];
    for (int c = 0; c < 3; ++c) {
        const Corner& corner = corners[c];
        const double swing = corner.supplyMillivolts / 1000.0 * terminationOhms /
                             (terminationOhms * (1 + corner.resistanceScale));
        char text[32];
        std::snprintf(text, sizeof text, "%.3f/%.1fp", 0.6 * swing, corner.edgePicoseconds);
        edge[c] = text;
    }
    WriteRow(out, "dV/dt_r", edge[0], edge[1], edge[2]);
    WriteRow(out, "dV/dt_f", edge[0], edge[1], edge[2]);
    out << "R_load = 50.0\n";
}

void WriteReceiverBuffer(std::ostream& out) {
    out << "Model_type      Input\n";
    out << "Vinl = 0.450V\n";
    out << "Vinh = 0.550V\n";
    WriteCapacitance(out, 0.3);
    const int supply = corners[0].supplyMillivolts;
    WriteTable(out, "[GND Clamp]", -supply, supply, [](int mv, const Corner& corner) {
        return Through(mv, terminationOhms, corner) + Diode(mv, corner);
    });
    // Voltages are supply minus pin: the diode conducts into the pin's
    // supply when the pin rises above it.
    WriteTable(out, "[POWER Clamp]", -supply, supply,
               [](int mv, const Corner& corner) { return -Diode(mv, corner); });
}

void WriteAlgorithmicModel(std::ostream& out, const KitModel& model) {
    out << "[Algorithmic Model]\n";
    out << "| platform_compiler_bits   file_name                      parameter_file\n";
    for (const Platform& platform : platforms) {
        bool exists = false;
        for (int width : model.widths) exists = exists || width == platform.bits;
        if (!exists) continue;
        char line[160];
        std::snprintf(line, sizeof line, "Executable %-24s %-30s %s\n", platform.executable,
                      LibraryFile(model.name, platform).c_str(), (model.name + ".ami").c_str());
        out << line;
    }
    out << "[End Algorithmic Model]\n";
}

const char* SelectorName(KitSide side) {
    return side == KitSide::Transmitter ? "Zenth_Tx" : "Zenth_Rx";
}

void WriteSelector(std::ostream& out, const std::vector<KitModel>& models, KitSide side) {
    out << "[Model Selector] " << SelectorName(side) << "\n";
    for (const KitModel& model : models) {
        if (model.side != side) continue;
        char line[160];
        std::snprintf(line, sizeof line, "%-24s %s\n", model.name.c_str(),
                      model.getWaveExists ? "full model" : "pass-through");
        out << line;
    }
}

}  // namespace

std::string IbisFileText(const std::vector<KitModel>& models, const std::string& version) {
    std::ostringstream out;
    out << "|" << std::string(78, '*') << "\n";
    out << "| Quorvel Zenth IBIS-AMI models for the two ends of a PCI Express link.\n";
    out << "| Made by tools/generators/make_kit_files: regenerate, do not edit.\n";
    out << "|" << std::string(78, '*') << "\n";
    out << "[IBIS Ver]       7.1\n";
    out << "[File Name]      " << kitIbisFileName << "\n";
    out << "[File Rev]       " << version << "\n";
    out << "[Source]         Quorvel Zenth model kit " << version << ".\n";
    // Free text holds no square brackets: some readers take a bracket
    // anywhere on a line for the start of a keyword.
    out << "[Notes]          The transmitter pins TX_P and TX_N and the receiver pins RX_P\n"
           "                 and RX_N are differential pairs. Each side offers its full\n"
           "                 model and a pass-through model through a model selector;\n"
           "                 the full model is the default. The algorithmic model of each\n"
           "                 names the library of each platform and width, and the .ami\n"
           "                 parameter file, both in the folder of this file.\n"
           "                 The analog data are nominal values, not measurements: a\n"
           "                 1.0 V supply, a linear 50 ohm transmitter output, a receiver\n"
           "                 input with its 50 ohm termination to ground in its GND clamp\n"
           "                 table and diode clamps. The package is left to the channel\n"
           "                 model.\n";
    out << "[Disclaimer]     The models describe the behaviour of the link's equalisation\n"
           "                 and output stages; they are not a description of silicon.\n";
    out << "[Copyright]      Quorvel.\n";
    out << "|\n";
    out << "[Component]      Zenth_Link\n";
    out << "[Manufacturer]   Quorvel\n";
    out << "[Package]\n";
    // No package in any corner: the channel model holds it.
    out << "| variable       typ       min       max\n";
    out << "R_pkg            0.0       0.0       0.0\n";
    out << "L_pkg            0.0nH     0.0nH     0.0nH\n";
    out << "C_pkg            0.0pF     0.0pF     0.0pF\n";
    out << "[Pin]  signal_name  model_name\n";
    out << "TX_P   TX_P         " << SelectorName(KitSide::Transmitter) << "\n";
    out << "TX_N   TX_N         " << SelectorName(KitSide::Transmitter) << "\n";
    out << "RX_P   RX_P         " << SelectorName(KitSide::Receiver) << "\n";
    out << "RX_N   RX_N         " << SelectorName(KitSide::Receiver) << "\n";
    out << "VDD    VDD          POWER\n";
    out << "GND    GND          GND\n";
    out << "[Diff Pin]  inv_pin  vdiff  tdelay_typ  tdelay_min  tdelay_max\n";
    out << "TX_P        TX_N     NA     0ns         NA          NA\n";
    out << "RX_P        RX_N     0.05V  0ns         NA          NA\n";
    out << "|\n";
    WriteSelector(out, models, KitSide::Transmitter);
    out << "|\n";
    WriteSelector(out, models, KitSide::Receiver);
    for (const KitModel& model : models) {
        out << "|\n";
        out << "[Model]          " << model.name << "\n";
        if (model.side == KitSide::Transmitter) {
            WriteTransmitterBuffer(out);
        } else {
            WriteReceiverBuffer(out);
        }
        WriteAlgorithmicModel(out, model);
    }
    out << "|\n";
    out << "[End]\n";
    return out.str();
}

}  // namespace QuorvelZenth
