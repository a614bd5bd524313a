/*
 * Checks the keyword lines of a Touchstone 2.0 file in the order the reader meets them, and keeps
 * what they declare: the port count, the frequency count, the 2-port data order and one reference
 * resistance. Keyword moves a Part state from Header through NetworkData and NoiseData to End, and
 * Information is a side state that only [END INFORMATION] leaves. The caller reads part() to know
 * what the following non-keyword lines are. A [Reference] whose resistances run past its own line
 * leaves referencesWanted above 0, and the caller hands the next lines to ContinueReference until
 * it returns false. Finish is called once the text ends.
 */
#include "TouchstoneHeader.h"

#include <cstdlib>
#include <vector>

#include "InputError.h"
#include "TouchstoneFile.h"
#include "TouchstoneTokens.h"

namespace QuorvelZenthLink {

using namespace Touchstone;

void TouchstoneHeader::Keyword(const std::string& text, std::size_t line, bool first) {
    const std::size_t close = text.find(']');
    if (close == std::string::npos) throw InputError(path, line, "a keyword without ']'");
    // KeywordName normalises the bracketed part, so "[number  of ports]" compares equal to
    // "[NUMBER OF PORTS]"; the arguments are whatever follows ']'.
    const std::string keyword = KeywordName(text.substr(0, close + 1));
    const std::string rest = text.substr(close + 1);
    const std::vector<std::string> arguments = Tokens(rest);
    // Inside an information block every keyword except its end is skipped unchecked, before any of
    // the checks below.
    if (current == Part::Information) {
        if (keyword == "[END INFORMATION]") current = Part::Header;
        return;
    }
    if (current == Part::End) return;
    // A keyword that arrives while [Reference] still owes resistances is refused. With 4 ports and
    // "[Reference] 50 50", any keyword on the next line is refused here.
    if (referencesWanted > 0) {
        throw InputError(path, line,
                         keyword + " where [Reference] (line " + std::to_string(referenceLine) +
                             ") still needs " + std::to_string(referencesWanted) + " of its " +
                             std::to_string(ports) + " resistances");
    }
    // Only [Noise Data] or [End] may follow [Network Data].
    if (current == Part::NetworkData && keyword != "[NOISE DATA]" && keyword != "[END]") {
        throw InputError(path, line, keyword + " inside [Network Data]");
    }
    if (keyword == "[VERSION]") {
        // `first` lets [Version] appear only on the file's first line, and only with the single
        // argument "2.0".
        if (!first || arguments.size() != 1 || arguments[0] != "2.0") {
            throw InputError(path, line,
                             "[Version] must come first and say 2.0; Touchstone 1.0 and 2.0 "
                             "are read");
        }
    } else if (keyword == "[NUMBER OF PORTS]") {
        const std::size_t count = Count(rest, keyword, line);
        // A ports value of 0 means a .ts name left the count to this keyword; otherwise the .sNp
        // name already set it, and the keyword must agree with it.
        if (ports == 0) {
            if (count % 2 != 0 || count > largestTouchstonePorts) {
                throw InputError(path, line,
                                 "[Number of Ports] " + std::to_string(count) +
                                     ": an even number of ports (pairs of lines) up to " +
                                     std::to_string(largestTouchstonePorts) + " is read");
            }
            ports = count;
        } else if (count != ports) {
            throw InputError(path, line,
                             "[Number of Ports] " + std::to_string(count) +
                                 " in a file whose name says " + std::to_string(ports) +
                                 " ports; an N-port file is read as .sNp");
        }
        // This is set in both branches, so a .sNp file written as 2.0 still needs the keyword
        // before [Network Data].
        portsDeclared = true;
    } else if (keyword == "[TWO-PORT DATA ORDER]") {
        if (arguments.size() != 1 || (arguments[0] != "12_21" && arguments[0] != "21_12")) {
            throw InputError(path, line, "[Two-Port Data Order] must be 12_21 or 21_12");
        }
        twoPortOrder = arguments[0];
    } else if (keyword == "[NUMBER OF FREQUENCIES]") {
        frequencies = Count(rest, keyword, line);
    } else if (keyword == "[NUMBER OF NOISE FREQUENCIES]") {
        // Read only for its check; the noise frequency count is not kept.
        Count(rest, keyword, line);
    } else if (keyword == "[REFERENCE]") {
        if (ports == 0) {
            throw InputError(path, line,
                             "[Reference] before [Number of Ports], which a .ts file needs first");
        }
        // Each port owes one resistance. ContinueReference takes those on this line, and the
        // caller passes the rest from the lines that follow.
        referencesWanted = ports;
        referenceLine = line;
        ContinueReference(rest, line);
    } else if (keyword == "[MATRIX FORMAT]") {
        if (arguments.size() != 1 || Upper(arguments[0]) != "FULL") {
            throw InputError(path, line,
                             "[Matrix Format] other than Full: only full matrices are read");
        }
    } else if (keyword == "[MIXED-MODE ORDER]") {
        throw InputError(path, line, "mixed-mode data is not read; give single-ended S-parameters");
    } else if (keyword == "[BEGIN INFORMATION]") {
        current = Part::Information;
    } else if (keyword == "[NETWORK DATA]") {
        // The data order is required only when there are 2 ports.
        if (!portsDeclared || frequencies == 0 || (ports == 2 && twoPortOrder.empty())) {
            throw InputError(path, line,
                             "[Network Data] before [Number of Ports], [Number of Frequencies] "
                             "and (2-port) [Two-Port Data Order]");
        }
        current = Part::NetworkData;
        networkData = true;
    } else if (keyword == "[NOISE DATA]") {
        current = Part::NoiseData;
    } else if (keyword == "[END]") {
        current = Part::End;
    } else {
        throw InputError(path, line, keyword + " is not a Touchstone 2.0 keyword read here");
    }
}

bool TouchstoneHeader::ContinueReference(const std::string& text, std::size_t line) {
    if (referencesWanted == 0) return false;
    for (const std::string& token : Tokens(text)) {
        // This is tested before each token, so a line with more values than are still owed is
        // refused at the first extra one.
        if (referencesWanted == 0) {
            throw InputError(path, line,
                             "more references than the " + std::to_string(ports) + " ports");
        }
        const double ohms = Resistance(token, path, line);
        // The first resistance, met while referencesWanted still equals ports, sets reference, and
        // each later one must equal it. With 2 ports and "[Reference] 50 75": 50 passes (2 < 2 is
        // false), then 75 meets 1 < 2 and differs, and the error names the [Reference] line.
        if (referencesWanted-- < ports && ohms != reference) {
            throw InputError(path, referenceLine,
                             "[Reference] differs between ports; one reference for all ports "
                             "is read");
        }
        reference = ohms;
    }
    return true;
}

void TouchstoneHeader::Finish(std::size_t lastLine) const {
    if (referencesWanted > 0) throw InputError(path, lastLine, "the file ends inside [Reference]");
    if (!networkData) throw InputError(path, "has no [Network Data]");
}

std::size_t TouchstoneHeader::Count(const std::string& arguments, const std::string& keyword,
                                    std::size_t line) const {
    const std::vector<std::string> tokens = Tokens(arguments);
    char* end = nullptr;
    // strtoll runs only for a single token, and the size test comes first below, so `end` is read
    // only after strtoll has set it.
    const long long value = tokens.size() == 1 ? std::strtoll(tokens[0].c_str(), &end, 10) : 0;
    // *end must be the terminator, so "12abc" or "1.5" is refused. A value clamped by strtoll on
    // overflow lands above the bound, and a negative one lands below 1.
    if (tokens.size() != 1 || *end != '\0' || value < 1 || value > 100000000) {
        throw InputError(path, line, keyword + " needs one whole number from 1 to 100000000");
    }
    return static_cast<std::size_t>(value);
}

}  // namespace QuorvelZenthLink
