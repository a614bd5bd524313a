// zenth-link on hostile content, what comes from outside rather than from
// the command line: model libraries that hand back broken numbers or end
// the process (built by the tests, FaultyModel.cpp), kits that declare what
// the models cannot do or name another model's library, text that is not
// UTF-8, numbers that are not decimal, and output folders holding what the
// user wrote. Each is refused or handled as the tool's guide says: one
// line, its exit status, nothing removed that the tool did not write and
// nothing left that looks like a result.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "DecimalNumber.h"
#include "LinkTestSupport.h"
#include "ModelNotices.h"
#include "ResultsManifest.h"

using namespace QuorvelZenthLinkTest;

namespace {

namespace fs = std::filesystem;

const std::string transmitter = QZ_TRANSMITTER_LIBRARY;
const std::string receiver = QZ_RECEIVER_LIBRARY;
const std::string kitIbs = QZ_KIT_IBS;

std::string Faulty(const std::string& fault) { return QZ_FAULTY_LIBRARIES + fault + ".so"; }

// Every file below `folder` with its content, to show that nothing changed.
std::map<std::string, std::string> Snapshot(const std::string& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files[entry.path().string()] = ReadFile(entry.path().string());
    }
    return files;
}

// Each "KEY" of `text` replaced by its value.
std::string Filled(std::string text, const std::map<std::string, std::string>& values) {
    // The search goes on after each value put in, which may hold the key
    // itself (a scratch folder whose random name ends in K, say).
    for (const auto& [key, value] : values) {
        for (std::size_t at = text.find(key); at != std::string::npos;
             at = text.find(key, at + value.size())) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

struct ModelFault {
    const char* name;
    const char* fault;      // the library Faulty_<fault>, LIB in the texts below
    std::string arguments;  // besides --out out
    std::string error;      // the one line after "zenth-link: "
};

void PrintTo(const ModelFault& input, std::ostream* out) { *out << input.name; }

class ZenthLinkModelFault : public testing::TestWithParam<ModelFault> {};

// A model's broken number, or its ending the process, is the model's
// failure: exit status 1, one line naming the model, the call and the first
// bad sample, and nothing written.
TEST_P(ZenthLinkModelFault, IsAModelFailureNamingTheModelAndTheCall) {
    const ModelFault& input = GetParam();
    ScratchFolder folder;
    const std::map<std::string, std::string> names = {
        {"LIB", fs::canonical(Faulty(input.fault)).string()},
        {"TX", transmitter},
        {"RX", receiver}};
    const ToolRun run = RunZenthLink(Filled(input.arguments, names) + " --out out", folder);
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_EQ(run.err, "zenth-link: " + Filled(input.error, names) + "\n");
    EXPECT_FALSE(fs::exists(folder.File("out")));
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
}

const std::string linkRx = "link --tx TX --rx LIB --rows 256 --bits 100";
const std::string sweepRx = "sweep --tx TX --rx LIB --rows 256 --grid DE_Level=1,2 --jobs 2";
const std::string exited =
    "a model ended the process (it called exit) inside AMI_Init of the receiver Faulty (LIB)";

INSTANTIATE_TEST_SUITE_P(
    Cases, ZenthLinkModelFault,
    testing::Values(
        ModelFault{"NanImpulseInLink", "nan_impulse", linkRx,
                   "the receiver Faulty (LIB) handed back nan from AMI_Init: row 5 of column 0 of "
                   "the impulse matrix"},
        ModelFault{"NanImpulseInSweep", "nan_impulse", sweepRx,
                   "the receiver Faulty (LIB) at (defaults) handed back nan from AMI_Init: row 5 "
                   "of column 0 of the impulse matrix"},
        ModelFault{"InfiniteWaveInLink", "infinite_wave",
                   "link --tx LIB --rx RX --rows 256 --bits 100",
                   "the transmitter Faulty (LIB) handed back inf from AMI_GetWave: sample 3 of "
                   "the waveform"},
        ModelFault{"InfiniteWaveInTimeSweep", "infinite_wave",
                   "sweep --tx LIB --rx RX --rows 256 --bits 100 --flow time --grid EQ_Level=1",
                   "the transmitter Faulty (LIB) handed back inf from AMI_GetWave: sample 3 of "
                   "the waveform (at (defaults) / EQ_Level=1)"},
        ModelFault{"ExitInLink", "exit", linkRx, exited + "; no results written"},
        ModelFault{"ExitInSweepWorkerProcess", "exit", sweepRx + " --workers processes",
                   exited + " at (defaults); no results written"},
        ModelFault{"ExitInSweepWorkerThread", "exit", sweepRx + " --workers threads",
                   exited + " at (defaults); no results written"},
        ModelFault{"VanishedSweepWorker", "vanish", sweepRx + " --workers processes",
                   "a worker process ended before its work was done; a model ended it"}),
    [](const testing::TestParamInfo<ModelFault>& item) { return std::string(item.param.name); });

// A copy of this build's kit in `folder`/kit, each edit replacing the first
// `from` of its file by `to`.
struct Edit {
    const char* file;
    std::string from, to;
};

std::string SpoiltKit(const ScratchFolder& folder, const std::vector<Edit>& edits) {
    const fs::path kit = folder.File("kit");
    fs::copy(fs::path(kitIbs).parent_path(), kit);
    for (const Edit& edit : edits) {
        const std::string path = (kit / edit.file).string();
        std::string text = ReadFile(path);
        const std::size_t at = text.find(edit.from);
        EXPECT_NE(at, std::string::npos) << edit.from;
        if (at != std::string::npos) text.replace(at, edit.from.size(), edit.to);
        std::ofstream(path, std::ios::binary) << text;
    }
    return (kit / "quorvel_zenth.ibs").string();
}

// The line of `file` that holds `text`, counted from 1.
std::string LineOf(const std::string& file, const std::string& text) {
    const std::string content = ReadFile(file);
    const std::size_t at = content.find(text);
    return std::to_string(std::count(content.begin(), content.begin() + at, '\n') + 1);
}

struct KitFault {
    const char* name;
    std::vector<Edit> edits;
    std::string arguments;  // KIT the .ibs file; besides --out out
    Edit where;             // LINE in the error: the line of `where.to` in `where.file`
    std::string error;      // the one line after "zenth-link: ", K the kit's folder
};

void PrintTo(const KitFault& input, std::ostream* out) { *out << input.name; }

class ZenthLinkKitFault : public testing::TestWithParam<KitFault> {};

// What a kit declares holds the tool as the command line does: a setting
// its .ami file does not allow, a value beyond an option's bounds, a flow
// the model says it does not serve, a library that is another model.
TEST_P(ZenthLinkKitFault, IsRefusedBeforeAnythingRuns) {
    const KitFault& input = GetParam();
    ScratchFolder folder;
    const std::string ibs = SpoiltKit(folder, input.edits);
    const std::string kit = folder.File("kit");
    const std::string line = LineOf(kit + "/" + input.where.file, input.where.to);
    const ToolRun run =
        RunZenthLink(Filled(input.arguments, {{"KIT", ibs}}) + " --out out", folder);
    EXPECT_EQ(run.status, 2) << run.err;
    EXPECT_EQ(run.err,
              "zenth-link: " + Filled(input.error, {{"K/", kit + "/"}, {"LINE", line}}) + "\n");
    EXPECT_FALSE(fs::exists(folder.File("out")));
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());
}

const std::string kitLink =
    "link --tx-ibs KIT --tx-model Foxglove --rx-ibs KIT --rx-model Larkspur --rows 256 --bits 100";
const std::string reserved = "(Reserved_Parameters\n";
const std::string eqLevel = "(EQ_Level (Usage In) (Type Integer) (Range 8 0 15) (Default 8)";

Edit Reserve(const char* file, const std::string& declaration) {
    return {file, reserved, reserved + "    " + declaration + "\n"};
}

Edit EqLevel(const std::string& format) {
    return {"Larkspur.ami", eqLevel, "(EQ_Level (Usage In) (Type Integer) " + format};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ZenthLinkKitFault,
    testing::Values(
        KitFault{"TransmitterRjOfOneSecond",
                 {Reserve("Foxglove.ami", "(Tx_Rj (Usage Info) (Type Float) (Value 1))")},
                 kitLink,
                 {"Foxglove.ami", "", "(Tx_Rj"},
                 "K/Foxglove.ami:LINE: Tx_Rj '1': at most 1e-10 s is taken, as by --tx-rj"},
        KitFault{"ReceiverRjOfAThousandBits",
                 {Reserve("Larkspur.ami", "(Rx_Rj (Usage Info) (Type UI) (Value 1000))")},
                 kitLink,
                 {"Larkspur.ami", "", "(Rx_Rj"},
                 "K/Larkspur.ami:LINE: Rx_Rj '1000' UI is 1.25e-07 s: at most 1e-10 s is taken, "
                 "as by --rx-rj"},
        KitFault{"HexadecimalNoise",
                 {Reserve("Larkspur.ami", "(Rx_Noise (Usage Info) (Type Float) (Value 0x1p-3))")},
                 kitLink,
                 {"Larkspur.ami", "", "(Rx_Noise"},
                 "K/Larkspur.ami:LINE: the Value of Rx_Noise holds 0x1p-3: not a number (Type "
                 "Float)"},
        KitFault{"LibraryOfAnotherModel",
                 {{"quorvel_zenth.ibs", "Larkspur_x64.so", "Foxglove_x64.so"}},
                 kitLink,
                 {"quorvel_zenth.ibs", "", "Foxglove_x64.so                Larkspur.ami"},
                 "K/quorvel_zenth.ibs:LINE: the library K/Foxglove_x64.so of Larkspur is the "
                 "model Foxglove, not Larkspur that K/Larkspur.ami names"},
        KitFault{"TypicalValueOffItsIncrement",
                 {EqLevel("(Increment 7 0 15 2) (Default 7)")},
                 kitLink,
                 {"Larkspur.ami", "", "(EQ_Level"},
                 "K/Larkspur.ami:LINE: the typical value 7 of EQ_Level: not one of the values "
                 "from 0 in steps of 2 that K/Larkspur.ami declares"},
        KitFault{"SettingBeyondItsIncrement",
                 {EqLevel("(Increment 8 0 15 1) (Default 8)")},
                 kitLink + " --rx-param EQ_Level=20",
                 {"Larkspur.ami", "", "(EQ_Level"},
                 "EQ_Level 20: outside the range 0 to 15 that K/Larkspur.ami declares"},
        KitFault{"SettingOffItsIncrement",
                 {EqLevel("(Increment 8 0 14 2) (Default 8)")},
                 kitLink + " --rx-param EQ_Level=5",
                 {"Larkspur.ami", "", "(EQ_Level"},
                 "EQ_Level 5: not one of the values from 0 in steps of 2 that K/Larkspur.ami "
                 "declares"},
        KitFault{"DefaultBesideAValue",
                 {EqLevel("(Value 1) (Default 5)")},
                 kitLink,
                 {"Larkspur.ami", "", "(EQ_Level"},
                 "K/Larkspur.ami:LINE: the Default 5 of EQ_Level: not the value 1 that "
                 "K/Larkspur.ami fixes"},
        KitFault{"InitReturnsNoImpulse",
                 {{"Larkspur.ami", "(Init_Returns_Impulse (Usage Info) (Type Boolean) (Value True)",
                   "(Init_Returns_Impulse (Usage Info) (Type Boolean) (Value False)"}},
                 kitLink,
                 {"Larkspur.ami", "", "(Init_Returns_Impulse"},
                 "the receiver Larkspur: K/Larkspur.ami declares Init_Returns_Impulse False, so "
                 "its AMI_Init returns no impulse response; zenth-link link needs one"}),
    [](const testing::TestParamInfo<KitFault>& item) { return std::string(item.param.name); });

// GetWave_Exists False: the time-domain flow is not run, and said why. Text
// that is not UTF-8 (a file name, a model's message, an .ami String) reaches
// summary.json escaped, and the summary says so.
TEST(ZenthLinkForeignContent, DeclaredFlowsAndForeignTextAreHonoured) {
    ScratchFolder folder;
    const std::string ibs = SpoiltKit(
        folder,
        {{"Larkspur.ami", "(GetWave_Exists (Usage Info) (Type Boolean) (Value True)",
          "(GetWave_Exists (Usage Info) (Type Boolean) (Value False)"},
         {"Larkspur.ami", "(Model_Specific\n",
          "(Model_Specific\n    (Site (Usage In) (Type String) (Value \"Cr\xE9teil\"))\n"}});
    const ToolRun kit = RunZenthLink("link --tx " + transmitter + " --rx-ibs " + ibs +
                                         " --rx-model Larkspur --rows 256 --out out",
                                     folder);
    ASSERT_EQ(kit.status, 0) << kit.err;
    const nlohmann::json summary = nlohmann::json::parse(ReadFile(folder.File("out/summary.json")));
    EXPECT_EQ(summary["time_domain"]["ran"], false);
    EXPECT_EQ(summary["time_domain"]["reason"],
              "the receiver Larkspur: " + folder.File("kit/Larkspur.ami") +
                  " declares GetWave_Exists False");
    EXPECT_NE(summary["receiver"]["parameters"].get<std::string>().find("Cr\\xE9teil"),
              std::string::npos);
    EXPECT_TRUE(summary.contains("escaped_bytes"));

    std::string samples;
    for (int n = 0; n < 256; ++n) samples += n == 3 ? "1e11\n" : n == 4 ? "5e10\n" : "0\n";
    const std::string channel = folder.Write("canal-\xE9t\xE9.txt", samples);
    const std::string latin1 = Faulty("latin1_message");
    for (const std::string& command :
         {"link --tx " + transmitter + " --rx " + latin1 + " --bits 100 --channel '" + channel +
              "' --out latin1",
          "sweep --tx " + transmitter + " --rx " + latin1 + " --grid DE_Level=1,2 --channel '" +
              channel + "' --out latin1-sweep"}) {
        const ToolRun run = RunZenthLink(command, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const std::string out = command.substr(command.rfind(' ') + 1);
        const std::string text = ReadFile(folder.File(out + "/summary.json"));
        const nlohmann::json parsed = nlohmann::json::parse(text);
        EXPECT_TRUE(parsed.contains("escaped_bytes")) << command;
        EXPECT_NE(text.find("canal-\\\\xE9t\\\\xE9.txt"), std::string::npos) << command;
    }
    const nlohmann::json linked =
        nlohmann::json::parse(ReadFile(folder.File("latin1/summary.json")));
    EXPECT_NE(linked["receiver"]["ami_init"]["message"].get<std::string>().find(
                  "D\\xE9bit r\\xE9gl\\xE9."),
              std::string::npos);
}

// An earlier run's results are replaced; anything else in --out is the
// user's, and the run is refused before it removes or reads anything there.
TEST(ZenthLinkOutputFolder, NeverRemovesOrReadsFromWhatItReplaces) {
    const std::string link = "link --tx " + transmitter + " --rx " + receiver + " --rows 256";
    const struct {
        const char* name;
        const char* file;  // written into the earlier results with the text "the user's"
        bool listed;       // listed in their manifest, then changed
        std::string command, error;
    } cases[] = {
        {"a file of the user's", "notes.txt", false, link + " --out R",
         "--out R: holds notes.txt, which no earlier run of zenth-link wrote there (or it was "
         "changed since); give a new or an empty folder (the folder is replaced by the results)"},
        {"a result the user changed", "summary.json", true, link + " --out R",
         "--out R: holds summary.json, which no earlier run of zenth-link wrote there (or it "
         "was changed since); give a new or an empty folder (the folder is replaced by the "
         "results)"},
        {"a channel in --out", "channel.txt", false, link + " --channel R/channel.txt --out R",
         "--channel R/channel.txt: lies in --out R, which the results replace; move it elsewhere "
         "or give another --out"},
        {"a library in --out", "lib.so", false,
         "link --tx " + transmitter + " --rx R/lib.so --out R",
         "--rx R/lib.so: lies in --out R, which the results replace; move it elsewhere or give "
         "another --out"},
        {"parts in --out", "p1/part.json", false, "merge --out R R/p1 R/p2",
         "the part R/p1: lies in --out R, which the results replace; move it elsewhere or give "
         "another --out"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        fs::create_directories(folder.File("R/p2"));
        folder.Write("R/summary.json", "{\"complete\": true}\n");
        folder.Write("R/p2/part.json", "{}\n");
        fs::create_directories(fs::path(folder.File(std::string("R/") + c.file)).parent_path());
        if (!c.listed) QuorvelZenthLink::WriteManifest(folder.File("R"));
        folder.Write(std::string("R/") + c.file, "the user's");
        if (c.listed) {
            QuorvelZenthLink::WriteManifest(folder.File("R"));
            folder.Write(std::string("R/") + c.file, "the user's, changed");
        }
        const auto before = Snapshot(folder.File("R"));
        const ToolRun run = RunZenthLink(c.command, folder);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "zenth-link: " + c.error + "\n");
        EXPECT_EQ(Snapshot(folder.File("R")), before);
        EXPECT_EQ(Leftovers(folder, "R"), std::vector<std::string>());
    }
}

// A run that fails leaves nothing behind: not the folders above --out it
// made, not its private folder when a file-size limit stops a write. And a
// run clears away the private folders of runs with its --out that died,
// never those of a run still at work or folders that only look like them.
TEST(ZenthLinkOutputFolder, LeavesNothingAndClearsOnlyWhatDeadRunsLeft) {
    ScratchFolder folder;
    const std::string link = "link --tx " + transmitter + " --rx " + receiver + " --rows 256";
    const ToolRun refused = RunZenthLink(link + " --channel absent.txt --out a/b/out", folder);
    EXPECT_EQ(refused.status, 2);
    EXPECT_FALSE(fs::exists(folder.File("a")));

    const ToolRun limited = RunZenthLink(link + " --bits 100 --out out", folder, 0, 117);
    EXPECT_EQ(limited.status, 1) << limited.err;
    EXPECT_EQ(limited.err.rfind("zenth-link: cannot write ", 0), 0u) << limited.err;
    EXPECT_NE(limited.err.find(": File too large\n"), std::string::npos) << limited.err;
    EXPECT_FALSE(fs::exists(folder.File("out")));
    EXPECT_EQ(Leftovers(folder), std::vector<std::string>());

    // A dead run's folder (its marker free), a live run's (its marker
    // locked, here by this test) and a look-alike without a marker.
    for (const char* name : {".out.partial-dead01", ".out.partial-alive1", ".out.earlier-other1"}) {
        fs::create_directories(folder.File(name));
        folder.Write(std::string(name) + "/pulse.csv", "half written");
    }
    folder.Write(".out.partial-dead01/.zenth-link-run", "");
    const std::string alive = folder.Write(".out.partial-alive1/.zenth-link-run", "");
    const int lock = open(alive.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const ToolRun rerun = RunZenthLink(link + " --bits 100 --out out", folder);
    close(lock);
    EXPECT_EQ(rerun.status, 0) << rerun.err;
    EXPECT_EQ(Leftovers(folder),
              (std::vector<std::string>{".out.earlier-other1", ".out.partial-alive1"}));
}

// A model's message is read for the parameters it took at their defaults,
// whatever its length and content.
TEST(ModelMessages, NoticesOfDefaultsAreTakenApartAndAnythingElseKept) {
    const std::string notice =
        "The IBIS-AMI model, Larkspur, is unable to initialize the parameter EQ_Level from the "
        "AMI_Init arguments.  The model will use the default setting. ";
    const QuorvelZenthLink::InitNotices split = QuorvelZenthLink::SplitNotices(
        "Ready. " + notice + "Gain 2, odd. " +
        "The IBIS-AMI model, Larkspur, is unable to initialize the parameter Limit from the "
        "AMI_Init arguments.  The model will use the default setting.");
    EXPECT_EQ(split.model, "Larkspur");
    EXPECT_EQ(split.defaulted, (std::vector<std::string>{"EQ_Level", "Limit"}));
    EXPECT_EQ(split.other, "Ready. Gain 2, odd.");
    std::string openings;
    for (int i = 0; i < 100000; ++i) openings += "The IBIS-AMI model, ";
    for (const std::string& hostile :
         {"The IBIS-AMI model, " + std::string(1 << 22, 'a'), openings + "x,",
          "The IBIS-AMI model, X, is unable to initialize the parameter " +
              std::string(1 << 22, 'p'),
          std::string(1 << 22, ',') + notice}) {
        const QuorvelZenthLink::InitNotices parts = QuorvelZenthLink::SplitNotices(hostile);
        EXPECT_EQ(parts.defaulted.size(), hostile.back() == ' ' ? 1u : 0u);
    }
}

// One reader for every number a user or a file gives: decimal, finite.
TEST(DecimalNumbers, OnlyFiniteDecimalNumbersAreRead) {
    using QuorvelZenthSignal::DecimalRead;
    const struct {
        const char* text;
        DecimalRead read;
        double value;
    } cases[] = {
        {"1", DecimalRead::Read, 1},
        {"-0.5", DecimalRead::Read, -0.5},
        {"+.25", DecimalRead::Read, 0.25},
        {"5.", DecimalRead::Read, 5},
        {"2.5e-1", DecimalRead::Read, 0.25},
        {"1E+3", DecimalRead::Read, 1000},
        {"1e-400", DecimalRead::Read, 0},
        {"0x10", DecimalRead::NotDecimal, 0},
        {"0x1p-40", DecimalRead::NotDecimal, 0},
        {"1e400", DecimalRead::Overflow, 0},
        {"-1e309", DecimalRead::Overflow, 0},
        {"inf", DecimalRead::NotFinite, 0},
        {"-Infinity", DecimalRead::NotFinite, 0},
        {"nan", DecimalRead::NotFinite, 0},
        {"NaN(1)", DecimalRead::NotFinite, 0},
        {"", DecimalRead::NotDecimal, 0},
        {".", DecimalRead::NotDecimal, 0},
        {"e5", DecimalRead::NotDecimal, 0},
        {"1e", DecimalRead::NotDecimal, 0},
        {"--1", DecimalRead::NotDecimal, 0},
        {" 1", DecimalRead::NotDecimal, 0},
        {"1 ", DecimalRead::NotDecimal, 0},
        {"1,5", DecimalRead::NotDecimal, 0},
        {"1.2.3", DecimalRead::NotDecimal, 0},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(QuorvelZenthSignal::ReadDecimalNumber(c.text, value), c.read) << c.text;
        if (c.read == DecimalRead::Read) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    double value = 0;
    EXPECT_EQ(QuorvelZenthSignal::ReadDecimalNumber(std::string("1\0"
                                                                "5",
                                                                3),
                                                    value),
              DecimalRead::NotDecimal);
}

}  // namespace
