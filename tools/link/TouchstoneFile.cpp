#include "TouchstoneFile.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "InputError.h"

namespace QuorvelZenthLink {

namespace {

constexpr double pi = 3.14159265358979323846;

enum class Format { MagnitudeAngle, DecibelAngle, RealImaginary };

struct OptionLine {
    double frequencyScale = 1e9;  // GHz unless the file says otherwise
    Format format = Format::MagnitudeAngle;
    double referenceOhms = 50;
};

std::string Upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::size_t PortsFromName(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::string extension = dot == std::string::npos ? "" : Upper(path.substr(dot));
    if (extension == ".S2P") return 2;
    if (extension == ".S4P") return 4;
    throw InputError(path, "only Touchstone files named .s2p or .s4p are read");
}

class Reader {
public:
    Reader(const std::string& file, std::size_t portCount) : path(file), ports(portCount) {}

    void Option(const std::string& text, std::size_t line) {
        if (optionSeen) return;  // Touchstone 1.0: later option lines do not count
        optionSeen = true;
        std::istringstream tokens(text.substr(1));
        std::string token;
        while (tokens >> token) {
            const std::string word = Upper(token);
            if (word == "HZ") {
                option.frequencyScale = 1;
            } else if (word == "KHZ") {
                option.frequencyScale = 1e3;
            } else if (word == "MHZ") {
                option.frequencyScale = 1e6;
            } else if (word == "GHZ") {
                option.frequencyScale = 1e9;
            } else if (word == "S") {
            } else if (word == "Y" || word == "Z" || word == "H" || word == "G") {
                throw InputError(path, line, word + "-parameters: only S-parameters are read");
            } else if (word == "MA") {
                option.format = Format::MagnitudeAngle;
            } else if (word == "DB") {
                option.format = Format::DecibelAngle;
            } else if (word == "RI") {
                option.format = Format::RealImaginary;
            } else if (word == "R") {
                std::string value;
                if (!(tokens >> value)) throw InputError(path, line, "R without a resistance");
                option.referenceOhms = Number(value, line);
            } else {
                throw InputError(path, line,
                                 "'" + token +
                                     "' in the option line is not a "
                                     "Touchstone 1.0 option");
            }
        }
    }

    void Data(const std::string& text, std::size_t line) {
        std::vector<double> numbers;
        std::istringstream tokens(text);
        std::string token;
        while (tokens >> token) numbers.push_back(Number(token, line));
        const bool first = rowsDone == 0;
        const std::size_t expected = (first ? 1 : 0) + 2 * ValuesPerLine();
        if (numbers.size() != expected) {
            throw InputError(path, line,
                             std::to_string(numbers.size()) + " numbers where " +
                                 LineDescription(first) + " needs " + std::to_string(expected) +
                                 (numbers.size() < expected ? ": truncated line"
                                                            : ": wrong port count for this file"));
        }
        std::size_t at = 0;
        if (first) StartRecord(numbers[at++], line);
        for (; at < numbers.size(); at += 2) record.push_back(Value(numbers[at], numbers[at + 1]));
        lastLine = line;
        if (++rowsDone == LinesPerRecord()) FinishRecord();
    }

    TouchstoneData Finish() {
        if (rowsDone != 0) {
            throw InputError(path, lastLine,
                             "the file ends inside the record of frequency " +
                                 Hertz(data.frequencies.back()) + " (" + std::to_string(rowsDone) +
                                 " of " + std::to_string(LinesPerRecord()) + " lines): truncated");
        }
        if (data.frequencies.size() < 2) {
            throw InputError(path, "has " + std::to_string(data.frequencies.size()) +
                                       " frequency points; at least two are needed");
        }
        data.ports = ports;
        data.referenceOhms = option.referenceOhms;
        return std::move(data);
    }

private:
    // Touchstone 1.0 writes a 2-port record on one line and every row of a
    // larger matrix on a line of its own.
    std::size_t LinesPerRecord() const { return ports <= 2 ? 1 : ports; }
    std::size_t ValuesPerLine() const { return ports <= 2 ? ports * ports : ports; }

    std::string LineDescription(bool first) const {
        const std::string values = std::to_string(ValuesPerLine()) + " complex values";
        if (ports <= 2)
            return "a " + std::to_string(ports) + "-port line (frequency and " + values + ")";
        return first ? "the first line of a " + std::to_string(ports) +
                           "-port record (frequency and " + values + ")"
                     : "a row of a " + std::to_string(ports) + "-port record (" + values + ")";
    }

    static std::string Hertz(double value) {
        std::ostringstream text;
        text << value << " Hz";
        return text.str();
    }

    double Number(const std::string& token, std::size_t line) const {
        errno = 0;
        char* end = nullptr;
        const double value = std::strtod(token.c_str(), &end);
        if (end == token.c_str() || *end != '\0') {
            throw InputError(path, line, "'" + token + "' is not a number");
        }
        if (!std::isfinite(value)) {
            throw InputError(path, line, "'" + token + "' is not a finite number");
        }
        return value;
    }

    std::complex<double> Value(double first, double second) const {
        const double angle = second * (pi / 180.0);
        switch (option.format) {
            case Format::RealImaginary:
                return {first, second};
            case Format::DecibelAngle:
                return std::polar(std::pow(10.0, first / 20.0), angle);
            case Format::MagnitudeAngle:
                break;
        }
        return std::polar(first, angle);
    }

    void StartRecord(double frequency, std::size_t line) {
        const double hertz = frequency * option.frequencyScale;
        if (hertz < 0) throw InputError(path, line, "negative frequency " + Hertz(hertz));
        if (!data.frequencies.empty() && !(hertz > data.frequencies.back())) {
            throw InputError(path, line,
                             "frequency " + Hertz(hertz) + " is not above the previous one, " +
                                 Hertz(data.frequencies.back()));
        }
        data.frequencies.push_back(hertz);
        record.clear();
    }

    void FinishRecord() {
        rowsDone = 0;
        if (ports == 2) {
            // A 2-port line lists S11 S21 S12 S22; store row after row.
            std::swap(record[1], record[2]);
        }
        data.values.insert(data.values.end(), record.begin(), record.end());
    }

    const std::string& path;
    const std::size_t ports;
    OptionLine option;
    bool optionSeen = false;
    TouchstoneData data;
    std::vector<std::complex<double>> record;
    std::size_t rowsDone = 0;
    std::size_t lastLine = 0;
};

}  // namespace

TouchstoneData ReadTouchstone(const std::string& path) {
    const std::size_t ports = PortsFromName(path);
    std::ifstream in(path);
    if (!in) throw InputError(path, std::string("cannot open: ") + std::strerror(errno));
    Reader reader(path, ports);
    std::string text;
    for (std::size_t line = 1; std::getline(in, text); ++line) {
        text = text.substr(0, text.find('!'));
        const std::size_t start = text.find_first_not_of(" \t\r");
        if (start == std::string::npos) continue;
        text = text.substr(start);
        if (text[0] == '#') {
            reader.Option(text, line);
        } else if (text[0] == '[') {
            throw InputError(path, line,
                             "the keyword " + text.substr(0, text.find(']') + 1) +
                                 " belongs to Touchstone 2.0; only Touchstone 1.0 files are read");
        } else {
            reader.Data(text, line);
        }
    }
    return reader.Finish();
}

}  // namespace QuorvelZenthLink
