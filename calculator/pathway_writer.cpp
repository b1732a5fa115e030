// Writing the pathway file from the chain of memo records that ends at the
// best state found.
#include "calculator/pathway_writer.h"

#include <algorithm>

#include "calculator/canonical_ids.h"
#include "calculator/globals.h"
#include "calculator/shared/mask_printing.h"
#include "calculator/shared/run/pathway_file.h"
#include "calculator/shared/step_masks.h"

namespace {

// Writes the items comma-separated with no brackets, which the caller prints around it; items need
// size() and operator[], and empty items write nothing.
template <typename Items, typename Print>
void printSeparated(const Items& items, std::ostream& out, Print print) {
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out << ",";
        print(items[i]);
    }
}

// The four lines of a graph section, over the given atoms and edges.
void printGraphSection(const std::vector<int>& atoms, const std::vector<edgeTriple>& edges, molGraph& graph,
                       std::ostream& out) {
    out << "\"Vertices\": [";
    printSeparated(atoms, out, [&](int a) { out << a; });
    out << "],\n\"Edges\": [";
    printSeparated(edges, out, [&](const edgeTriple& e) { out << "[" << e.first << "," << e.second << "]"; });
    out << "],\n\"VertexColours\": [";
    printSeparated(atoms, out, [&](int a) { out << "\"" << graph.atoms[a].type << "\""; });
    out << "],\n\"EdgeColours\": [";
    // The colour comes from the bond at index e.third in the first end's bond list, so the edges
    // must index atoms of the graph passed in.
    printSeparated(edges, out,
                   [&](const edgeTriple& e) { out << bondOrderWord(graph.atoms[e.first].bonds[e.third].order); });
    out << "]\n";
}

}  // namespace

// Vertices are every atom index of originalMolecule in order (three atoms give [0,1,2]), paired
// with originalEdgeList.
void printOriginalGraph(std::ostream& out) {
    std::vector<int> atoms(originalMolecule.atoms.size());
    for (size_t i = 0; i < atoms.size(); ++i) atoms[i] = static_cast<int>(i);
    printGraphSection(atoms, originalEdgeList, originalMolecule, out);
}

void printRemnantGraph(edgeMask mask, std::ostream& out) {
    // XOR keeps the edges of allEdges that the mask lacks; for a mask inside allEdges this is the
    // complement, e.g. allEdges 1111 and mask 0110 leave 1001.
    const edgeMask remnant = mask ^ allEdges;
    std::vector<edgeTriple> edges;
    // Only atoms touched by a remaining edge are listed, so an atom whose bonds were all taken out
    // drops from the remnant's vertices.
    std::vector<bool> touched(targetMolecule.atoms.size(), false);
    for (size_t k = 0; k < maskedEdgeCount(univEdgeList.size()); ++k) {
        if (!remnant.test(k)) continue;
        edges.push_back(univEdgeList[k]);
        touched[univEdgeList[k].first] = touched[univEdgeList[k].second] = true;
    }
    std::vector<int> atoms;
    for (size_t a = 0; a < touched.size(); ++a)
        if (touched[a]) atoms.push_back(static_cast<int>(a));
    printGraphSection(atoms, edges, targetMolecule, out);
}

void recoverPathway2(std::vector<edgeTriple>& removed) {
    // Before an input is found (an interrupt then) no pathway file is due.
    if (moleculeName.empty()) return;
    noteDuePathwayFile(moleculeName.c_str());
    std::vector<const assemblyPath*> chain;
    // Parent links run from the best record back to the first, so the chain is reversed to give
    // steps in the order applied; with no best record it stays empty.
    for (const assemblyPath* p = minAssemblyPath; p; p = p->parent) chain.push_back(p);
    std::reverse(chain.begin(), chain.end());

    // Class ids index the table directly. A step whose id or ordinal is
    // unknown is written as an empty mask.
    const classSlots slotOf{idIndexing::fromZero};
    const std::vector<long long> stepSlots = stepSlotsOf(chain, slotOf);
    const std::vector<edgeMask> masks = stepMasksOf(graphHashMap.size(), stepOrdinalsOf(chain, stepSlots), bestRoad,
                                                    graphHashMap, bitsetHashTable, slotOf, canonicalEntry);

    std::vector<std::pair<edgeMask, edgeMask>> steps;
    edgeMask removedUnion;
    // A chain of n records yields n-1 steps, and step i takes its left and right masks from
    // masks[2i] and masks[2i+1].
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        steps.emplace_back(masks[2 * i], masks[2 * i + 1]);
        // Only the right copies are joined, as they are the copies taken out and rebuilt from the
        // left ones; the remnant printed below is what the graph keeps without them.
        removedUnion |= steps.back().second;
    }

    pathwayStream file;
    openPathwayFile(file, moleculeName);
    // closePathwayFile is still called on a file that did not open, so that failure ends through
    // the same call as a finished file.
    if (!file.is_open()) {
        closePathwayFile(file, moleculeName);
        return;
    }
    file << "{\n\"file_graph\":[\n{\n";
    printOriginalGraph(file);
    file << "}\n],\n\"remnant\":[\n{\n";
    printRemnantGraph(removedUnion, file);
    file << "}\n],\n\"duplicates\":[\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i) file << ",\n";
        file << "{\"Left\":";
        printMaskAsEdgeList(steps[i].first, file);
        file << ",\"Right\":";
        printMaskAsEdgeList(steps[i].second, file);
        file << "}";
    }
    file << "\n],\n\"removed_edges\":[";
    // Bonds taken out before the search, written as [first,second] pairs without their orders.
    printSeparated(removed, file, [&](const edgeTriple& e) { file << "[" << e.first << "," << e.second << "]"; });
    file << "]\n}\n";
    closePathwayFile(file, moleculeName);
}
