// The kit reader as a simulator's view of the kit: it finds every model of
// this build's kit with the library of the platform it runs on, and refuses
// a malformed kit or a setting the .ami file does not allow with one line
// that says why. QZ_KIT_DIR is the kit of this build.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "AmiFile.h"
#include "IbisFile.h"
#include "KitError.h"
#include "KitModel.h"

using namespace QuorvelZenthHost;
namespace fs = std::filesystem;

namespace {

const std::string kit = QZ_KIT_DIR;
const std::string kitIbs = kit + "/quorvel_zenth.ibs";

// The message of the KitError the call throws; fails the test when it
// throws none.
template <typename Call>
std::string Refusal(Call call) {
    try {
        call();
    } catch (const KitError& error) {
        return error.what();
    }
    ADD_FAILURE() << "no KitError";
    return "";
}

TEST(KitReader, EveryExecutableLineOfThisPlatformNamesAFileOfTheKit) {
    const ExecutablePlatform platform = ExecutablePlatform::Current();
    const IbisFile ibis = IbisFile::Read(kitIbs);
    ASSERT_EQ(ibis.models().size(), 4u);
    std::size_t found = 0;
    for (const IbisModel& model : ibis.models()) {
        SCOPED_TRACE(model.name);
        EXPECT_TRUE(model.algorithmic);
        ASSERT_FALSE(model.executables.empty());
        for (const ExecutableLine& line : model.executables) {
            EXPECT_TRUE(fs::is_regular_file(kit + "/" + line.parameterFile)) << line.line;
            if (!platform.Matches(line.platform)) continue;
            EXPECT_TRUE(fs::is_regular_file(kit + "/" + line.library)) << line.line;
            const KitModel kitModel = KitModel::Find(kitIbs, model.name);
            EXPECT_EQ(kitModel.executable().line, line.line);
            EXPECT_EQ(fs::path(kitModel.libraryPath()), fs::path(kit) / line.library);
            ++found;
        }
    }
    // Each width carries both full models and one pass-through model.
    EXPECT_EQ(found, 3u);
}

TEST(KitReader, ALibraryBesideAnIbsFileInTheWorkingDirectoryIsNamedWithItsFolder) {
    const fs::path previous = fs::current_path();
    fs::current_path(kit);
    const std::string library = KitModel::Find("quorvel_zenth.ibs", "Larkspur").libraryPath();
    fs::current_path(previous);
    // A bare name would make the loader search its library path instead.
    EXPECT_TRUE(fs::path(library).has_parent_path()) << library;
    EXPECT_TRUE(fs::is_regular_file(fs::path(kit) / library)) << library;
}

TEST(KitReader, FullModelsNameEveryPlatformAndWidth) {
    const IbisFile ibis = IbisFile::Read(kitIbs);
    for (const char* name : {"Larkspur", "Foxglove"}) {
        for (const ExecutablePlatform& platform :
             {ExecutablePlatform{"Windows", 32}, ExecutablePlatform{"Windows", 64},
              ExecutablePlatform{"Linux", 32}, ExecutablePlatform{"Linux", 64}}) {
            std::size_t lines = 0;
            for (const ExecutableLine& line : ibis.Model(name).executables) {
                lines += platform.Matches(line.platform);
            }
            EXPECT_EQ(lines, 1u) << name << " for " << platform.Describe();
        }
    }
}

// A small kit of one model "M", spoilt one way per case.
struct MalformedKit {
    const char* name;
    std::string ibs;  // as it stands, or with "@LINE@" for the Executable line
    std::string ami;
    std::string model;  // the model asked for
    std::string expected;
};

const std::string goodAmi =
    "(M (Reserved_Parameters\n"
    "  (Init_Returns_Impulse (Usage Info) (Type Boolean) (Value True))\n"
    "  (GetWave_Exists (Usage Info) (Type Boolean) (Value False)))\n"
    " (Model_Specific (gain (Usage In) (Type Float) (Range 1 0 2) (Default 1))))\n";

std::string Ibs(const std::string& algorithmic) {
    return "[IBIS Ver] 7.1\n[Component] C\n| a comment [Model] X\n[Model] M\nModel_type Output\n" +
           algorithmic + "[End]\n";
}

std::string ThisPlatformLine(const std::string& library, const std::string& ami) {
    const ExecutablePlatform platform = ExecutablePlatform::Current();
    return "Executable " + platform.system + "_gcc_" + std::to_string(platform.bits) + " " +
           library + " " + ami + "\n";
}

std::string Algorithmic(const std::string& lines) {
    return "[Algorithmic Model]\n" + lines + "[End Algorithmic Model]\n";
}

TEST(KitReader, MalformedKitsGiveOneLineThatSaysWhy) {
    const std::string good = Algorithmic(ThisPlatformLine("m.lib", "m.ami"));
    const std::vector<MalformedKit> cases = {
        {"unknown model", Ibs(good), goodAmi, "N", "has no [Model] N; its models are M"},
        {"no [IBIS Ver]", Ibs(good).substr(Ibs(good).find('\n') + 1), goodAmi, "M",
         "is not an IBIS file: it has no [IBIS Ver]"},
        {"no [End Algorithmic Model]",
         Ibs("[Algorithmic Model]\n" + ThisPlatformLine("m.lib", "m.ami")), goodAmi, "M",
         ":6: the [Algorithmic Model] of M has no [End Algorithmic Model]"},
        {"short Executable line", Ibs(Algorithmic("Executable Linux_gcc_64 m.lib\n")), goodAmi, "M",
         ":7: an Executable line needs a platform, a library file and a parameter file"},
        {"no [Algorithmic Model]", Ibs(""), goodAmi, "M",
         ":4: M has no [Algorithmic Model]: it is no IBIS-AMI model"},
        {"no line for this platform", Ibs(Algorithmic("Executable Solaris_cc_32 m.lib m.ami\n")),
         goodAmi, "M",
         "M has no Executable line for " + ExecutablePlatform::Current().Describe() +
             "; it has Solaris_cc_32"},
        {"missing library", Ibs(Algorithmic(ThisPlatformLine("absent.lib", "m.ami"))), goodAmi, "M",
         "absent.lib of M is missing"},
        {"missing .ami", Ibs(Algorithmic(ThisPlatformLine("m.lib", "absent.ami"))), goodAmi, "M",
         "absent.ami does not exist"},
        {"unbalanced .ami", Ibs(good), goodAmi.substr(0, goodAmi.size() - 2), "M",
         "m.ami:1: the group M is not closed"},
        {"two outermost groups", Ibs(good), goodAmi + "(N (x 1))", "M",
         "m.ami:5: it holds more than one outermost group"},
        {"no GetWave_Exists", Ibs(good),
         "(M (Reserved_Parameters (Init_Returns_Impulse (Usage Info) (Type Boolean) (Value "
         "True))))",
         "M", "m.ami: Reserved_Parameters declares no GetWave_Exists"},
        {"no Type", Ibs(good),
         "(M (Reserved_Parameters (Init_Returns_Impulse (Usage Info) (Type Boolean) (Value True))"
         " (GetWave_Exists (Usage Info) (Value True))))",
         "M", "m.ami:1: the parameter GetWave_Exists has no Type"},
    };
    const fs::path directory = fs::current_path() / "malformed_kits";
    for (const MalformedKit& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        fs::remove_all(directory);
        fs::create_directories(directory);
        std::ofstream(directory / "m.ibs") << malformed.ibs;
        std::ofstream(directory / "m.ami") << malformed.ami;
        std::ofstream(directory / "m.lib") << "not a library";
        const std::string message =
            Refusal([&] { KitModel::Find((directory / "m.ibs").string(), malformed.model); });
        EXPECT_NE(message.find(malformed.expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_NE(Refusal([&] {
                  KitModel::Find((directory / "absent.ibs").string(), "M");
              }).find("absent.ibs does not exist"),
              std::string::npos);
}

struct Setting {
    const char* model;
    ParameterSettings settings;
    std::string expected;  // the parameter string, or the start of the refusal after "P V: "
};

TEST(AmiSettings, SettingsTheFileAllowsReachTheStringOthersAreRefused) {
    const std::vector<Setting> cases = {
        {"Larkspur",
         {{"EQ_Level", "15"}, {"LTI_mode", "0"}},
         "(Larkspur (EQ_Level 15) (Limit 0) (LTI_mode 0))"},
        {"Larkspur", {{"Limit", "+1"}}, "(Larkspur (EQ_Level 8) (Limit +1) (LTI_mode 1))"},
        {"Foxglove",
         {{"VOD_Level", "0"}, {"DE_Level", "7"}},
         "(Foxglove (VOD_Level 0) (DE_Level 7) (gain_debugonly 1) (LTI_mode 1))"},
        {"Larkspur", {{"EQ_Level", "16"}}, "EQ_Level 16: outside the range 0 to 15"},
        {"Larkspur", {{"EQ_Level", "-1"}}, "EQ_Level -1: outside the range 0 to 15"},
        {"Larkspur", {{"EQ_Level", "7.5"}}, "EQ_Level 7.5: not an integer (Type Integer"},
        {"Larkspur", {{"Limit", "one"}}, "Limit one: not an integer"},
        {"Larkspur", {{"LTI_mode", "2"}}, "LTI_mode 2: not one of 1, 0"},
        {"Foxglove", {{"gain_debugonly", "2"}}, "gain_debugonly 2: it is fixed at 1"},
        {"Foxglove", {{"Kit_Version", "2"}}, "Kit_Version 2: the model is not given it"},
        {"Foxglove",
         {{"EQ_Level", "3"}},
         "declares no parameter EQ_Level; it declares VOD_Level, DE_Level, gain_debugonly, "
         "LTI_mode"},
    };
    for (const Setting& setting : cases) {
        SCOPED_TRACE(setting.expected);
        const AmiFile ami = AmiFile::Read(kit + "/" + setting.model + ".ami");
        if (setting.expected[0] == '(') {
            EXPECT_EQ(ami.ParameterString(setting.settings), setting.expected);
        } else {
            const std::string message = Refusal([&] { ami.ParameterString(setting.settings); });
            EXPECT_NE(message.find(setting.expected), std::string::npos) << message;
        }
    }
}

}  // namespace
