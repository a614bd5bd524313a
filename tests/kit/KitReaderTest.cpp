// The kit reader as a simulator's view of the kit: it finds every model of
// this build's kit with the library of the platform it runs on, and refuses
// a malformed kit or a setting the .ami file does not allow with one line
// that says why. QZ_KIT_DIR is the kit of this build.
#include <gtest/gtest.h>

#include <cctype>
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

// Every kit path below is this folder joined with a file name, and the library checks compare
// against fs::path(kit) joined with an Executable line's library.
const std::string kit = QZ_KIT_DIR;
// The .ibs file that IbisFile::Read and KitModel::Find both start from in the tests on the real
// kit.
const std::string kitIbs = kit + "/quorvel_zenth.ibs";

// The message of the KitError the call throws; fails the test when it
// throws none.
template <typename Call>
std::string Refusal(Call call) {
    // Only KitError is caught: any other exception leaves this function, and gtest fails the test
    // as an error, not as a missing refusal.
    try {
        call();
    } catch (const KitError& error) {
        return error.what();
    }
    // Reached only when the call returned normally; the empty string then holds none of the
    // callers' expected texts, so their own checks fail as well.
    ADD_FAILURE() << "no KitError";
    return "";
}

// Each Executable line's parameter file must exist whatever its platform, but its library is
// checked only on lines for the running platform, and Find must pick exactly that line.
TEST(KitReader, EveryExecutableLineOfThisPlatformNamesAFileOfTheKit) {
    const ExecutablePlatform platform = ExecutablePlatform::Current();
    const IbisFile ibis = IbisFile::Read(kitIbs);
    // ASSERT stops here if the kit does not hold four models, so the count checked at the end
    // stays meaningful.
    ASSERT_EQ(ibis.models().size(), 4u);
    std::size_t found = 0;
    for (const IbisModel& model : ibis.models()) {
        SCOPED_TRACE(model.name);
        EXPECT_TRUE(model.algorithmic);
        // A model with no Executable line ends the test rather than passing the inner loop with
        // nothing checked.
        ASSERT_FALSE(model.executables.empty());
        for (const ExecutableLine& line : model.executables) {
            EXPECT_TRUE(fs::is_regular_file(kit + "/" + line.parameterFile)) << line.line;
            // Lines of other platforms stop after the parameter-file check: their libraries need
            // not exist for this build.
            if (!platform.Matches(line.platform)) continue;
            EXPECT_TRUE(fs::is_regular_file(kit + "/" + line.library)) << line.line;
            // If a model had two lines for this platform, Find could return only one of them, and
            // the comparison below would fail for the other.
            const KitModel kitModel = KitModel::Find(kitIbs, model.name);
            EXPECT_EQ(kitModel.executable().line, line.line);
            // Compared as fs::path rather than as strings, so the check is about path elements,
            // not the exact text of the path.
            EXPECT_EQ(fs::path(kitModel.libraryPath()), fs::path(kit) / line.library);
            ++found;
        }
    }
    // Each width carries both full models and one pass-through model.
    EXPECT_EQ(found, 3u);
}

TEST(KitReader, ALibraryBesideAnIbsFileInTheWorkingDirectoryIsNamedWithItsFolder) {
    const fs::path previous = fs::current_path();
    // Find is then given a bare relative name, which resolves against this working directory.
    fs::current_path(kit);
    const std::string library = KitModel::Find("quorvel_zenth.ibs", "Larkspur").libraryPath();
    // Restored before any check, so the later tests create their folders under the original
    // working directory.
    fs::current_path(previous);
    // A bare name would make the loader search its library path instead.
    EXPECT_TRUE(fs::path(library).has_parent_path()) << library;
    // If library were absolute, operator/ would return it unchanged; either way the file must
    // exist as named from the kit folder.
    EXPECT_TRUE(fs::is_regular_file(fs::path(kit) / library)) << library;
}

// Each of the four platform and width pairs must match exactly one Executable line: none and two
// both fail.
TEST(KitReader, FullModelsNameEveryPlatformAndWidth) {
    const IbisFile ibis = IbisFile::Read(kitIbs);
    for (const char* name : {"Larkspur", "Foxglove"}) {
        for (const ExecutablePlatform& platform :
             {ExecutablePlatform{"Windows", 32}, ExecutablePlatform{"Windows", 64},
              ExecutablePlatform{"Linux", 32}, ExecutablePlatform{"Linux", 64}}) {
            std::size_t lines = 0;
            for (const ExecutableLine& line : ibis.Model(name).executables) {
                // Matches gives a bool, adding 0 or 1; a model with one line for each pair counts
                // 1 per pair.
                lines += platform.Matches(line.platform);
            }
            EXPECT_EQ(lines, 1u) << name << " for " << platform.Describe();
        }
    }
}

// A small kit of one model "M", spoilt one way per case.
struct MalformedKit {
    // Shown by SCOPED_TRACE, so a failure names the case.
    const char* name;
    std::string ibs;  // as it stands, or with "@LINE@" for the Executable line
    std::string ami;
    std::string model;  // the model asked for
    // A part of the message, searched with find, not the whole message; the file path comes before
    // it.
    std::string expected;
};

const std::string goodAmi =
    "(M (Reserved_Parameters\n"
    "  (Init_Returns_Impulse (Usage Info) (Type Boolean) (Value True))\n"
    "  (GetWave_Exists (Usage Info) (Type Boolean) (Value False)))\n"
    " (Model_Specific (gain (Usage In) (Type Float) (Range 1 0 2) (Default 1))))\n";

// The cast to unsigned char keeps tolower defined for bytes above 127; with it, the lenient test
// writes the platform name in lower case.
std::string Lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Builds the deep nesting case; times 0 gives the empty string.
std::string Repeated(const std::string& text, std::size_t times) {
    std::string repeated;
    for (std::size_t i = 0; i < times; ++i) repeated += text;
    return repeated;
}

// The text with its one `from` replaced.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first match is replaced. When from is absent, the EXPECT fails and the text comes
    // back unchanged.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

std::string Ibs(const std::string& algorithmic) {
    return "[IBIS Ver] 7.1\n[Component] C\n| a comment [Model] X\n[Model] M\nModel_type Output\n" +
           algorithmic + "[End]\n";
}

// For Linux at 64 bits this gives "Executable Linux_gcc_64 m.lib m.ami", the one line Find should
// choose here.
std::string ThisPlatformLine(const std::string& library, const std::string& ami) {
    const ExecutablePlatform platform = ExecutablePlatform::Current();
    return "Executable " + platform.system + "_gcc_" + std::to_string(platform.bits) + " " +
           library + " " + ami + "\n";
}

// Lines passed in go between the two keywords unchanged; an empty argument gives a block with no
// Executable line.
std::string Algorithmic(const std::string& lines) {
    return "[Algorithmic Model]\n" + lines + "[End Algorithmic Model]\n";
}

TEST(KitReader, MalformedKitsGiveOneLineThatSaysWhy) {
    // The algorithmic block of a sound kit; most cases change one thing beside it.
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
        // Hostile or careless kits: each refused with the file, the line and the reason.
        {"a second [Model] in another case", Ibs(good) + "[Model] m\n", goodAmi, "M",
         ":10: a second [Model] m (line 4 has [Model] M)"},
        {"a library above the folder", Ibs(Algorithmic(ThisPlatformLine("../m.lib", "m.ami"))),
         goodAmi, "M", ":7: the library ../m.lib is outside the folder of the .ibs file"},
        {"an absolute library", Ibs(Algorithmic(ThisPlatformLine("/bin/sh", "m.ami"))), goodAmi,
         "M", ":7: the library /bin/sh is outside the folder of the .ibs file"},
        {"a parameter file above the folder",
         Ibs(Algorithmic(ThisPlatformLine("m.lib", "sub/../../m.ami"))), goodAmi, "M",
         ":7: the parameter file sub/../../m.ami is outside the folder"},
        {"nesting 100000 deep", Ibs(good),
         "(M " + Repeated("(a\n", 100000) + "1" + Repeated(")", 100001), "M",
         "m.ami:64: groups nested deeper than 64 levels"},
        {"a Default outside its Range", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Range 1 0 2) (Default 99)"), "M",
         "m.ami:4: the Default 99 of gain: outside the range 0 to 2"},
        {"a Default of another Type", Ibs(good),
         Replaced(goodAmi, "(Default 1)", "(Default eight)"), "M",
         "m.ami:4: the Default eight of gain: not a number (Type Float"},
        {"a Default outside its List", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(List 1 2) (Default 3)"), "M",
         "m.ami:4: the Default 3 of gain: not one of 1, 2"},
        {"a dot in a parameter's name", Ibs(good), Replaced(goodAmi, "(gain ", "(gain. "),
         "M", "m.ami:4: the name gain. holds a dot; a parameter or group name cannot"},
        {"a Range without its maximum", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2)", "(Range 1 0)"), "M",
         "m.ami:4: the Range of gain needs a typical value, a minimum and a maximum"},
        // Each format's values as IBIS-AMI defines them.
        {"a typical value off its Increment", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Increment 0.7 0 2 0.5)"), "M",
         "m.ami:4: the typical value 0.7 of gain: not one of the values from 0 in steps of 0.5"},
        {"a Default off its Increment", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Increment 1 0 2 0.5) (Default 1.2)"),
         "M", "m.ami:4: the Default 1.2 of gain: not one of the values from 0 in steps of 0.5"},
        {"an Increment of no step", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Increment 1 0 2 0)"), "M",
         "m.ami:4: the Increment of gain has the step 0; it must be above 0"},
        {"an Increment without its step", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Increment 1 0 2)"), "M",
         "m.ami:4: the Increment of gain needs a typical value, a minimum, a maximum and a step, "
         "not 3 values"},
        {"Steps of no whole number", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Steps 1 0 2 2.5)"), "M",
         "m.ami:4: the Steps of gain has 2.5 steps; it must be a whole number of 1 or more"},
        {"a Default between Steps", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Steps 1 0 2 4) (Default 0.7)"), "M",
         "m.ami:4: the Default 0.7 of gain: not one of the values from 0 in steps of 0.5"},
        {"a Default beside another Value", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Value 1) (Default 5)"), "M",
         "m.ami:4: the Default 5 of gain: not the value 1 that"},
        {"a Default outside its Corner", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2) (Default 1)", "(Corner 1 0.5 2) (Default 1.5)"), "M",
         "m.ami:4: the Default 1.5 of gain: not one of 1, 0.5, 2"},
        {"a Range of text", Ibs(good),
         Replaced(goodAmi, "(Type Float) (Range 1 0 2) (Default 1)",
                  "(Type String) (Range \"a\" \"b\" \"c\")"),
         "M", "m.ami:4: the Range of gain needs a number Type, not String"},
        {"a hexadecimal bound", Ibs(good), Replaced(goodAmi, "(Range 1 0 2)", "(Range 1 0 0x2)"),
         "M", "m.ami:4: the Range of gain holds 0x2: not a number (Type Float)"},
        {"a bound beyond a double", Ibs(good),
         Replaced(goodAmi, "(Range 1 0 2)", "(Range 1 0 1e999)"), "M",
         "m.ami:4: the Range of gain holds 1e999: not a number (Type Float)"},
        {"a second Model_Specific", Ibs(good),
         Replaced(goodAmi, "))))\n",
                  ")))\n (Model_Specific (x (Usage In) (Type Float) (Value 1))))"),
         "M", "m.ami:5: a second Model_Specific in M (line 4 has Model_Specific)"},
        {"a parameter declared twice", Ibs(good),
         Replaced(goodAmi, "(Default 1))",
                  "(Default 1))\n (GAIN (Usage In) (Type Float) (Value 1))"),
         "M", "m.ami:5: a second GAIN in Model_Specific (line 4 has gain)"},
        {"an unknown Usage", Ibs(good), Replaced(goodAmi, "(Usage In)", "(Usage Inward)"), "M",
         "m.ami:4: the Usage of gain is 'Inward', not one of In, Out, InOut, Info"},
        {"values beside groups", Ibs(good), Replaced(goodAmi, "(Default 1)", "(Default 1 (x 2))"),
         "M", "m.ami:4: the group Default holds both values and groups"},
        {"an unended quote", Ibs(good), Replaced(goodAmi, "(Default 1)", "(Default \"1)"), "M",
         "m.ami:4: a quoted text without its closing quote"},
        {"a NUL byte", Ibs(good),
         Replaced(goodAmi, "(Default 1)", std::string("(Default 1\0)", 12)), "M",
         "m.ami:4: a NUL byte: it is not a text file"},
    };
    // One folder, emptied and refilled for each case, so no case sees another's files.
    const fs::path directory = fs::current_path() / "malformed_kits";
    for (const MalformedKit& malformed : cases) {
        SCOPED_TRACE(malformed.name);
        fs::remove_all(directory);
        fs::create_directories(directory);
        // The temporary stream is flushed and closed at the end of the statement, before Find
        // reads the file.
        std::ofstream(directory / "m.ibs") << malformed.ibs;
        std::ofstream(directory / "m.ami") << malformed.ami;
        // A library file is present in every case, so only cases that name another library are
        // refused over it.
        std::ofstream(directory / "m.lib") << "not a library";
        const std::string message =
            Refusal([&] { KitModel::Find((directory / "m.ibs").string(), malformed.model); });
        // A substring match, since the message begins with the file's full path, which differs
        // from build to build.
        EXPECT_NE(message.find(malformed.expected), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    // Uses the folder the last case left; absent.ibs is never written there.
    EXPECT_NE(Refusal([&] {
                  KitModel::Find((directory / "absent.ibs").string(), "M");
              }).find("absent.ibs does not exist"),
              std::string::npos);
}

// A fresh folder of the build holding m.ibs, m.ami and m.lib.
fs::path WriteKit(const std::string& name, const std::string& ibs, const std::string& ami) {
    // Unlike the malformed kits, the .ibs and .ami are written in binary mode. Otherwise, on
    // Windows, text mode would turn the "\r\n" of WithCrLf into "\r\r\n".
    const fs::path directory = fs::current_path() / name;
    fs::remove_all(directory);
    fs::create_directories(directory);
    std::ofstream(directory / "m.ibs", std::ios::binary) << ibs;
    std::ofstream(directory / "m.ami", std::ios::binary) << ami;
    std::ofstream(directory / "m.lib") << "not a library";
    return directory;
}

// For example, "a\nb" becomes "a\r\nb"; other characters pass unchanged.
std::string WithCrLf(const std::string& text) {
    std::string crlf;
    for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return crlf;
}

TEST(KitReader, ReadsWhatIbisAllowsKeywordsInAnyCaseCommentsAndBlanksAnywhere) {
    const ExecutablePlatform platform = ExecutablePlatform::Current();
    const std::string ibs = WithCrLf(
        "[ibis ver] 7.1\n[Notes] Free text may name keywords\n"
        "        such as [Model] X or [Algorithmic Model] inside it.\n"
        "[MODEL] M\nModel_type Output\n[ALGORITHMIC_MODEL]\n"
        "executable " +
        Lower(platform.system) + "_gcc_" + std::to_string(platform.bits) +
        " m.lib m.ami | the library and its parameters\n[end algorithmic model]\n[end]\n");
    const std::string ami = WithCrLf(
        "| parameters of M\n(M (reserved_parameters\n"
        "  (init_returns_impulse (usage info) (type boolean) (value TRUE))\n"
        "  (GetWave_Exists (Usage Info) (Type Boolean) (Value false)))\n"
        "| a comment between the branches\n" +
        std::string(200, ' ') +
        " (model_specific (gain (usage in) (type float) (range 1 0 2) (default 1.5))\n"
        "  (on | a comment where a blank may stand\n"
        "   (Usage In) (Type Boolean) (List True False) (Default false))))\n");
    const fs::path directory = WriteKit("lenient_kit", ibs, ami);
    const IbisFile ibis = IbisFile::Read((directory / "m.ibs").string());
    EXPECT_EQ(ibis.models().size(), 1u);
    // Asked for as "m", found as "M"; name() keeps the spelling of the file.
    const KitModel model = KitModel::Find((directory / "m.ibs").string(), "m");
    EXPECT_EQ(model.name(), "M");
    EXPECT_EQ(model.executable().line, 7);
    EXPECT_TRUE(model.ami().initReturnsImpulse());
    EXPECT_FALSE(model.ami().getWaveExists());
    // The reserved parameter is found by a name in another case.
    ASSERT_NE(model.ami().Reserved("GETWAVE_EXISTS"), nullptr);
    ASSERT_EQ(model.ami().parameters().size(), 2u);
    // Written "usage in", reported as "In".
    EXPECT_EQ(model.ami().parameters()[0].usage, "In");
    EXPECT_EQ(model.ami().parameters()[0].line, 6);
    // The models' own reader takes True and False as written here.
    EXPECT_EQ(model.ParameterString(), "(M (gain 1.5) (on False))");
    // A setting "true" reaches the string as True, while gain keeps its Default of 1.5.
    EXPECT_EQ(model.ParameterString({{"on", "true"}}), "(M (gain 1.5) (on True))");
}

TEST(KitReader, FilesAreTakenFromTheIbsFolderAfterLinksAreResolved) {
    const std::string ibs = Ibs(Algorithmic(ThisPlatformLine("m.lib", "m.ami")));
    const fs::path directory = WriteKit("linked_kit", ibs, goodAmi);
    const std::string ibsPath = (directory / "m.ibs").string();
    // Placed in the parent of the kit folder, outside it, as the target of the second link.
    const fs::path outside = directory.parent_path() / "outside.lib";
    std::ofstream(outside) << "elsewhere";

#if !defined(_WIN32)  // links need privileges on Windows
    // A link to a file of the folder is followed; one that leaves it is not.
    fs::create_directories(directory / "libs");
    fs::rename(directory / "m.lib", directory / "libs" / "m.lib");
    // A relative link target resolves from the link's own folder, so m.lib leads to libs/m.lib
    // inside the kit.
    fs::create_symlink("libs/m.lib", directory / "m.lib");
    EXPECT_NO_THROW(KitModel::Find(ibsPath, "M"));
    fs::remove(directory / "m.lib");
    fs::create_symlink(outside, directory / "m.lib");
    EXPECT_NE(Refusal([&] {
                  KitModel::Find(ibsPath, "M");
              }).find(":7: the library m.lib is outside the folder of the .ibs file"),
              std::string::npos);
    fs::remove(directory / "m.lib");
    // A plain m.lib again, so the check below is refused over the .ami alone.
    std::ofstream(directory / "m.lib") << "not a library";
#endif

    // A parameter file that is no regular file is refused before it is read.
    fs::remove(directory / "m.ami");
    // A folder under the parameter file's name exists but is not a regular file.
    fs::create_directories(directory / "m.ami");
    EXPECT_NE(Refusal([&] { KitModel::Find(ibsPath, "M"); }).find("m.ami is not a regular file"),
              std::string::npos);
}

struct Setting {
    // In the kit tests it also picks the file, kit/<model>.ami.
    const char* model;
    ParameterSettings settings;
    std::string expected;  // the parameter string, or the start of the refusal after "P V: "
};

// The parameter string the settings give (its start, when `expected` is
// one), or the refusal that holds `expected`.
void CheckSetting(const AmiFile& ami, const Setting& setting) {
    // expected must not be empty: its first character chooses between a parameter string and a
    // refusal.
    if (setting.expected[0] == '(') {
        // Only the first expected.size() characters are compared, so a case may give just the
        // start of the string.
        EXPECT_EQ(ami.ParameterString(setting.settings).substr(0, setting.expected.size()),
                  setting.expected);
    } else {
        const std::string message = Refusal([&] { ami.ParameterString(setting.settings); });
        EXPECT_NE(message.find(setting.expected), std::string::npos) << message;
    }
}

// Unset parameters take the file's defaults: Larkspur gives EQ_Level 8, Limit 0 and LTI_mode 1. A
// setting "+1" reaches the string as written.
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
        {"Larkspur", {{"EQ_Level", "0x5"}}, "EQ_Level 0x5: not an integer (Type Integer"},
    };
    for (const Setting& setting : cases) {
        SCOPED_TRACE(setting.expected);
        // Read again for each case, since the cases use two models' files.
        const AmiFile ami = AmiFile::Read(kit + "/" + setting.model + ".ami");
        CheckSetting(ami, setting);
    }
}

// Each format allows the values IBIS-AMI gives it: a Range every value
// from its minimum to its maximum, an Increment and Steps those on their
// grid, a List and a Corner their entries, a Value its value alone.
TEST(AmiSettings, EachFormatAllowsItsValuesOnly) {
    const std::string ami =
        "(M (Reserved_Parameters\n"
        "  (Init_Returns_Impulse (Usage Info) (Type Boolean) (Value True))\n"
        "  (GetWave_Exists (Usage Info) (Type Boolean) (Value True)))\n"
        " (Model_Specific\n"
        "  (span (Usage In) (Type Float) (Range 1 0 2))\n"
        "  (step (Usage In) (Type Float) (Increment 0.3 0 0.9 0.1))\n"
        "  (grid (Usage In) (Type Integer) (Steps 10 0 40 4))\n"
        "  (pick (Usage In) (Type Integer) (List 1 3 5) (Default 3))\n"
        "  (corner (Usage In) (Type Float) (Corner 1 0.8 1.2))\n"
        "  (fixed (Usage In) (Type Float) (Value 2) (Default 2))))\n";
    // Parsed from text; "m.ami" is the name messages would carry.
    const AmiFile file = AmiFile::Parse(ami, "m.ami");
    // With no Default, span, step, grid and corner take the typical value, the first number of
    // their format.
    const std::string defaults = "(M (span 1) (step 0.3) (grid 10) (pick 3) (corner 1) (fixed 2))";
    // Worked grids: step's Increment 0.1 allows 0.6000000000000001 but refuses 0.25 and refuses 1
    // beyond 0.9. Steps 10 0 40 4 gives a step of 10, so 30 passes and 15 does not. Setting fixed
    // is refused even at its own value 2.
    const std::vector<Setting> cases = {
        {"M", {}, defaults},
        {"M", {{"span", "1.75"}}, "(M (span 1.75) (step 0.3)"},
        {"M", {{"step", "0.9"}}, "(M (span 1) (step 0.9)"},
        {"M", {{"step", "0.6000000000000001"}}, "(M (span 1) (step 0.6000000000000001)"},
        {"M", {{"grid", "30"}}, "(M (span 1) (step 0.3) (grid 30)"},
        {"M", {{"corner", "0.8"}}, "(M (span 1) (step 0.3) (grid 10) (pick 3) (corner 0.8)"},
        {"M", {{"span", "2.5"}}, "span 2.5: outside the range 0 to 2"},
        {"M", {{"step", "0.25"}}, "step 0.25: not one of the values from 0 in steps of 0.1"},
        {"M", {{"step", "1"}}, "step 1: outside the range 0 to 0.9"},
        {"M", {{"grid", "15"}}, "grid 15: not one of the values from 0 in steps of 10"},
        {"M", {{"pick", "2"}}, "pick 2: not one of 1, 3, 5"},
        {"M", {{"corner", "1.1"}}, "corner 1.1: not one of 1, 0.8, 1.2"},
        {"M", {{"fixed", "2"}}, "fixed 2: it is fixed at 2"},
    };
    for (const Setting& setting : cases) {
        SCOPED_TRACE(setting.expected);
        // The same parsed file serves every case, since a setting does not change it.
        CheckSetting(file, setting);
    }
}

}  // namespace
