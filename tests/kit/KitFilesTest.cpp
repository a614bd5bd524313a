// The kit's .ami files against the models' descriptions in the code: every
// parameter the library reads is declared under the model name it reads,
// with the default its model constructs with, in a form our own reader
// accepts; the parameter string a simulator builds from the file gives the
// library every parameter. QZ_KIT_DIR is the kit of this build.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AmiFile.h"
#include "IbisFile.h"
#include "ParamReader.h"
#include "PassThroughModel.h"
#include "ReceiverDescription.h"
#include "TransmitterDescription.h"

using namespace QuorvelZenthHost;
using namespace QuorvelZenth;

namespace {

const std::string kit = QZ_KIT_DIR;

std::string Text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const AmiDeclaration* Declared(const AmiFile& ami, const std::string& name) {
    for (const AmiDeclaration& declared : ami.parameters()) {
        if (declared.name == name) return &declared;
    }
    return nullptr;
}

template <typename Description>
void CheckFullModel() {
    const std::string name = Description::modelName;
    SCOPED_TRACE(name);
    const std::string path = kit + "/" + name + ".ami";
    const AmiFile ami = AmiFile::Read(path);
    EXPECT_EQ(ami.rootName(), name);
    EXPECT_TRUE(ami.initReturnsImpulse());
    EXPECT_TRUE(ami.getWaveExists());

    // Our own reader finds each default at its path in the file itself.
    const ParamReader file(Text(path).c_str());
    ASSERT_TRUE(file.ok);
    const typename Description::Model model{};
    std::size_t passed = 0;
    for (const auto& parameter : Description::parameters) {
        SCOPED_TRACE(parameter.name);
        const double expected = model.*parameter.field;
        const char* leaf = parameter.offer == KitOffer::Fixed ? ".Value" : ".Default";
        double found = -1e300;
        EXPECT_TRUE(
            file.GetDouble(found, (name + ".Model_Specific." + parameter.name + leaf).c_str()));
        EXPECT_EQ(found, expected);

        const AmiDeclaration* declared = Declared(ami, parameter.name);
        ASSERT_NE(declared, nullptr);
        EXPECT_EQ(declared->usage, "In");
        EXPECT_FALSE(declared->description.empty());
        if (parameter.levels) {
            // An integer type: a simulator must not offer fractional levels,
            // which the two flows would round differently.
            EXPECT_EQ(declared->type, "Integer");
            EXPECT_EQ(declared->format, "Range");
            ASSERT_EQ(declared->values.size(), 3u);
            EXPECT_EQ(std::stoi(declared->values[1]), parameter.levels->lowest);
            EXPECT_EQ(std::stoi(declared->values[2]), parameter.levels->highest);
        }
        ++passed;
    }
    std::size_t declaredPassed = 0;
    for (const AmiDeclaration& declared : ami.parameters()) declaredPassed += declared.Passed();
    EXPECT_EQ(declaredPassed, passed) << "the file passes nothing the library does not read";

    // The string a simulator builds reaches every parameter at the path the
    // library looks it up by, so no fallback notice arises.
    const ParamReader string(ami.ParameterString().c_str());
    for (const auto& parameter : Description::parameters) {
        double found = -1e300;
        EXPECT_TRUE(string.GetDouble(found, parameter.path)) << parameter.path;
        EXPECT_EQ(found, model.*parameter.field) << parameter.path;
    }
}

TEST(KitFiles, FullModelsDeclareEveryParameterTheLibraryReadsWithItsDefault) {
    CheckFullModel<ReceiverDescription>();
    CheckFullModel<TransmitterDescription>();
}

TEST(KitFiles, PassThroughModelsDeclareTheImpulseFlowOnlyAndNoParameter) {
    for (const char* name : {Zenth_Tx_Pass_Through::modelName, Zenth_Rx_Pass_Through::modelName}) {
        SCOPED_TRACE(name);
        const AmiFile ami = AmiFile::Read(kit + "/" + name + ".ami");
        EXPECT_EQ(ami.rootName(), name);
        EXPECT_TRUE(ami.initReturnsImpulse());
        EXPECT_FALSE(ami.getWaveExists());
        EXPECT_EQ(ami.ParameterString(), std::string("(") + name + ")");
    }
}

TEST(KitFiles, EveryFileCarriesTheVersion) {
    const IbisFile ibis = IbisFile::Read(kit + "/quorvel_zenth.ibs");
    EXPECT_NE(Text(ibis.path()).find("[File Rev]       " QZ_VERSION "\n"), std::string::npos);
    for (const IbisModel& model : ibis.models()) {
        const AmiFile ami = AmiFile::Read(kit + "/" + model.name + ".ami");
        const AmiDeclaration* version = Declared(ami, "Kit_Version");
        ASSERT_NE(version, nullptr) << model.name;
        EXPECT_EQ(version->Chosen(), QZ_VERSION);
        EXPECT_FALSE(version->Passed());
    }
}

// IBIS readers take a square bracket for the start of a keyword, some of
// them wherever it stands: free text (notes, comments) holds none.
TEST(KitFiles, TheIbsFileHoldsSquareBracketsOnlyAroundKeywords) {
    std::istringstream lines(Text(kit + "/quorvel_zenth.ibs"));
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        const auto open = line.find('[');
        if (open == std::string::npos) continue;
        EXPECT_EQ(open, 0u) << number << ": " << line;
        EXPECT_EQ(line.find_first_of("[]", line.find(']') + 1), std::string::npos)
            << number << ": " << line;
    }
}

// "12.345mA", "1.00V", "0.50pF": the value in amperes, volts or farads.
double Quantity(const std::string& text) {
    std::size_t used = 0;
    const double number = std::stod(text, &used);
    const std::string unit = text.substr(used);
    const double scale = unit.rfind("m", 0) == 0 ? 1e-3 : unit.rfind("p", 0) == 0 ? 1e-12 : 1;
    return number * scale;
}

// Every analog table and C_comp gives three real values, typ, min and max
// (a reader may unpack three numbers a row): the nominal device and its
// weak and strong corners, resistances 10 % higher and lower.
TEST(KitFiles, EveryAnalogTableHoldsTypMinAndMax) {
    std::istringstream lines(Text(kit + "/quorvel_zenth.ibs"));
    const double scales[] = {1.0, 1.1, 0.9};
    std::string line, table, model;
    std::size_t rows = 0, capacitances = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::vector<std::string> words;
        for (std::string word; fields >> word;) words.push_back(word);
        if (words.empty() || line[0] == '|') continue;
        if (line[0] == '[') {
            table = line.substr(0, line.find(']') + 1);
            if (table == "[Model]") model = words.back();
            if (table != "[Voltage Range]") continue;
        }
        if (words[0] == "C_comp" || table == "[Voltage Range]") {
            const std::size_t first = words[0] == "C_comp" ? 1 : 2;
            ASSERT_EQ(words.size(), first + 3) << line;
            const double typ = Quantity(words[first]);
            EXPECT_NEAR(Quantity(words[first + 1]), typ * (first == 1 ? 0.9 : 0.95), 1e-15) << line;
            EXPECT_NEAR(Quantity(words[first + 2]), typ * (first == 1 ? 1.1 : 1.05), 1e-15) << line;
            capacitances += first == 1;
            continue;
        }
        const bool throughOnly = model == "Foxglove" || model == "Zenth_Tx_Pass_Through";
        if ((table == "[Pulldown]" || table == "[Pullup]") && throughOnly) {
            ASSERT_EQ(words.size(), 4u) << line;
            const double volts = Quantity(words[0]);
            for (int c = 0; c < 3; ++c) {
                const double ohms = 50 * scales[c] * (table == "[Pullup]" ? -1 : 1);
                EXPECT_NEAR(Quantity(words[1 + c]), volts / ohms, 1e-6) << line;
            }
            ++rows;
        } else if (table == "[GND Clamp]" || table == "[POWER Clamp]") {
            ASSERT_EQ(words.size(), 4u) << line;
            for (int c = 1; c < 3; ++c) {
                // The weak corner passes less current, the strong one more.
                const double typ = std::fabs(Quantity(words[1]));
                EXPECT_NEAR(std::fabs(Quantity(words[1 + c])), typ / scales[c], 2e-6) << line;
            }
            ++rows;
        }
    }
    EXPECT_GT(rows, 100u);
    EXPECT_EQ(capacitances, 4u);
}

}  // namespace
