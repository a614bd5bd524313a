/*
 * Writes one shard's results as a self-checking JSON record and reads records back for merging.
 * SweepPartText stores the part number and count, the fingerprint of the inputs, the point range,
 * the inputs and one row per point, then a digest over all of it. ReadSweepParts reads each folder
 * with ReadPart, which refuses links, caps size and nesting depth, recomputes fingerprint and
 * digest and checks the rows. It then requires one fingerprint, one part count, each part number
 * once with the range SweepShard::Points gives it, and every number from 1 to the count, before
 * placing the points and joining the models' logs in part order.
 */
#include "SweepPart.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <map>

#include "InputError.h"
#include "RegularFile.h"
#include "SweepReport.h"

namespace QuorvelZenthLink {

namespace {

using nlohmann::json;

// A part of the largest sweep with long notices stays well below this.
constexpr std::size_t largestPartBytes = std::size_t{1} << 30;
// Nesting beyond this depth makes the parse callback in ReadPart throw.
constexpr int kDeepestPart = 64;

// The keys here and in PointOf are the same list; a key renamed in one alone makes every part
// unreadable.
json RowJson(std::size_t index, const SweepPoint& point) {
    return {{"point", index},
            {"eye_height_v", point.height},
            {"eye_width_s", point.width},
            {"sampling_phase_s", point.phase},
            {"pulse_peak_v", point.pulsePeak},
            {"eye_height_error_bound_v", point.heightBound},
            {"time_eye_height_v", point.waveHeight},
            {"time_eye_width_s", point.waveWidth},
            {"time_sampling_phase_s", point.wavePhase},
            {"time_observed_bits", point.observedBits},
            {"notice", point.notice}};
}

SweepPoint PointOf(const json& row) {
    SweepPoint point;
    point.height = row.at("eye_height_v").get<double>();
    point.width = row.at("eye_width_s").get<double>();
    point.phase = row.at("sampling_phase_s").get<double>();
    point.pulsePeak = row.at("pulse_peak_v").get<double>();
    point.heightBound = row.at("eye_height_error_bound_v").get<double>();
    point.waveHeight = row.at("time_eye_height_v").get<double>();
    point.waveWidth = row.at("time_eye_width_s").get<double>();
    point.wavePhase = row.at("time_sampling_phase_s").get<double>();
    point.observedBits = row.at("time_observed_bits").get<std::size_t>();
    // snprintf cuts a notice longer than the buffer and always ends it with a zero byte.
    std::snprintf(point.notice, sizeof point.notice, "%s",
                  row.at("notice").get<std::string>().c_str());
    return point;
}

// The text of a part's regular file of at most `largest` bytes; links are not followed.
std::string ReadPlainFile(const std::string& path, std::size_t largest, const std::string& who) {
    using QuorvelZenthSignal::RegularFileError;
    try {
        return QuorvelZenthSignal::ReadRegularFile(path, largest,
                                                   QuorvelZenthSignal::Links::Refused);
    } catch (const RegularFileError& error) {
        switch (error.problem()) {
            case RegularFileError::Problem::Missing:
            case RegularFileError::Problem::NotRegular:
                throw InputError(who, "is not a part of a sweep: no regular file " + path);
            case RegularFileError::Problem::TooLarge:
                throw InputError(who,
                                 path + " is larger than " + std::to_string(largest) + " bytes");
            case RegularFileError::Problem::Unreadable:
                break;
        }
        throw InputError(who, "cannot read " + path);
    }
}

// One part as read and checked by ReadPart, before ReadSweepParts compares it with the others.
struct Part {
    std::string folder;
    std::size_t index = 0, count = 0;
    std::string fingerprint, digest;
    json inputs;
    PointRange range;
    std::vector<SweepPoint> points;
    std::string modelsStderr;
};

// The digest of a part's record: FNV-1a over the compact text of everything
// it holds but the digest, which the text's parse gives back unchanged.
std::string RecordDigest(json record) {
    // Removing the digest makes the hashed object the same whether it comes from SweepPartText,
    // before the digest is added, or from a parsed record. nlohmann::json keeps object keys
    // sorted, so the compact text does not depend on insertion order or on the record file's
    // indentation.
    record.erase("digest");
    return Fnv1aHex(record.dump());
}

// What no sweep computes: a number of a statistical eye below 0, a time-
// domain width below 0. A part that holds one was made by hand.
void CheckPlausible(const SweepPoint& point, const std::string& folder, std::size_t row) {
    // NaN also fails value >= 0. Phase, pulse peak and time-domain height may be negative and are
    // not checked.
    for (double value : {point.height, point.width, point.heightBound, point.waveWidth}) {
        if (!(value >= 0)) {
            throw InputError(folder, "damaged part: row " + std::to_string(row) +
                                         " holds a negative eye height, width or bound");
        }
    }
}

Part ReadPart(const std::string& folder) {
    struct stat status;
    // lstat does not follow links, so a link to a folder is refused.
    if (lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        throw InputError(folder, "is not a part of a sweep: not a folder (links are not followed)");
    }
    Part part;
    part.folder = folder;
    const std::string text = ReadPlainFile(folder + "/" + kPartFile, largestPartBytes, folder);
    json record;
    // A part nests a few levels deep; the text of a deeper one (which the
    // walks over it would follow to the end of the stack) is no part.
    const auto shallow = [](int depth, json::parse_event_t, json&) {
        if (depth > kDeepestPart) throw json::out_of_range::create(406, "too deep", nullptr);
        return true;
    };
    try {
        record = json::parse(text, shallow);
    } catch (const json::parse_error& error) {
        throw InputError(folder, std::string("damaged part: ") + kPartFile +
                                     " is cut short or is not JSON (at byte " +
                                     std::to_string(error.byte) + " of " +
                                     std::to_string(text.size()) + ")");
    } catch (const json::out_of_range&) {
        throw InputError(folder, std::string("damaged part: ") + kPartFile + " nests deeper than " +
                                     std::to_string(kDeepestPart) + " levels");
    }
    try {
        part.index = record.at("part").get<std::size_t>();
        part.count = record.at("parts").get<std::size_t>();
        part.fingerprint = record.at("fingerprint").get<std::string>();
        part.digest = record.at("digest").get<std::string>();
        part.inputs = record.at("inputs");
        part.range.first = record.at("points").at("first").get<std::size_t>();
        part.range.last = record.at("points").at("last").get<std::size_t>();
        const json& rows = record.at("rows");
        // last < first is tested first so the subtraction cannot wrap around.
        if (!rows.is_array() || part.range.last < part.range.first ||
            rows.size() != part.range.last - part.range.first) {
            throw InputError(folder, "damaged part: its rows are not its points");
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            // Rows must be numbered consecutively from range.first, matching how SweepPartText
            // numbers them.
            if (rows[i].at("point").get<std::size_t>() != part.range.first + i) {
                throw InputError(folder, "damaged part: row " + std::to_string(i) +
                                             " is not point " +
                                             std::to_string(part.range.first + i));
            }
            part.points.push_back(PointOf(rows[i]));
        }
    } catch (const json::exception&) {
        throw InputError(folder, std::string("damaged part: ") + kPartFile +
                                     " lacks a field of a part, or holds one of another kind");
    }
    // The fingerprint ties the inputs to the fingerprint field; the digest then ties every field,
    // rows included, to the record.
    if (SweepFingerprint(part.inputs) != part.fingerprint) {
        throw InputError(
            folder, "damaged part: its inputs do not give its fingerprint " + part.fingerprint);
    }
    if (part.digest != RecordDigest(record)) {
        throw InputError(folder, std::string("damaged part: its rows and settings do not give "
                                             "the digest its ") +
                                     kPartFile + " records (changed after the part ran)");
    }
    // Runs on rows that already passed the digest check, so a failure here points to a record
    // rewritten with a matching digest.
    for (std::size_t i = 0; i < part.points.size(); ++i) CheckPlausible(part.points[i], folder, i);
    const std::string log = folder + "/models_stderr.txt";
    // The log is optional; when something exists at that path, ReadPlainFile refuses it unless it
    // is a regular file.
    if (lstat(log.c_str(), &status) == 0) {
        part.modelsStderr = ReadPlainFile(log, largestPartBytes, folder);
    }
    return part;
}

}  // namespace

// The hash of the compact text of the inputs; equal inputs give equal fingerprints.
std::string SweepFingerprint(const json& inputs) { return Fnv1aHex(inputs.dump()); }

std::string SweepPartText(const SweepShard& shard, const json& inputs, const PointRange& range,
                          const std::vector<SweepPoint>& points) {
    json rows = json::array();
    for (std::size_t i = 0; i < points.size(); ++i)
        rows.push_back(RowJson(range.first + i, points[i]));
    json record = {{"part", shard.index},
                   {"parts", shard.count},
                   {"fingerprint", SweepFingerprint(inputs)},
                   {"points", {{"first", range.first}, {"last", range.last}}},
                   {"inputs", inputs},
                   {"rows", rows}};
    // The digest is computed before it is added, the same text RecordDigest rebuilds after erasing
    // it in ReadPart.
    record["digest"] = RecordDigest(record);
    // One space of indent per level; the digest does not depend on it.
    return record.dump(1) + "\n";
}

MergedSweep ReadSweepParts(const std::vector<std::string>& folders) {
    std::vector<Part> parts;
    // Finds a part number given twice and, at the end, one that is missing.
    std::map<std::size_t, std::string> held;  // part number: folder
    for (const std::string& folder : folders) {
        Part part = ReadPart(folder);
        // Each later part is compared with the first, so one mismatch is enough to refuse.
        if (!parts.empty()) {
            const Part& first = parts.front();
            if (part.fingerprint != first.fingerprint) {
                throw InputError(folder, "a part of another sweep (fingerprint " +
                                             part.fingerprint + "; " + first.folder +
                                             " is of the sweep " + first.fingerprint + ")");
            }
            if (part.count != first.count) {
                throw InputError(folder, "part " + std::to_string(part.index) + " of " +
                                             std::to_string(part.count) + " parts; " +
                                             first.folder + " is one of " +
                                             std::to_string(first.count));
            }
        }
        const auto [at, fresh] = held.emplace(part.index, folder);
        if (!fresh) {
            throw InputError(folder, "part " + std::to_string(part.index) + "/" +
                                         std::to_string(part.count) + " given twice (also " +
                                         at->second + ")");
        }
        parts.push_back(std::move(part));
    }
    // Checked after the loop: with no folders the loop does nothing.
    if (parts.empty()) throw InputError("merge: give the folders of the parts");
    const Part& first = parts.front();
    // All parts share one fingerprint, so the first part's inputs give the layout and point count
    // for all.
    const SweepLayout layout = SweepLayout::Read(first.inputs, first.folder + "/" + kPartFile);
    const std::size_t total = layout.points();
    MergedSweep merged;
    merged.inputs = first.inputs;
    merged.points.resize(total);
    for (const Part& part : parts) {
        // A number outside 1..count, or more parts than points, is refused before
        // SweepShard::Points is asked for the range part k should hold.
        const bool numbered = part.index >= 1 && part.index <= part.count && part.count <= total;
        const PointRange expected = SweepShard{part.index, part.count}.Points(total);
        if (!numbered || part.range.first != expected.first || part.range.last != expected.last) {
            throw InputError(part.folder, "damaged part: part " + std::to_string(part.index) + "/" +
                                              std::to_string(part.count) +
                                              " does not hold the points it should");
        }
        // Each part's points go to their global positions starting at range.first.
        std::copy(part.points.begin(), part.points.end(),
                  merged.points.begin() + static_cast<std::ptrdiff_t>(part.range.first));
    }
    // With every number from 1 to count held once and each range as expected, no part is missing.
    for (std::size_t k = 1; k <= first.count; ++k) {
        if (held.count(k) == 0) {
            throw InputError("merge: part " + std::to_string(k) + "/" +
                             std::to_string(first.count) + " of the sweep " + first.fingerprint +
                             " is missing");
        }
    }
    // Logs are joined in part-number order, whatever order the folders were given in.
    for (std::size_t k = 1; k <= first.count; ++k) {
        for (const Part& part : parts) {
            if (part.index == k) merged.modelsStderr += part.modelsStderr;
        }
    }
    return merged;
}

}  // namespace QuorvelZenthLink
