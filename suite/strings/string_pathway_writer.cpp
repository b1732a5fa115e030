// The string pathway writer. It never changes the working directory, so a
// relative pathway folder means the same folder for every line.
#include "suite/strings/string_pathway_writer.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>

#include "calculator/shared/run/pathway_file.h"
#include "calculator/shared/step_masks.h"
#include "suite/core/globals.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/substring_ids.h"

namespace {

// Occurrence indices are stored in 16 bits.
constexpr int MAX_OCCURRENCE_INDEX = 65535;

uint32_t occurrenceIndex(const interval& copy) {
    const int index = pairHashPrint[copy].second;
    return index < 0 || index > MAX_OCCURRENCE_INDEX ? 0 : static_cast<uint32_t>(index);
}

// Room for the name of a pathway file composed without allocating.
constexpr size_t DUE_NAME_BYTES = 4096;
// Room for "_", a line number and "_Pathway".
constexpr size_t NAME_END_BYTES = 32;

// The folder the files go to: pathwayFolder when it is a folder, else the
// current directory (""). Looked up without allocating.
const std::string& pathwayFileFolder() {
    static const std::string currentDirectory;
    struct stat folder;
    const bool isFolder =
        !pathwayFolder.empty() && ::stat(pathwayFolder.c_str(), &folder) == 0 && S_ISDIR(folder.st_mode);
    return isFolder ? pathwayFolder : currentDirectory;
}

// Writes the pathway file name of the current line of `path`, in `folder`
// where that is not "", into `into` (`room` bytes, at least one) and
// returns its length, without allocating; a name of `room` bytes or more is
// cut short. `into` may be null when `room` is 0, to learn the length.
size_t composePathwayName(const std::string& folder, const std::string& path, char* into, size_t room) {
    size_t length = 0;
    const auto put = [&](char c) {
        if (length + 1 < room) into[length] = c;
        ++length;
    };
    for (const char c : folder) put(c);
    if (!folder.empty() && folder.back() != '/') put('/');
    for (const char c : path) put(c == '/' ? '_' : c);
    char end[NAME_END_BYTES];
    std::snprintf(end, sizeof end, "_%d_Pathway", fileNo);
    for (const char* c = end; *c; ++c) put(*c);
    if (room) into[std::min(length, room - 1)] = '\0';
    return length;
}

std::string composedPathwayName(const std::string& folder, const std::string& path) {
    std::string name(composePathwayName(folder, path, nullptr, 0), '\0');
    composePathwayName(folder, path, name.data(), name.size() + 1);
    return name;
}

}  // namespace

void intervalMap::insert(const interval& span) {
    const int v = span.first, length = span.second;
    auto succ = runs.lower_bound(v);
    if (succ != runs.end() && succ->first == v) return;
    auto prev = succ == runs.begin() ? runs.end() : std::prev(succ);
    int start = v, end = v + length;
    if (prev != runs.end() && prev->first + prev->second >= v) {
        start = prev->first;
        end = std::max(end, prev->first + prev->second);
        runs.erase(prev);
    } else if (succ != runs.end() && end < succ->first) {
        split = true;
    }
    succ = runs.lower_bound(start);
    while (succ != runs.end() && succ->first <= end) {
        end = std::max(end, succ->first + succ->second);
        succ = runs.erase(succ);
    }
    runs.emplace(start, end - start);
}

void insertApWrapperString(assemblyPath* node, int savings, stringPairMatching& pair) {
    node->savings = savings;
    node->left = occurrenceIndex(pair.first);
    node->right = occurrenceIndex(pair.second);
}

std::string stringPathwayName(const std::string& path) { return composedPathwayName("", path); }

void printOriginalString(std::ostream& out) {
    out << "\"Fragments\": [\"" << originalString << "\"],\n"
        << "\"Positions\": [" << 0 << "]\n";
}

void printRemnantIntervals(intervalMap& remnant, std::ostream& out) {
    const int length = static_cast<int>(originalString.size());
    std::vector<interval> gaps;
    int at = 0;
    for (const auto& [start, runLength] : remnant.runs) {
        if (start > at) gaps.emplace_back(at, start - at);
        at = std::max(at, start + runLength);
    }
    if (at < length) gaps.emplace_back(at, length - at);
    out << "\"Fragments\": [\"";
    for (size_t k = 0; k < gaps.size(); ++k) out << (k ? ", " : "") << originalString.substr(gaps[k].first, gaps[k].second);
    out << "\"],\n\"Positions\": [";
    for (size_t k = 0; k < gaps.size(); ++k) out << (k ? ", " : "") << gaps[k].first;
    out << "]\n";
}

void printStringMatching(std::vector<interval>& step, std::ostream& out) {
    out << "{\"Left\": [" << step[0].first << ", " << step[0].second << "],\"Right\": [" << step[1].first << ", "
        << step[1].second << "]}";
}

void recoverStringPathway(const std::string& path) {
    if (!printPathway) return;
    // Noted before anything is allocated, so that an answer that runs out of
    // memory here still says whether an earlier file is kept.
    static char dueName[DUE_NAME_BYTES];
    const std::string& folder = pathwayFileFolder();
    const size_t length = composePathwayName(folder, path, dueName, sizeof dueName);
    const bool fits = length < sizeof dueName;
    if (fits) noteDuePathwayFile(dueName);
    const std::string fileName = fits ? std::string(dueName, length) : composedPathwayName(folder, path);
    std::vector<assemblyPath*> chain;
    // The walk is bounded by the number of records, whatever the parents say.
    for (assemblyPath* node = minAssemblyPath; node && chain.size() <= pathAssemblyMap.size(); node = node->parent)
        chain.push_back(node);
    std::reverse(chain.begin(), chain.end());

    // Only the positions the steps name are kept, as in the graph writers:
    // a row per class of a large string run passes the answer's reserve.
    // Ids index the classes directly; the rows grow to hold every recorded
    // occurrence of their class.
    const classSlots slotOf{idIndexing::fromZero};
    const std::vector<long long> stepSlots = stepSlotsOf(chain, slotOf);
    using intervalTable = stepPositionTable<interval>;
    const intervalTable occurrences =
        stepClassPositions<interval>(stringKeyPrint.size(), stepOrdinalsOf(chain, stepSlots), stringKeyPrint,
                                     pairHashPrint, slotOf, rowLength::grownByEntries);
    const auto occurrenceAt = [](const intervalTable::classRow& row, uint64_t position) {
        const interval* kept = intervalTable::classRow::kept(row, position);
        return kept ? *kept : interval();
    };

    std::vector<reconstructedIntervallist> steps;
    intervalMap remnant;
    for (size_t k = 1; k < chain.size(); ++k) {
        const assemblyPath* node = chain[k];
        const intervalTable::classRow* row = intervalTable::rowOf(occurrences, stepSlots[k - 1]);
        const bool known =
            row && node->left > 0 && node->right > 0 && node->left < row->length && node->right < row->length;
        if (!known) {
            std::cerr << programName << ": " << path << ": a pathway step names no recorded copy; it is left out\n";
            continue;
        }
        reconstructedIntervallist step;
        step.copies = {occurrenceAt(*row, node->left), occurrenceAt(*row, node->right)};
        remnant.insert(step.copies[1]);
        steps.push_back(step);
    }
    if (minAssemblyPath && !heldBinaryPathway.chain.empty() && minAssemblyPath == &heldBinaryPathway.chain.back())
        for (const std::vector<interval>& copies : heldBinaryPathway.completion) {
            remnant.insert(copies[1]);
            steps.push_back(reconstructedIntervallist{copies, 0});
        }

    pathwayStream out;
    openPathwayFile(out, fileName);
    if (!out.is_open()) {
        closePathwayFile(out, fileName);
        return;
    }
    out << "{\n\"file_graph\":[\n{\n";
    printOriginalString(out);
    out << "}\n],\n\"remnant\":[\n{\n";
    printRemnantIntervals(remnant, out);
    out << "}\n],\n\"duplicates\":[\n";
    for (size_t k = 0; k < steps.size(); ++k) {
        if (k) out << ",\n";
        printStringMatching(steps[k].copies, out);
    }
    out << "\n]\n}\n";
    closePathwayFile(out, fileName);
}
