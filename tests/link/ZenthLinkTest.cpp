// The zenth-link program: a link in both flows on good input, and one clear
// error line, a non-zero exit and no summary.json on every kind of bad input.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "LinkTestSupport.h"
#include "ResultsManifest.h"

using namespace QuorvelZenthLinkTest;

namespace {

// Library paths are fixed when the tests are built. Each option string starts with a space so it
// can be appended straight after a subcommand such as "link".
const std::string transmitter = QZ_TRANSMITTER_LIBRARY;
const std::string receiver = QZ_RECEIVER_LIBRARY;
const std::string knob = QZ_KNOB_LIBRARY;
const std::string bothModels = " --tx " + transmitter + " --rx " + receiver;
const std::string kit = QZ_KIT_IBS;
// Takes the transmitter from the kit's .ibs file by model name rather than from a library path;
// the receiver half is added per test.
const std::string kitTransmitter = " --tx-ibs " + kit + " --tx-model Foxglove";

// A PNG begins with one non-text byte followed by the letters PNG, so bytes 1 to 3 are compared. A
// missing file, or one shorter than eight bytes, leaves the stream failed and gives false.
bool IsPng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    return in && std::string(magic + 1, 3) == "PNG";
}

// Parsing throws when the file is absent or not valid JSON. Callers therefore assert a zero exit
// status first, so a failed run stops the test before this point.
nlohmann::json Summary(const ScratchFolder& folder) {
    std::ifstream in(folder.File("out/summary.json"));
    return nlohmann::json::parse(in);
}

TEST(ZenthLink, LinkOnATouchstoneChannelGivesBothFlowsPicturesAndSummary) {
    ScratchFolder folder;
    // 600 frequency points 100 MHz apart, written in GHz with magnitude and angle. The channel is
    // known in closed form, so a bad conversion would show up in the eye figures.
    const std::string channel = folder.Write(
        "channel.s2p",
        TwoPortText(ClosedFormChannel(), 100e6, 600, "GHz", TouchstoneFormat::MagnitudeAngle));
    const ToolRun run = RunZenthLink("link" + bothModels + " --channel " + channel +
                                         " --tx-param DE_Level=1 --rx-param EQ_Level=3 "
                                         "--prbs 15 --bits 400 --out out",
                                     folder);
    // ASSERT rather than EXPECT, so that a failed run does not go on to read a summary that was
    // never written.
    ASSERT_EQ(run.status, 0) << run.err;
    // Good input must produce no warnings at all on standard error.
    EXPECT_EQ(run.err, "");
    for (const char* picture : {"pulse.png", "eye.png", "bathtub.png"}) {
        EXPECT_TRUE(IsPng(folder.File("out/") + picture)) << picture;
    }
    // The receiver's debug log is written into the output folder, not into the working folder.
    EXPECT_TRUE(std::filesystem::exists(folder.File("out/rx_init_debug_log.txt")))
        << "the models' logs go beside the results";
    const nlohmann::json summary = Summary(folder);
    EXPECT_EQ(summary["complete"], true);
    EXPECT_EQ(summary["channel"]["kind"], "touchstone");
    EXPECT_EQ(summary["transmitter"]["parameters"], "(Foxglove (DE_Level 1))");
    EXPECT_EQ(summary["receiver"]["parameters"], "(Larkspur (EQ_Level 3))");
    EXPECT_EQ(summary["receiver"]["library"]["path"],
              std::filesystem::canonical(receiver).string());
    // Only the length of the build ID is checked, at 40 characters, since its value changes with
    // every build.
    EXPECT_EQ(summary["receiver"]["library"]["gnu_build_id"].get<std::string>().size(), 40u);
    // Both flows must leave an open eye, yet one narrower than a whole unit interval, as any real
    // channel closes it somewhat.
    for (const char* flow : {"statistical", "time_domain"}) {
        EXPECT_GT(summary[flow]["eye_height_v"].get<double>(), 0.05) << flow;
        EXPECT_GT(summary[flow]["eye_width_ui"].get<double>(), 0.2) << flow;
        EXPECT_LT(summary[flow]["eye_width_ui"].get<double>(), 1.0) << flow;
    }
    // No BER target is passed on the command line, so this is the value the statistical flow uses
    // by default.
    EXPECT_EQ(summary["statistical"]["ber"], 1e-12);
    EXPECT_EQ(summary["time_domain"]["prbs"], 15);
    // 400 bits are sent, and more than 300 of them must actually be counted in the time-domain
    // eye.
    EXPECT_GT(summary["time_domain"]["observed_bits"].get<int>(), 300);
    EXPECT_TRUE(summary["definitions"].contains("statistical.eye_height"));
}

// What ami_host does for one library, with a model that has no AMI_GetWave
// in the link: the time-domain flow is left out and said so.
// The example link at the sample intervals a simulator may pick, each with
// the same channel length in time: both flows' eyes and the transmitter's
// linear-mode pulse peak (seen through the receiver pass-through) within
// 1 % of their values at 256 samples per bit.
TEST(ZenthLink, ExampleLinkIsTheSameAtEverySampleRate) {
    const std::string passThrough = QZ_RECEIVER_PASS_THROUGH_LIBRARY;
    struct Figures {
        double statistical, timeDomain, transmitterPeak;
    };
    // The channel always lasts 16 bits. For example, at 16 samples per bit the interval is
    // 1.25e-10 / 16 = 7.8125e-12 s, with 256 rows; at 256 samples per bit it is 4.8828125e-13 s,
    // with 4096 rows. %.17g prints the interval so that it reads back as the same double.
    auto figuresAt = [&](int samplesPerBit) {
        ScratchFolder folder;
        char grid[96];
        std::snprintf(grid, sizeof grid, " --sample-interval %.17g --rows %d --bits 1000",
                      1.25e-10 / samplesPerBit, 16 * samplesPerBit);
        // No --channel is given, so the tool's own example channel is used at each rate.
        const ToolRun link = RunZenthLink("link" + bothModels + grid + " --out out", folder);
        EXPECT_EQ(link.status, 0) << link.err;
        // The second run writes to "tx" in the same folder, so Summary below still reads the first
        // run's out/summary.json.
        const ToolRun alone = RunZenthLink(
            "link --tx " + transmitter + " --rx " + passThrough + grid + " --out tx", folder);
        EXPECT_EQ(alone.status, 0) << alone.err;
        const nlohmann::json summary = Summary(folder);
        Figures figures{summary["statistical"]["eye_height_v"].get<double>(),
                        summary["time_domain"]["eye_height_v"].get<double>(), 0};
        std::ifstream pulse(folder.File("tx/pulse.csv"));
        std::string line;
        std::getline(pulse, line);
        EXPECT_EQ(line, "time_s,channel_v,link_v");
        // The link_v column is the last one, so the text after the final comma is parsed and the
        // largest value is kept.
        while (std::getline(pulse, line)) {
            figures.transmitterPeak =
                std::max(figures.transmitterPeak, std::stod(line.substr(line.rfind(',') + 1)));
        }
        return figures;
    };
    // 256 samples per bit serves as the reference. Every coarser rate must match its eyes and its
    // pulse peak within 1 %.
    const Figures finest = figuresAt(256);
    // Guards against comparing against a near-zero reference, where a 1 % band would accept almost
    // anything.
    EXPECT_GT(finest.transmitterPeak, 0.9);
    for (int samplesPerBit : {16, 32, 64, 128}) {
        const Figures figures = figuresAt(samplesPerBit);
        EXPECT_NEAR(figures.statistical, finest.statistical, 0.01 * finest.statistical)
            << samplesPerBit << " samples per bit";
        EXPECT_NEAR(figures.timeDomain, finest.timeDomain, 0.01 * finest.timeDomain)
            << samplesPerBit << " samples per bit";
        EXPECT_NEAR(figures.transmitterPeak, finest.transmitterPeak, 0.01 * finest.transmitterPeak)
            << samplesPerBit << " samples per bit";
    }
}

TEST(ZenthLink, RunDrivesOneLibraryAndLinkSkipsAMissingGetWave) {
    ScratchFolder folder;
    const ToolRun run =
        RunZenthLink("run " + receiver + " --param EQ_Level=4 --bits 40 --rows 512", folder);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("parameters: (Larkspur (EQ_Level 4))\nAMI_Init: result 1\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("AMI_GetWave: result 1 over 2560 samples"), std::string::npos);
    EXPECT_NE(run.out.find("AMI_Close: result 1"), std::string::npos);

    // The pass-through library sits beside the receiver library. Used here as the transmitter, it
    // has no AMI_GetWave, so the link must skip the time-domain flow instead of failing.
    const std::string passThrough =
        std::filesystem::path(receiver).parent_path() / "Zenth_Rx_Pass_Through_x64.so";
    const ToolRun link =
        RunZenthLink("link --tx " + passThrough + " --rx " + receiver + " --out out", folder);
    ASSERT_EQ(link.status, 0) << link.err;
    EXPECT_NE(link.out.find("time-domain flow skipped: the transmitter Zenth_Rx_Pass_Through "
                            "does not export AMI_GetWave"),
              std::string::npos)
        << link.out;
    // The skip is recorded in the summary, and the eye picture from the time-domain flow is not
    // written.
    EXPECT_EQ(Summary(folder)["time_domain"]["ran"], false);
    EXPECT_FALSE(std::filesystem::exists(folder.File("out/eye.png")));
}

// Both models as a simulator finds them in the kit: the library of this
// platform, every parameter the .ami files pass at its default unless set.
TEST(ZenthLink, LinkTakesModelsFromAKit) {
    ScratchFolder folder;
    const ToolRun run = RunZenthLink("link" + kitTransmitter + " --rx-ibs " + kit +
                                         " --rx-model Larkspur --rx-param EQ_Level=3 --bits 100 "
                                         "--out out",
                                     folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json summary = Summary(folder);
    // Every parameter the .ami file passes appears, at its default unless set on the command line.
    EXPECT_EQ(summary["transmitter"]["parameters"],
              "(Foxglove (VOD_Level 7) (DE_Level 2) (gain_debugonly 1) (LTI_mode 1))");
    EXPECT_EQ(summary["receiver"]["parameters"], "(Larkspur (EQ_Level 3) (Limit 0) (LTI_mode 1))");
    EXPECT_EQ(summary["receiver"]["ibs"], kit);
    // The library is resolved from the kit's folder; its file name is the same as the receiver
    // library's.
    EXPECT_EQ(summary["receiver"]["library"]["path"],
              std::filesystem::canonical(std::filesystem::path(kit).parent_path() /
                                         std::filesystem::path(receiver).filename())
                  .string());
}

// One row of the bad-input table. An empty file means the case needs no path. Empty contents mean
// nothing is written, which is how the missing-file cases work.
struct BadInput {
    const char* name;
    const char* file;  // written into the scratch folder when not empty
    const char* contents;
    std::string arguments;  // FILE stands for the file's path
    std::string error;      // the one error line, FILE again for the path
};

// Names the case in test listings instead of dumping its bytes.
void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class ZenthLinkBadInput : public testing::TestWithParam<BadInput> {};

TEST_P(ZenthLinkBadInput, OneErrorLineNonZeroExitNoSummary) {
    const BadInput& input = GetParam();
    ScratchFolder folder;
    // The path is built even when no file is written, so FILE can name something that does not
    // exist.
    std::string path = folder.File(input.file);
    if (input.contents[0] != '\0') folder.Write(input.file, input.contents);
    // Each "FILE" is replaced by the path. The search resumes after the inserted text, so a path
    // that itself contains "FILE" is not substituted again.
    const auto fill = [&](std::string text) {
        for (std::size_t at = text.find("FILE"); at != std::string::npos;
             at = text.find("FILE", at + path.size())) {
            text.replace(at, 4, path);
        }
        return text;
    };
    // An earlier run's results (what it wrote, as its manifest lists it)
    // are removed once the run starts: they must not pass for this one's.
    std::filesystem::create_directories(folder.File("out"));
    folder.Write("out/summary.json", "{\"complete\": true}\n");
    // The manifest is taken from the folder's present contents, so it is written after the planted
    // summary.
    QuorvelZenthLink::WriteManifest(folder.File("out"));

    // Every case writes to the same "out" folder that holds the stale results.
    const ToolRun run = RunZenthLink(fill(input.arguments) + " --out out", folder);
    EXPECT_NE(run.status, 0);
    // The whole of standard error must be exactly this one prefixed line, with FILE replaced the
    // same way as in the arguments.
    EXPECT_EQ(run.err, "zenth-link: " + fill(input.error) + "\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("out/summary.json")));
}

// A short run of 100 bits with both test models, so that only the channel file given as FILE
// differs between the Touchstone and impulse-file cases.
const std::string linkWith = "link" + bothModels + " --bits 100 --channel FILE";
const std::string s2pHeader = "# GHz S RI R 50\n";

// Each case is named by its name field, so names must be unique and contain only letters, digits
// and underscores, as googletest requires of parameter names.
INSTANTIATE_TEST_SUITE_P(
    Cases, ZenthLinkBadInput,
    testing::Values(
        BadInput{"MissingTouchstone", "absent.s2p", "", linkWith,
                 "FILE: cannot open: No such file or directory"},
        BadInput{"FourPortDataInTwoPortFile", "wrong.s2p",
                 "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0 0 0 0 0 0 0 0 0\n", linkWith,
                 "FILE:2: 17 numbers where a 2-port line (frequency and 4 complex values) needs "
                 "9: wrong port count for this file"},
        BadInput{"TwoPortDataInFourPortFile", "wrong.s4p",
                 "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 1 0 1 0 0 0\n", linkWith,
                 "FILE:3: 9 numbers where a row of a 4-port record (4 complex values) needs 8: "
                 "a frequency and 4 complex values on every line is a 2-port file; is this a "
                 "2-port file named .s4p?"},
        BadInput{"FrequenciesNotIncreasing", "order.s2p",
                 "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 1 0 1 0 0 0\n2 0 0 1 0 1 0 0 0\n",
                 linkWith, "FILE:4: frequency 2e+09 Hz is not above the previous one, 2e+09 Hz"},
        BadInput{"NotANumber", "nan.s2p",
                 "# GHz S MA R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 nan 0 1 0 0 0\n", linkWith,
                 "FILE:3: 'nan' is not a finite number"},
        BadInput{"HexadecimalInTouchstone", "hex.s2p",
                 "# GHz S MA R 50\n1 0 0 1 0 1 0 0 0\n0x1p1 0 0 1 0 1 0 0 0\n", linkWith,
                 "FILE:3: '0x1p1' is not a decimal number"},
        BadInput{"HexadecimalInImpulseFile", "impulse.txt", "0.1\n0x1p-3\n", linkWith,
                 "FILE:2: not a number in: 0x1p-3"},
        BadInput{"TruncatedLine", "short.s2p",
                 "! cut off\n# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n2 0 0 1\n", linkWith,
                 "FILE:4: 4 numbers where a 2-port line (frequency and 4 complex values) "
                 "needs 9: truncated line"},
        BadInput{"TruncatedRecord", "cut.s4p",
                 "# GHz S RI R 50\n1 0 0 1 0 1 0 0 0\n0 0 0 0 0 0 0 0\n", linkWith,
                 "FILE:3: the file ends inside the record of frequency 1e+09 Hz (2 of 4 lines): "
                 "truncated"},
        BadInput{"ImpulseFileNotANumber", "impulse.txt", "0.1\n0.2\nnan\n", linkWith,
                 "FILE:3: not a number in: nan"},
        BadInput{"ImpulseFileTruncatedRow", "impulse.txt", "# through, aggressor\n0.1 0.0\n0.2\n",
                 linkWith, "FILE:3: 1 columns where the first row has 2"},
        BadInput{"MissingLibrary", "absent.so", "", "link --tx FILE --rx " + receiver,
                 "the transmitter cannot load FILE: FILE: cannot open shared object file: No "
                 "such file or directory"},
        BadInput{"UnknownModel", "", "", "link" + bothModels + " --rx-model Bluebell",
                 "unknown model 'Bluebell': " + receiver + " is the model Larkspur"},
        BadInput{"UnknownParameter", "", "", "link" + bothModels + " --rx-param Boost=3",
                 "unknown parameter 'Boost' of the receiver Larkspur (it reads EQ_Level, Limit, "
                 "LTI_mode)"},
        BadInput{"UnknownSweepParameter", "", "",
                 "sweep" + bothModels + " --grid EQ_Level=0:3 --grid Boost=1,2",
                 "--grid 'Boost=1,2': unknown parameter 'Boost' (the transmitter Foxglove reads "
                 "VOD_Level, DE_Level, gain_debugonly, LTI_mode; the receiver Larkspur reads "
                 "EQ_Level, Limit, LTI_mode; a parameter of a model that does not say takes tx. "
                 "or rx.)"},
        BadInput{"SweepParameterOfBothModels", "", "",
                 "sweep" + bothModels + " --grid LTI_mode=0,1",
                 "--grid 'LTI_mode=0,1': both models read LTI_mode; write tx.LTI_mode or "
                 "rx.LTI_mode"},
        BadInput{"SweepRangeBackwards", "", "", "sweep" + bothModels + " --grid EQ_Level=5:1",
                 "--grid 'EQ_Level=5:1': '5:1' is not a range FIRST:LAST[:STEP] of decimal "
                 "numbers with FIRST <= LAST and STEP > 0"},
        BadInput{"ModelFailsInit", "", "",
                 "link --tx " + knob + " --tx-param Fail=1 --rx " + receiver,
                 "the transmitter Knob (" + std::filesystem::canonical(knob).string() +
                     ") failed AMI_Init: Knob refuses to start: Fail is set."},
        BadInput{"KitWithoutTheModel", "", "",
                 "link" + kitTransmitter + " --rx-ibs " + kit + " --rx-model Bluebell",
                 kit + " has no [Model] Bluebell; its models are Foxglove, Zenth_Tx_Pass_Through, "
                       "Larkspur, Zenth_Rx_Pass_Through"},
        BadInput{"KitSettingOutOfRange", "", "",
                 "link" + kitTransmitter + " --rx-ibs " + kit +
                     " --rx-model Larkspur --rx-param EQ_Level=16",
                 "EQ_Level 16: outside the range 0 to 15 that " +
                     (std::filesystem::path(kit).parent_path() / "Larkspur.ami").string() +
                     " declares"},
        BadInput{"MissingKit", "absent.ibs", "",
                 "link" + kitTransmitter + " --rx-ibs FILE --rx-model Larkspur",
                 "FILE does not exist"},
        BadInput{"LibraryAndKitBoth", "", "",
                 "link" + kitTransmitter + " --rx " + receiver + " --rx-ibs " + kit +
                     " --rx-model Larkspur",
                 "give the receiver either as --rx LIBRARY or as --rx-ibs KIT.ibs with "
                 "--rx-model NAME"}),
    [](const testing::TestParamInfo<BadInput>& param) { return param.param.name; });

}  // namespace
