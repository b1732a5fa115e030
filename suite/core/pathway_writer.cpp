// The graph pathway file of veltrix-suite.
//
// The best record (minAssemblyPath) and its parent links name the duplicate
// steps from the root; each record keeps only the class id of its kept copy
// (key[0]) and the positions of both copies within that class, so the masks
// are found again by class id and position: among the masks the search kept
// for the best road, or else in the pathway id tables.
// The file lists the input graph, the remnant (the search graph less every
// removed copy), the steps in the order they were applied and the bonds
// taken out before the search.
#include "suite/core/pathway_writer.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include "calculator/shared/mask_printing.h"
#include "calculator/shared/run/pathway_file.h"
#include "calculator/shared/step_masks.h"
#include "suite/core/globals.h"

namespace {

// The input graph names only the orders of plain bonds; anything else, an
// aromatic 4 included, is written as its number.
std::string originalOrderWord(int16_t order) {
    return order >= 0 && order <= 3 ? bondOrderWord(order) : quotedNumber(order);
}

void writePathway(idIndexing indexing, std::vector<edgeTriple>& removed) {
    // Before an input is found (an interrupt then) no pathway file is due.
    if (moleculeName.empty()) return;
    noteDuePathwayFile(moleculeName.c_str());
    std::vector<assemblyPath*> chain = bestPathRecords();
    const classSlots slotOf{indexing};
    const std::vector<long long> stepSlots = stepSlotsOf(chain, slotOf);
    const auto entryOf = [](const edgeMask& mask) {
        const auto found = lightMaskHashPrint.find(mask);
        return found == lightMaskHashPrint.end() ? nullptr : &found->second;
    };
    const std::vector<edgeMask> masks = stepMasksOf(lightKeyPrint.size() + 1, stepOrdinalsOf(chain, stepSlots), bestRoad,
                                                    lightKeyPrint, lightMaskHashPrint, slotOf, entryOf);

    std::vector<std::vector<edgeMask>> steps;
    edgeMask removedUnion;
    // The root record stands for no step.
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        steps.push_back({masks[2 * i], masks[2 * i + 1]});
        removedUnion |= masks[2 * i + 1];
    }

    pathwayStream out;
    openPathwayFile(out, moleculeName);
    if (!out.is_open()) {
        closePathwayFile(out, moleculeName);
        return;
    }
    out << "{\n";
    out << "\"file_graph\":[\n" << "{\n";
    printOriginalGraph(out);
    out << "}\n" << "],\n";
    out << "\"remnant\":[\n" << "{\n";
    printRemnantGraph(removedUnion, out);
    out << "}\n" << "],\n";
    out << "\"duplicates\":[\n";
    for (size_t i = 0; i < steps.size(); ++i) {
        if (i) out << ",\n";
        printMatching(steps[i], out);
    }
    out << "\n],\n";
    out << "\"removed_edges\":[";
    for (size_t i = 0; i < removed.size(); ++i) {
        if (i) out << ",";
        out << "[" << removed[i].first << "," << removed[i].second << "]";
    }
    out << "]\n";
    out << "}\n";
    closePathwayFile(out, moleculeName);
}

}  // namespace

// The walk is capped by the number of records, so a damaged parent link can
// never loop.
std::vector<assemblyPath*> bestPathRecords() {
    std::vector<assemblyPath*> chain;
    for (assemblyPath* r = minAssemblyPath; r && chain.size() <= pathAssemblyMap.size(); r = r->parent)
        chain.push_back(r);
    return std::vector<assemblyPath*>(chain.rbegin(), chain.rend());
}

int16_t storedBondOrder(const molGraph& g, const edgeTriple& e) {
    if (e.first < 0 || static_cast<size_t>(e.first) >= g.atoms.size()) return 0;
    const auto& bonds = g.atoms[e.first].bonds;
    if (e.third < 0 || static_cast<size_t>(e.third) >= bonds.size()) return 0;
    return bonds[e.third].order;
}

void recoverPathway2(std::vector<edgeTriple>& removed) {
    // The molecule-fragment states of an earlier pathway belong to another run.
    minAssemblyPathway.clear();
    writePathway(idIndexing::fromOne, removed);
}

void recoverPathwayNegative(std::vector<edgeTriple>& removed) { writePathway(idIndexing::magnitudeFromOne, removed); }

void printOriginalGraph(std::ostream& out) {
    out << "\"Vertices\": [";
    for (size_t a = 0; a < originalMolecule.atoms.size(); ++a) out << (a ? "," : "") << a;
    out << "],\n";
    out << "\"Edges\": ";
    printMaskAsEdgeList(out);
    out << ",\n";
    out << "\"VertexColours\": [";
    for (size_t a = 0; a < originalMolecule.atoms.size(); ++a)
        out << (a ? "," : "") << "\"" << originalMolecule.atoms[a].type << "\"";
    out << "],\n";
    out << "\"EdgeColours\": [";
    for (size_t k = 0; k < originalEdgeList.size(); ++k)
        out << (k ? "," : "") << originalOrderWord(storedBondOrder(originalMolecule, originalEdgeList[k]));
    out << "]\n";
}

void printRemnantGraph(edgeMask mask, std::ostream& out) {
    const edgeMask remnant = mask ^ allEdges;
    const size_t edgeCount = maskedEdgeCount(univEdgeList.size());
    // Atoms numbered beyond the atom set are left out of the vertex lists.
    edgeMask atomSet;
    for (size_t k = 0; k < edgeCount; ++k) {
        if (!remnant.test(k)) continue;
        for (int a : {static_cast<int>(univEdgeList[k].first), static_cast<int>(univEdgeList[k].second)})
            if (fitsInMask(a)) atomSet.set(a);
    }
    std::vector<int> atomsListed;
    for (int a = 0; a < MASK_BITS; ++a)
        if (atomSet.test(a)) atomsListed.push_back(a);

    out << "\"Vertices\": [";
    for (size_t i = 0; i < atomsListed.size(); ++i) out << (i ? "," : "") << atomsListed[i];
    out << "],\n";
    out << "\"Edges\": ";
    printMaskAsEdgeList(remnant, out);
    out << ",\n";
    out << "\"VertexColours\": [";
    for (size_t i = 0; i < atomsListed.size(); ++i) {
        const int a = atomsListed[i];
        const std::string type = static_cast<size_t>(a) < targetMolecule.atoms.size() ? targetMolecule.atoms[a].type : "";
        out << (i ? "," : "") << "\"" << type << "\"";
    }
    out << "],\n";
    out << "\"EdgeColours\": [";
    bool first = true;
    for (size_t k = 0; k < edgeCount; ++k) {
        if (!remnant.test(k)) continue;
        out << (first ? "" : ",") << bondOrderWord(storedBondOrder(targetMolecule, univEdgeList[k]));
        first = false;
    }
    out << "]\n";
}
