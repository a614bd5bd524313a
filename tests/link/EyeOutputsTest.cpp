// `zenth-link link` with noise and jitter: the statistical eye's bounds, the
// data files beside the pictures, the flow consistency, and one error line
// naming the option and its range for each bad noise or jitter value.
#include <gtest/gtest.h>

#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "LinkTestSupport.h"

using namespace QuorvelZenthLinkTest;

namespace {

// Command-line fragment naming the test's own transmitter and receiver libraries. It begins with a
// space so it can follow a command name such as "link" or "sweep".
const std::string models =
    std::string(" --tx ") + QZ_TRANSMITTER_LIBRARY + " --rx " + QZ_RECEIVER_LIBRARY;

// Returns the file's lines with their newlines stripped by getline. A file that cannot be opened
// gives an empty vector, because the stream fails before the first read.
std::vector<std::string> Lines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Parses `<out>/summary.json` inside the scratch folder. nlohmann::json::parse throws on a missing
// or malformed file, so the test stops with an exception instead of reading empty values.
nlohmann::json Summary(const ScratchFolder& folder, const std::string& out) {
    std::ifstream in(folder.File(out + "/summary.json"));
    return nlohmann::json::parse(in);
}

TEST(EyeOutputs, NoiseAndJitterAreRecordedBoundedAndCloseTheEyes) {
    ScratchFolder folder;
    const std::string common = "link" + models + " --bits 600";
    // The quiet run uses the same models and bit count as the noisy one, so the two summaries
    // differ only in the noise and jitter options. Each run writes its own --out folder in one
    // scratch folder.
    ASSERT_EQ(RunZenthLink(common + " --out quiet", folder).status, 0);
    const ToolRun run = RunZenthLink(
        common + " --rx-noise 0.004 --tx-rj 1e-12 --rx-dj 2e-12 --tx-dcd 1e-12 --out noisy",
        folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json quiet = Summary(folder, "quiet"), noisy = Summary(folder, "noisy");

    const nlohmann::json& settings = noisy["settings"];
    EXPECT_EQ(settings["rx_noise_v"], 0.004);
    EXPECT_EQ(settings["tx_rj_s"], 1e-12);
    EXPECT_EQ(settings["rx_dj_s"], 2e-12);
    EXPECT_EQ(settings["tx_dcd_s"], 1e-12);
    // --rx-rj is not given, so the summary must still record it, as zero.
    EXPECT_EQ(settings["rx_rj_s"], 0.0);
    // The noise's grid, a 128th of its rms, sets a floor under the bound.
    for (const auto& [summary, floor] : {std::pair{&quiet, 1e-4}, std::pair{&noisy, 0.004 / 30}}) {
        const nlohmann::json& eye = (*summary)["statistical"];
        const double height = eye["eye_height_v"].get<double>();
        EXPECT_TRUE(eye["open"].get<bool>());
        EXPECT_GE(eye["eye_height_error_bound_v"].get<double>(), 0.0);
        // The allowed bound is the larger of the floor and 0.2% of the eye height. For example, a
        // 0.3 V eye allows 6e-4 V, which exceeds both floors (1e-4 quiet, about 1.33e-4 noisy).
        EXPECT_LE(eye["eye_height_error_bound_v"].get<double>(), std::max(floor, 2e-3 * height));
    }
    // Noise and jitter close both eyes; the jitter widens the mixture.
    for (const char* flow : {"statistical", "time_domain"}) {
        EXPECT_LT(noisy[flow]["eye_height_v"].get<double>(),
                  quiet[flow]["eye_height_v"].get<double>())
            << flow;
    }
    // With no jitter, the kernel is a single weight, an impulse. Adding jitter must spread it over
    // more than three weights.
    EXPECT_EQ(quiet["statistical"]["jitter_kernel"]["weights"].size(), 1u);
    EXPECT_GT(noisy["statistical"]["jitter_kernel"]["weights"].size(), 3u);

    for (const char* role : {"transmitter", "receiver", "link"}) {
        const nlohmann::json& figure = noisy["flow_consistency"][role];
        const double ratio = figure["getwave_vs_init_rms_ratio"].get<double>();
        EXPECT_GE(ratio, 0.0) << role;
        // The warning flag must match the ratio test exactly: a ratio of exactly 0.1 gives no
        // warning.
        EXPECT_EQ(figure["warning"].get<bool>(), ratio > 0.1) << role;
    }
    // The flow-consistency report must also appear on standard output, not only in summary.json.
    EXPECT_NE(run.out.find("AMI_GetWave against the linear-mode prediction of AMI_Init"),
              std::string::npos);
}

// Each model's figure is its own. A linear model (Knob) gives 0 in either
// place, whatever the other does; with a linear transmitter the receiver's
// own figure is the link's, the whole difference being the receiver's.
TEST(EyeOutputs, EachModelsFlowConsistencyIsItsOwn) {
    const std::string knob = QZ_KNOB_LIBRARY;
    // Each case pairs the Knob library on one side with one of the test's own models on the other.
    // `linear` names the side that holds Knob.
    const struct {
        std::string models, linear;
    } cases[] = {
        {" --tx " + std::string(QZ_TRANSMITTER_LIBRARY) + " --rx " + knob + " --rx-param Gain=2",
         "receiver"},
        {" --tx " + knob + " --tx-param Tap=2 --rx " + QZ_RECEIVER_LIBRARY, "transmitter"},
    };
    for (const auto& c : cases) {
        ScratchFolder folder;
        const ToolRun run = RunZenthLink("link" + c.models + " --bits 600 --out out", folder);
        ASSERT_EQ(run.status, 0) << run.err;
        const nlohmann::json figures = Summary(folder, "out")["flow_consistency"];
        const auto figure = [&](const char* key) {
            return figures[key]["getwave_vs_init_rms_ratio"].get<double>();
        };
        // `other` is the side holding the test's own model, whose figure must exceed 0.1.
        const std::string other = c.linear == "receiver" ? "transmitter" : "receiver";
        EXPECT_LT(figure(c.linear.c_str()), 1e-9) << c.models;
        EXPECT_GT(figure(other.c_str()), 0.1) << c.models << ": our models limit";
        EXPECT_GT(figure("link"), 0.01) << c.models;
        if (c.linear == "transmitter") {
            // When the transmitter is linear, the receiver's figure must equal the link's to a
            // relative tolerance of one part in a million.
            EXPECT_NEAR(figure("receiver"), figure("link"), 1e-6 * figure("link")) << c.models;
        }
        // Each case has a figure above 0.1, so the tool must print its stray warning in both.
        EXPECT_NE(run.out.find("warning: AMI_GetWave strays from the linear-mode prediction by"),
                  std::string::npos)
            << run.out;
    }
}

TEST(EyeOutputs, PulseAndBathtubDataBesideThePictures) {
    ScratchFolder folder;
    const ToolRun run =
        RunZenthLink("link" + models + " --bits 200 --rx-noise 0.003 --out out", folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> pulse = Lines(folder.File("out/pulse.csv"));
    // A header plus more than a thousand rows, so a run of 200 bits still writes a finely sampled
    // pulse.
    ASSERT_GT(pulse.size(), 1000u);
    EXPECT_EQ(pulse[0], "time_s,channel_v,link_v");

    const std::vector<std::string> bathtub = Lines(folder.File("out/bathtub.csv"));
    ASSERT_FALSE(bathtub.empty());
    EXPECT_EQ(bathtub[0], "curve,x,ber_at_most,ber_at_least,below_floor");
    // Counts rows per curve, and rows that still resolve a rate below 1e-13 without reaching the
    // floor.
    std::size_t time = 0, voltage = 0, resolvedBelowTarget = 0;
    for (std::size_t i = 1; i < bathtub.size(); ++i) {
        std::stringstream fields(bathtub[i]);
        std::string curve, x, atMost, atLeast, below;
        std::getline(fields, curve, ',');
        std::getline(fields, x, ',');
        std::getline(fields, atMost, ',');
        std::getline(fields, atLeast, ',');
        std::getline(fields, below, ',');
        (curve == "time" ? time : voltage) += 1;
        EXPECT_LE(std::stod(atLeast), std::stod(atMost)) << bathtub[i];
        // below_floor must be "1" exactly when ber_at_most falls under 1e-20, in either direction.
        EXPECT_EQ(below == "1", std::stod(atMost) < 1e-20) << bathtub[i];
        // With noise the curves pass the target and go on falling, no wall.
        if (below == "0" && std::stod(atMost) < 1e-13) ++resolvedBelowTarget;
    }
    // 128 time points, from two bits at 64 samples each.
    EXPECT_EQ(time, 128u) << "two bits of 64 samples";
    EXPECT_EQ(voltage, 801u);
    EXPECT_GT(resolvedBelowTarget, 2u);
    const nlohmann::json summary = Summary(folder, "out");
    EXPECT_EQ(summary["pictures"]["pulse_data"], "pulse.csv");
    EXPECT_EQ(summary["pictures"]["bathtub_data"], "bathtub.csv");
}

// Without gnuplot on the PATH both commands still write their data, the
// gnuplot scripts and summary.json, list no picture, and say so.
TEST(EyeOutputs, WithoutGnuplotTheDataStayAndTheToolSaysSo) {
    ScratchFolder folder;
    std::filesystem::create_directory(folder.File("empty-path"));
    // PATH points at an empty folder, so no gnuplot, nor any other program, can be found by name.
    // This is why the tool below is run by its quoted full path.
    const std::string noGnuplot = "PATH='" + folder.File("empty-path") + "' ";
    const struct {
        std::string name, options, out;
        std::vector<std::string> data, pictures;
    } commands[] = {
        {"link", " --bits 200", "linked", {"pulse.csv", "bathtub.csv", "plots/pulse.gp"},
         {"pulse.png", "bathtub.png", "eye.png"}},
        {"sweep", " --grid EQ_Level=0:1 --jobs 1", "swept", {"sweep.csv", "plots/sweep.gp"},
         {"sweep.png"}},
    };
    for (const auto& command : commands) {
        const std::string& out = command.out;
        const std::string said = folder.File(out + ".said");
        // Builds the shell line: change to the scratch folder, set the bare PATH, run the tool,
        // send stdout and stderr together into `<out>.said`, and read stdin from /dev/null.
        const std::string shell = "cd '" + folder.path() + "' && " + noGnuplot + "'" +
                                  QZ_ZENTH_LINK + "' " + command.name + models + command.options +
                                  " --out " + out + " >'" + said + "' 2>&1 </dev/null";
        // std::system returns the shell's status. Zero means the tool exited with 0 despite
        // drawing nothing.
        ASSERT_EQ(std::system(shell.c_str()), 0) << shell;
        std::ifstream in(said);
        std::stringstream content;
        content << in.rdbuf();
        const std::string text = content.str();
        EXPECT_NE(text.find("gnuplot is not installed (Debian package gnuplot-nox): no pictures "
                            "were drawn"),
                  std::string::npos)
            << text;
        for (const std::string& file : command.data) {
            EXPECT_TRUE(std::filesystem::is_regular_file(folder.File(out + "/" + file))) << file;
        }
        for (const std::string& file : command.pictures) {
            EXPECT_FALSE(std::filesystem::exists(folder.File(out + "/" + file))) << file;
        }
        const nlohmann::json summary = Summary(folder, out);
        // The pictures entry must say what was not drawn. The loop then checks that no listed
        // value names a .png; get<std::string> throws if a value is not a string.
        EXPECT_TRUE(summary["pictures"].contains("not_drawn"));
        for (const auto& [key, value] : summary["pictures"].items()) {
            EXPECT_EQ(value.get<std::string>().find(".png"), std::string::npos) << key;
        }
    }
}

// A copy of the kit whose .ami files declare jitter and noise: Tx_Rj in
// seconds, Tx_DCD in UI, Rx_Noise in volts; the command line wins.
TEST(EyeOutputs, KitJitterAndNoiseAreTakenUnlessGiven) {
    ScratchFolder folder;
    // The whole kit folder, the parent of the .ibs file, is copied so the .ami edits below leave
    // the build's kit untouched.
    const std::filesystem::path kit = std::filesystem::path(QZ_KIT_IBS).parent_path();
    std::filesystem::copy(kit, folder.File("kit"));
    const auto declare = [&](const std::string& file, const std::string& lines) {
        std::ifstream in(folder.File("kit/" + file));
        std::stringstream text;
        text << in.rdbuf();
        std::string ami = text.str();
        // The new declarations are inserted just after the opening "(Reserved_Parameters" token,
        // on a line of their own.
        const std::size_t at =
            ami.find("(Reserved_Parameters") + std::string("(Reserved_Parameters").size();
        ami.insert(at, "\n" + lines);
        folder.Write("kit/" + file, ami);
    };
    declare("Foxglove.ami",
            "(Tx_Rj (Usage Info) (Type Float) (Value 1e-12))\n"
            "(Tx_DCD (Usage Info) (Type UI) (Value 0.01))");
    declare("Larkspur.ami", "(Rx_Noise (Usage Info) (Type Float) (Value 0.003))");
    const std::string ibs =
        folder.File("kit/") + std::filesystem::path(QZ_KIT_IBS).filename().string();
    const ToolRun run =
        RunZenthLink("link --tx-ibs " + ibs + " --tx-model Foxglove --rx-ibs " + ibs +
                         " --rx-model Larkspur --bits 100 --rx-noise 0.005 --out out",
                     folder);
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json settings = Summary(folder, "out")["settings"];
    EXPECT_EQ(settings["tx_rj_s"], 1e-12);
    // Tx_DCD is declared in UI and recorded in seconds. Here 0.01 UI times 1.25e-10 s per UI gives
    // 1.25e-12 s.
    EXPECT_DOUBLE_EQ(settings["tx_dcd_s"].get<double>(), 0.01 * 1.25e-10);
    // The command line's 0.005 V wins over the kit's 0.003 V. That is why Rx_Noise is missing from
    // the list of values taken from the kit.
    EXPECT_EQ(settings["rx_noise_v"], 0.005);
    EXPECT_EQ(settings["jitter_noise_from_kit"], (nlohmann::json{"Tx_Rj", "Tx_DCD"}));
}

TEST(EyeOutputs, BadNoiseOrJitterGivesOneLineNamingTheOption) {
    const struct {
        const char* option;
        const char* value;
    } cases[] = {{"--rx-noise", "-0.1"},
                 {"--tx-rj", "1e-9"},
                 {"--rx-dj", "abc"},
                 {"--tx-dcd", "-1e-12"},
                 {"--eye-accuracy", "0"}};
    for (const auto& c : cases) {
        ScratchFolder folder;
        const ToolRun run =
            RunZenthLink("link" + models + " " + c.option + " " + c.value + " --out out", folder);
        EXPECT_NE(run.status, 0) << c.option;
        // The option parser's message: its first line names the option and the range.
        const std::string first = run.err.substr(0, run.err.find('\n'));
        EXPECT_NE(first.find(c.option), std::string::npos) << run.err;
        // " to " is the mark of the stated range, as in "0 to 1e-10".
        EXPECT_NE(first.find(" to "), std::string::npos) << run.err;
        // The refusal comes before any result is written, so no summary exists.
        EXPECT_FALSE(std::filesystem::exists(folder.File("out/summary.json"))) << c.option;
    }
}

}  // namespace
