// Model libraries loaded into one process with RTLD_GLOBAL, the way some
// simulators load every model: each library's calls into the framework it
// carries must reach its own copy, not the copy of a library loaded before
// it, which may be another framework version. Every case runs in a child
// process of its own, so that each starts from an empty global scope.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AmiLibrary.h"
#include "ExampleSignals.h"
#include "ModelSession.h"
#include "Prbs.h"

using namespace QuorvelZenthHost;

namespace {

const std::string transmitter = QZ_TRANSMITTER_PATH;
const std::string receiver = QZ_RECEIVER_PATH;
const std::string decoy = QZ_DECOY_PATH;

// Everything a model hands back for the example channel in both flows, as
// text: results, notices and every sample to the last bit.
std::string Outputs(const std::string& path) {
    const double dt = 1.953125e-12;
    AmiLibrary library(path);
    ModelSession session(library);
    ImpulseMatrix matrix = ExampleChannel(dt, 256, 1);
    std::vector<double> wave = QuorvelZenthSignal::PrbsWave(64, 40);
    std::string text = "init " + std::to_string(session.Init(matrix, dt, 1.25e-10, ""));
    text += " wave " + std::to_string(session.GetWave(wave, 1000));
    text += " close " + std::to_string(session.Close()) + "\n" + session.message() + "\n";
    for (const std::vector<double>* values : {&matrix.values, &wave}) {
        for (double value : *values) {
            char number[32];
            std::snprintf(number, sizeof number, "%.17g\n", value);
            text += number;
        }
    }
    return text;
}

// The outputs of `target` in a fresh process that first loaded `preloads`
// globally, in order.
std::string OutputsInChild(const std::vector<std::string>& preloads, const std::string& target) {
    int channel[2];
    if (pipe(channel) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        std::string text;
        for (const std::string& path : preloads) {
            if (dlopen(path.c_str(), RTLD_NOW | RTLD_GLOBAL) == nullptr) text = dlerror();
        }
        if (text.empty()) {
            try {
                text = Outputs(target);
            } catch (const std::exception& error) {
                text = error.what();
            }
        }
        for (std::size_t sent = 0; sent < text.size();) {
            const ssize_t written = write(channel[1], text.data() + sent, text.size() - sent);
            if (written <= 0) break;
            sent += static_cast<std::size_t>(written);
        }
        _exit(0);
    }
    close(channel[1]);
    std::string text;
    char buffer[65536];
    for (ssize_t got; (got = read(channel[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, got);
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "the child failed";
}

TEST(SelfBinding, EachLibraryComputesAsAloneAfterOthersLoadedGlobally) {
    const std::string transmitterAlone = OutputsInChild({}, transmitter);
    const std::string receiverAlone = OutputsInChild({}, receiver);
    ASSERT_NE(transmitterAlone.find("init 1 wave 1 close 1\n"), std::string::npos)
        << transmitterAlone.substr(0, 200);
    ASSERT_NE(receiverAlone.find("init 1 wave 1 close 1\n"), std::string::npos)
        << receiverAlone.substr(0, 200);
    struct Case {
        const char* what;
        std::vector<std::string> preloads;
        const std::string& target;
        const std::string& alone;
    };
    const Case cases[] = {
        {"transmitter, then receiver", {transmitter, receiver}, receiver, receiverAlone},
        {"transmitter, then receiver", {transmitter, receiver}, transmitter, transmitterAlone},
        {"receiver, then transmitter", {receiver, transmitter}, transmitter, transmitterAlone},
        {"receiver, then transmitter", {receiver, transmitter}, receiver, receiverAlone},
        // A library whose framework code differs, loaded first.
        {"decoy framework, then receiver", {decoy, receiver}, receiver, receiverAlone},
        {"decoy framework, then transmitter", {decoy, transmitter}, transmitter, transmitterAlone},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(OutputsInChild(c.preloads, c.target) == c.alone)
            << c.what << ": " << c.target << " computed otherwise";
    }
}

}  // namespace
