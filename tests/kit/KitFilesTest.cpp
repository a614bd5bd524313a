// The kit's .ami files against the models' descriptions in the code: every
// parameter the library reads is declared under the model name it reads,
// with the default its model constructs with, in a form our own reader
// accepts; the parameter string a simulator builds from the file gives the
// library every parameter. QZ_KIT_DIR is the kit of this build.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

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

}  // namespace
