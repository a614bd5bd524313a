#pragma once

#include <cstddef>
#include <string>

namespace QuorvelZenthLink {

// The keywords of a Touchstone 2.0 file, taken one by one: what they
// declare, and which part of the file the lines after them belong to.
// Throws InputError "PATH:LINE: ..." at a keyword out of place or not read.
class TouchstoneHeader {
public:
    enum class Part { Header, Information, NetworkData, NoiseData, End };

    // `portCount` 0: the file's name does not say (.ts), [Number of Ports] does.
    TouchstoneHeader(const std::string& file, std::size_t portCount)
        : path(file), ports(portCount) {}

    // A line starting with '['; `first`: the file's first line.
    void Keyword(const std::string& text, std::size_t line, bool first);
    // Takes a line of resistances that continues [Reference]; false when
    // [Reference] wants none.
    bool ContinueReference(const std::string& text, std::size_t line);
    // The file ended at `lastLine`: refuses a file without [Network Data] or
    // one that ends inside [Reference].
    void Finish(std::size_t lastLine) const;

    Part part() const { return current; }
    std::size_t portCount() const { return ports; }
    bool networkDataSeen() const { return networkData; }
    std::size_t declaredFrequencies() const { return frequencies; }
    // 2-port records list S11 S12 S21 S22 (12_21) rather than S11 S21 S12 S22.
    bool rowsInOrder() const { return twoPortOrder == "12_21"; }
    bool hasReference() const { return referenceLine != 0; }
    double referenceOhms() const { return reference; }

private:
    std::size_t Count(const std::string& arguments, const std::string& keyword,
                      std::size_t line) const;

    const std::string& path;
    std::size_t ports;
    Part current = Part::Header;
    bool portsDeclared = false, networkData = false;
    std::size_t frequencies = 0;  // 0 until [Number of Frequencies]
    std::string twoPortOrder;
    std::size_t referencesWanted = 0, referenceLine = 0;
    double reference = 50;
};

}  // namespace QuorvelZenthLink
