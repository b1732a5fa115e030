// The string pathway writer. It never changes the working directory, so a
// relative pathway folder means the same folder for every line.
#include "suite/strings/string_pathway_writer.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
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

// The folder the files go to: pathwayFolder when it is a folder, else the
// current directory.
std::string pathwayFilePath(const std::string& name) {
    std::error_code error;
    if (!pathwayFolder.empty() && std::filesystem::is_directory(pathwayFolder, error))
        return (std::filesystem::path(pathwayFolder) / name).string();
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

std::string stringPathwayName(const std::string& path) {
    std::string name = path;
    std::replace(name.begin(), name.end(), '/', '_');
    return name + "_" + std::to_string(fileNo) + "_Pathway";
}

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

void recoverStringPathway(std::string path) {
    if (!printPathway) return;
    const std::string fileName = pathwayFilePath(stringPathwayName(path));
    noteDuePathwayFile(fileName);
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
