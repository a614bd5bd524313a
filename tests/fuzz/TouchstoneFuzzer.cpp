// libFuzzer target over the Touchstone reader and the channel checks that
// follow it: read, renormalise to 50 ohm, the through response and its
// check, passivity, and of 8 ports or more the pairing of an aggressor and
// its crosstalk. The first byte of the input names the file: '4' a .s4p,
// '6' a .s6p, '8' a .s8p, 'T' a .ts (its header gives the ports), anything
// else a .s2p; the rest is the file's text.
//
// Besides the sanitizers' findings it stops on a broken promise: a fault
// reported other than as InputError, or data read that breaks the reader's
// rules (port count, strictly increasing frequencies within the bound,
// values finite and within the magnitude bound, a positive reference), or a
// renormalisation, through or crosstalk response that is not finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "ChannelChecks.h"
#include "InputError.h"
#include "LinePairing.h"
#include "ReferenceImpedance.h"
#include "ThroughCheck.h"
#include "ThroughResponse.h"
#include "TouchstoneFile.h"

using namespace QuorvelZenthLink;

namespace {

void Require(bool promise) {
    if (!promise) std::abort();
}

bool Finite(std::complex<double> value) {
    return std::isfinite(value.real()) && std::isfinite(value.imag());
}

void CheckRead(const TouchstoneData& data, std::size_t ports) {
    Require(data.ports == ports && ports % 2 == 0 && ports >= 2 && ports <= largestTouchstonePorts);
    Require(data.version == 1 || data.version == 2);
    Require(data.frequencies.size() >= 2);
    Require(data.values.size() == data.frequencies.size() * ports * ports);
    Require(std::isfinite(data.referenceOhms) && data.referenceOhms > 0);
    for (std::size_t k = 0; k < data.frequencies.size(); ++k) {
        Require(data.frequencies[k] >= 0 && data.frequencies[k] <= largestTouchstoneHertz);
        if (k > 0) Require(data.frequencies[k] > data.frequencies[k - 1]);
    }
    for (std::complex<double> value : data.values) {
        Require(Finite(value) && std::abs(value) <= largestTouchstoneMagnitude);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, std::size_t size) {
    if (size == 0) return 0;
    const bool ts = bytes[0] == 'T';
    const std::size_t named = bytes[0] == '4' ? 4 : bytes[0] == '6' ? 6 : bytes[0] == '8' ? 8 : 2;
    const std::string name = ts ? "fuzz.ts" : "fuzz.s" + std::to_string(named) + "p";
    const std::string text(reinterpret_cast<const char*>(bytes) + 1, size - 1);
    try {
        TouchstoneData data = ParseTouchstone(text, name);
        const std::size_t ports = ts ? data.ports : named;
        CheckRead(data, ports);
        if (data.referenceOhms != analysisReferenceOhms) {
            Renormalise(data, analysisReferenceOhms, name);
            for (std::complex<double> value : data.values) Require(Finite(value));
        }
        const PortOrder order = PortOrder::Parse(ports == 4 ? "1-2,3-4" : "1-3,2-4");
        const std::vector<std::complex<double>> through = ThroughResponse(data, order);
        for (std::complex<double> value : through) Require(Finite(value));
        ThroughSource source;
        source.file = name;
        CheckThrough(data, order, through, source);
        const Passivity passivity = WorstPassivity(data);
        Require(std::isfinite(passivity.largestSingularValue));
        if (ports >= 8) {
            const std::vector<AggressorPair> aggressors =
                PairLines(order, {"5-7,6-8"}, ports, name);
            Require(aggressors.size() == 1 && aggressors[0].farEnd);
            for (std::complex<double> value : CrosstalkResponse(data, aggressors[0].lines, order))
                Require(Finite(value));
            source.option = "--aggressor-lines";
            source.taken = {1, 2, 3, 4};
            source.lowBandMeasured = false;
            CheckThrough(data, aggressors[0].lines, ThroughResponse(data, aggressors[0].lines),
                         source);
        }
    } catch (const InputError&) {
    }
    return 0;
}
