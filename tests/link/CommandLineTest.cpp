// zenth-link as a new user meets it: relative paths wherever the tool
// works, results whose gnuplot scripts run again where the results are
// moved, a sweep along one axis drawn as its table says, the models' debug
// logs in the results, --version, and a near miss on the command line
// answered with what was meant.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "LinkTestSupport.h"

using namespace QuorvelZenthLinkTest;

namespace {

namespace fs = std::filesystem;

// Every test that uses this library gives it as both --tx and --rx, so one model sits on each side
// of the link.
const std::string knob = QZ_KNOB_LIBRARY;

// Four samples per bit, two impulses one bit apart (SweepTest.cpp).
const std::string knobChannel =
    " --channel two-impulses.txt --sample-interval 1e-12 --bit-time 4e-12";

// Writes 24 lines of one sample each, nonzero only at indices 2 and 6; with --sample-interval
// 1e-12 those four samples make one bit. The tests name the file only as two-impulses.txt, so it
// must sit in the scratch folder the tool is run in.
void WriteTwoImpulses(const ScratchFolder& folder) {
    std::ostringstream text;
    for (int n = 0; n < 24; ++n) text << (n == 2 ? 1e12 : n == 6 ? 0.5e12 : 0.0) << '\n';
    folder.Write("two-impulses.txt", text.str());
}

// fs::relative rewrites an absolute path as seen from the scratch folder: a library in a sibling
// of the folder's parent, for example, becomes ../sibling/lib.so. The tool can only find it by
// resolving it against the folder it was started in.
std::string Relative(const std::string& path, const ScratchFolder& folder) {
    return fs::relative(path, folder.path()).string();
}

// Column `column` (from 0) of every line after the first.
std::vector<double> CsvColumn(const std::string& path, int column) {
    // The first line, the header, is read and dropped before the loop.
    std::ifstream in(path);
    std::vector<double> values;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::stringstream fields(line);
        std::string field;
        // For column 2 this reads three fields and keeps the third; std::stod throws if that field
        // is not a number.
        for (int c = 0; c <= column; ++c) std::getline(fields, field, ',');
        values.push_back(std::stod(field));
    }
    return values;
}

TEST(CommandLine, RelativePathsMeanWhatTheyMeantWhereTheCommandWasGiven) {
    ScratchFolder folder;
    WriteTwoImpulses(folder);
    // The same relative path is given to both --tx and --rx.
    const std::string library = Relative(knob, folder);
    const ToolRun byLibrary = RunZenthLink("sweep --tx " + library + " --rx " + library +
                                               knobChannel + " --grid tx.Tap=0:2 --out sweep",
                                           folder);
    EXPECT_EQ(byLibrary.status, 0) << byLibrary.err;
    // The relative .ibs path must also lead to the models it names, Foxglove and Larkspur, and
    // through them to their libraries.
    const std::string kit = Relative(QZ_KIT_IBS, folder);
    const ToolRun byKit =
        RunZenthLink("sweep --tx-ibs " + kit + " --tx-model Foxglove --rx-ibs " + kit +
                         " --rx-model Larkspur --rows 512 --grid "
                         "EQ_Level=3:4 --jobs 1 --out kit-sweep",
                     folder);
    EXPECT_EQ(byKit.status, 0) << byKit.err;
    // Both the library and the --dump-impulse target are relative, so the dump must land in the
    // scratch folder itself.
    const ToolRun run = RunZenthLink("run " + Relative(QZ_RECEIVER_LIBRARY, folder) +
                                         " --rows 512 --bits 40 --dump-impulse impulse.txt",
                                     folder);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(folder.File("impulse.txt")));
}

// With one axis the picture is the table's curve, every value in place.
TEST(CommandLine, OneAxisSweepIsDrawnAsItsTableSays) {
    ScratchFolder folder;
    WriteTwoImpulses(folder);
    // tx.Tap=0:10 gives the eleven values 0 to 10, which is why the table must have 11 rows.
    const ToolRun run = RunZenthLink(
        "sweep --tx " + knob + " --rx " + knob + knobChannel + " --grid tx.Tap=0:10 --out sweep",
        folder);
    ASSERT_EQ(run.status, 0) << run.err;
    // Column 2 from 0, the third field of each row, is taken as the eye height of that row.
    const std::vector<double> heights = CsvColumn(folder.File("sweep/sweep.csv"), 2);
    ASSERT_EQ(heights.size(), 11u);
    std::ifstream slice(folder.File("sweep/plots/sweep_slice.dat"));
    std::size_t index = 0, row = 0;
    double height = 0;
    std::size_t point = 0;
    // Each record of the slice is read as the triple index, row, height until reading fails. With
    // one axis, the row is always 0 and the index counts up from 0.
    while (slice >> index >> row >> height) {
        ASSERT_LT(point, heights.size());
        EXPECT_EQ(index, point);
        EXPECT_EQ(row, 0u);
        // The tolerance is 1e-8 of the height plus 1e-12, so a row whose eye height is 0 must
        // match to within 1e-12.
        EXPECT_NEAR(height, heights[point], 1e-8 * heights[point] + 1e-12) << "point " << point;
        ++point;
    }
    // This fails when the slice has fewer points than the table; extra points are caught at the
    // ASSERT_LT inside the loop.
    EXPECT_EQ(point, heights.size());
}

// The results are moved; `cd plots && gnuplot SCRIPT` redraws each picture.
TEST(CommandLine, PictureScriptsRunAgainWhereverTheResultsGo) {
    ScratchFolder folder;
    WriteTwoImpulses(folder);
    const std::string models = " --tx " + knob + " --rx " + knob + knobChannel;
    ASSERT_EQ(RunZenthLink("link" + models + " --bits 200 --out link", folder).status, 0);
    // This sweep has two axes, tx.Tap with 3 values and rx.Gain with 2, unlike the one-axis sweep
    // above.
    ASSERT_EQ(
        RunZenthLink("sweep" + models + " --grid tx.Tap=0:2 --grid rx.Gain=1,2 --out sweep", folder)
            .status,
        0);
    const struct {
        std::string results;
        std::vector<std::pair<std::string, std::string>> scripts;  // script, picture
    } runs[] = {
        {"link", {{"pulse.gp", "pulse.png"}, {"stateye.gp", "bathtub.png"}, {"eye.gp", "eye.png"}}},
        {"sweep", {{"sweep.gp", "sweep.png"}}}};
    for (const auto& results : runs) {
        const std::string moved = folder.File("moved-" + results.results);
        // The whole results folder is renamed, so a script that holds the old absolute path cannot
        // find its data.
        fs::rename(folder.File(results.results), moved);
        for (const auto& [script, picture] : results.scripts) {
            // The old picture is removed first, so the check after gnuplot proves that the script
            // drew it again.
            fs::remove(moved + "/" + picture);
            const std::string command =
                "cd '" + moved + "/plots' && gnuplot " + script + " >/dev/null 2>&1";
            // std::system returns 0 only when the command as a whole succeeds, so both the cd and
            // gnuplot must succeed; gnuplot's output is thrown away.
            EXPECT_EQ(std::system(command.c_str()), 0) << command;
            EXPECT_TRUE(fs::is_regular_file(moved + "/" + picture)) << picture;
        }
    }
}

// `run` keeps the model's debug log in --out, never in the current folder.
TEST(CommandLine, RunWritesTheDebugLogIntoTheResults) {
    ScratchFolder folder;
    const std::string run = "run " + std::string(QZ_RECEIVER_LIBRARY) + " --rows 512 --bits 40";
    const ToolRun kept = RunZenthLink(run + " --out logs", folder);
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_TRUE(fs::is_regular_file(folder.File("logs/rx_init_debug_log.txt")));
    std::ifstream in(folder.File("logs/summary.json"));
    // summary.json in the same --out folder records the command and the result that ami_init
    // returned.
    const nlohmann::json summary = nlohmann::json::parse(in);
    EXPECT_EQ(summary["command"], "run");
    EXPECT_EQ(summary["model"]["ami_init"]["result"], 1);
    // The same command without --out must still succeed, must say on stdout how to keep the log,
    // and must leave no file named with debug_log in the folder it ran in.
    const ToolRun unkept = RunZenthLink(run, folder);
    ASSERT_EQ(unkept.status, 0) << unkept.err;
    EXPECT_NE(unkept.out.find("give --out DIR to keep its debug log"), std::string::npos);
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        EXPECT_EQ(entry.path().filename().string().find("debug_log"), std::string::npos)
            << entry.path();
    }
}

// A value the model cannot take stops the tool before anything runs, the
// same whether the model comes from the kit's .ibs file or as the library
// of the kit by its path. A library with no kit around it answers for
// itself: it cannot read "abc", it refuses a level out of its range.
TEST(CommandLine, AValueTheModelCannotTakeIsRefusedWithOrWithoutAKit) {
    ScratchFolder folder;
    const std::string kit = QZ_KIT_IBS;
    // This is the library beside the kit's .ibs, given directly with --rx instead of through
    // --rx-ibs.
    const std::string kitLibrary = fs::path(kit).parent_path() / "Larkspur_x64.so";
    const std::string ami = (fs::path(kit).parent_path() / "Larkspur.ami").string();
    const struct {
        std::string value, declared, undeclared;
    } cases[] = {
        {"abc", "EQ_Level abc: not an integer (Type Integer in " + ami + ")",
         "EQ_Level abc: the receiver Larkspur cannot read it (it would run at its default)"},
        {"16", "EQ_Level 16: outside the range 0 to 15 that " + ami + " declares",
         "EQ_Level 16: the receiver Larkspur refuses it: The IBIS-AMI model, Larkspur, cannot run "
         "with EQ_Level 16: it must round to a level from 0 to 15."},
        {"4.5", "EQ_Level 4.5: not an integer (Type Integer in " + ami + ")", ""},
    };
    const std::string rest = " --tx " + knob + " --bits 200 --out out";
    for (const auto& c : cases) {
        const std::string setting = " --rx-param EQ_Level=" + c.value;
        // Both ways of naming the same receiver must fail with exit status 2 and give the
        // identical one-line message.
        for (const std::string& receiver :
             {" --rx-ibs " + kit + " --rx-model Larkspur", " --rx " + kitLibrary}) {
            const ToolRun run = RunZenthLink("link" + receiver + setting + rest, folder);
            EXPECT_EQ(run.status, 2) << receiver << setting;
            EXPECT_EQ(run.err, "zenth-link: " + c.declared + "\n") << receiver << setting;
        }
        if (c.value != "abc") {  // a grid takes decimal numbers only
            const ToolRun grid = RunZenthLink(
                "sweep --rx " + kitLibrary + " --grid EQ_Level=3," + c.value + rest, folder);
            EXPECT_EQ(grid.status, 2) << c.value;
            EXPECT_EQ(grid.err,
                      "zenth-link: --grid 'EQ_Level=3," + c.value + "': " + c.declared + "\n");
        }
        if (c.undeclared.empty()) continue;
        const ToolRun alone =
            RunZenthLink("link --rx " + std::string(QZ_RECEIVER_LIBRARY) + setting + rest, folder);
        EXPECT_EQ(alone.status, 2) << setting;
        // rfind at position 0 is a prefix test, so only the start of the library's own message is
        // fixed.
        EXPECT_EQ(alone.err.rfind("zenth-link: " + c.undeclared, 0), 0u) << alone.err;
    }
    // None of the refused runs may have created the out folder.
    EXPECT_FALSE(fs::exists(folder.File("out")));
}

TEST(CommandLine, VersionAndNearMissesGetAnAnswer) {
    ScratchFolder folder;
    const ToolRun version = RunZenthLink("--version", folder);
    EXPECT_EQ(version.status, 0);
    // QZ_VERSION is joined to the literals at compile time, so the line must match it exactly.
    EXPECT_EQ(version.out, "zenth-link " QZ_VERSION "\n");
    const struct {
        std::string arguments, error;
    } cases[] = {
        {"lnk --out x",
         "zenth-link: 'lnk' is not a command; did you mean 'link'? (the commands are 'run', "
         "'link', 'sweep' or 'merge'; zenth-link --help)\n"},
        {"link --set EQ_Level=4",
         "zenth-link: link has no option --set; did you mean '--tx-param' or '--rx-param'? "
         "(zenth-link link --help lists the options)\n"},
        {"run --set EQ_Level=4 lib.so",
         "zenth-link: run has no option --set; did you mean '--param'? (zenth-link run --help "
         "lists the options)\n"},
        {"sweep --grids EQ_Level=0:3 --out x",
         "zenth-link: sweep has no option --grids; did you mean '--grid'? (zenth-link sweep "
         "--help lists the options)\n"},
        {"link --impulse c.txt --out x",
         "zenth-link: link has no option --impulse; did you mean '--channel'? (zenth-link link "
         "--help lists the options)\n"},
        {"merge --out x a b --frobnicate",
         "zenth-link: merge has no option --frobnicate (zenth-link merge --help lists the "
         "options)\n"},
    };
    // Each near miss must exit with status 2 and write exactly its one-line answer, newline
    // included, to stderr.
    for (const auto& c : cases) {
        const ToolRun run = RunZenthLink(c.arguments, folder);
        EXPECT_EQ(run.status, 2) << c.arguments;
        EXPECT_EQ(run.err, c.error) << c.arguments;
    }
}

}  // namespace
