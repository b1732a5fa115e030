// The molecule-fragment pathway writer, its molfile writer and the
// adjacency-list reader.
//
// A pathway record keeps only the class ids of its state's fragments, so each
// fragment is rebuilt from the first mask filed in its class (lightHash::mask
// in lightKeyPrint): the bonds of that mask, taken from targetMolecule, with
// the atoms renumbered in the order the edge list first meets them. The
// root's key names the whole search graph, so step 0 is targetMolecule
// itself.
#include "suite/unreached/molecule_pathway.h"

#include <cstdint>
#include <cstdlib>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "suite/core/globals.h"
#include "suite/core/pathway_writer.h"

namespace {

// Lines of the molfile header block.
constexpr size_t MOLFILE_HEADER_LINES = 3;
// x, y, z per atom in `coords`.
constexpr size_t COORDINATES_PER_ATOM = 3;
// An atom line's coordinate fields: right-aligned, fixed notation.
constexpr int COORDINATE_WIDTH = 10;
constexpr int COORDINATE_DECIMALS = 4;
// A bond line's atom and order fields, right-aligned.
constexpr int BOND_FIELD_WIDTH = 3;
// The positions of the copies are printed as unsigned 16-bit numbers.
constexpr uint32_t POSITION_MASK = 0xFFFF;
// Atom of targetMolecule that the fragment being rebuilt has not met yet.
constexpr int NOT_MAPPED = -1;

const char* const COUNTS_LINE_TAIL = "  0  0  0  0  0  0  0  0999 V2000\n";
const char* const ATOM_LINE_TAIL = "   0  0  0  0  0  0  0  0  0  0  0  0\n";
const char* const BOND_LINE_TAIL = "  0  0  0  0\n";
const char* const MOLFILE_END = "M  END\n";

// The representative mask of every class id, by id; slot 0 and any id that
// no class holds stay the empty mask.
std::vector<edgeMask> representativeMasks() {
    std::vector<edgeMask> masks(lightKeyPrint.size() + 1);
    for (const auto& [key, entry] : lightKeyPrint) {
        const int id = entry.first;
        if (id >= 0 && static_cast<size_t>(id) < masks.size()) masks[id] = key.mask;
    }
    return masks;
}

// Ids outside the table (NO_CANONICAL_ID for a fragment without id, or a
// negative id) read as the empty mask rather than outside the vector.
edgeMask representativeOf(const std::vector<edgeMask>& masks, int id) {
    if (id < 0 || static_cast<size_t>(id) >= masks.size()) return edgeMask();
    return masks[id];
}

// The subgraph of targetMolecule that `mask` names, as a graph of its own.
molGraph fragmentGraph(const edgeMask& mask) {
    molGraph fragment;
    std::vector<int> mapped(targetMolecule.atoms.size(), NOT_MAPPED);
    auto atomFor = [&](int a) {
        if (mapped[a] == NOT_MAPPED) {
            mapped[a] = static_cast<int>(fragment.atoms.size());
            fragment.addAtom(targetMolecule.atoms[a].type);
        }
        return mapped[a];
    };
    for (size_t k = 0; k < maskedEdgeCount(univEdgeList.size()); ++k) {
        if (!mask.test(k)) continue;
        const edgeTriple& e = univEdgeList[k];
        const int a = atomFor(e.first);
        const int b = atomFor(e.second);
        const int16_t order = lowByteOrder(storedBondOrder(targetMolecule, e));
        fragment.atoms[a].bonds.push_back(bond{static_cast<int16_t>(b), order});
        fragment.atoms[b].bonds.push_back(bond{static_cast<int16_t>(a), order});
        ++fragment.bondCount;
    }
    return fragment;
}

// The index of a state from its record's savings; the stack searches negate
// the savings of an expanded state, so only the magnitude counts.
int32_t indexFromSavings(int32_t savings) {
    const long long saved = std::llabs(static_cast<long long>(savings));
    return static_cast<int32_t>(static_cast<long long>(totalBonds) - 1 - saved);
}

void printRecord(const assemblyPath& record) {
    for (int id : record.key) std::cout << id << " ";
    std::cout << "\n";
    std::cout << "match: " << (record.left & POSITION_MASK) << ", duplicate: " << (record.right & POSITION_MASK)
              << ", sumDupBonds: " << record.savings << "\n";
}

void writeStep(size_t j, reconstructedState& step, std::vector<std::string>& header) {
    std::cout << j << "th step on the list:\n" << "Assembly index: " << step.assemblyIndex << "\n";
    const std::string name = "Fragment_" + std::to_string(j);
    std::ofstream stepFile(name);
    stepFile << "Assembly index so far: " << step.assemblyIndex << "\n";
    stepFile << "Fragments in assembly state: " << step.fragments.size() << "\n";
    for (size_t k = 0; k < step.fragments.size(); ++k) {
        std::cout << "Fragment " << k << "\n";
        step.fragments[k].printToCout();
        std::cout << "------------------\n";
        std::ofstream molfile(name + "_" + std::to_string(k) + ".mol");
        molfilePrinter(molfile, step.fragments[k], header);
    }
    std::cout << "END OF STATE\n";
}

double coordinateAt(size_t index) { return index < coords.size() ? coords[index] : 0.0; }

}  // namespace

void recoverPathway(std::vector<std::string>& header) {
    minAssemblyPathway.clear();
    const std::vector<assemblyPath*> records = bestPathRecords();
    if (records.empty()) return;
    for (auto r = records.rbegin(); r != records.rend(); ++r) printRecord(**r);

    const std::vector<edgeMask> masks = representativeMasks();
    for (size_t i = 0; i < records.size(); ++i) {
        reconstructedState step;
        step.assemblyIndex = indexFromSavings(records[i]->savings);
        if (i == 0) {
            step.fragments.push_back(targetMolecule);
        } else {
            for (int id : records[i]->key) step.fragments.push_back(fragmentGraph(representativeOf(masks, id)));
        }
        minAssemblyPathway.push_back(std::move(step));
    }
    for (size_t j = 0; j < minAssemblyPathway.size(); ++j) writeStep(j, minAssemblyPathway[j], header);
}

void molfilePrinter(std::ofstream& out, molGraph& graph, std::vector<std::string>& header) {
    for (size_t line = 0; line < MOLFILE_HEADER_LINES; ++line)
        out << (line < header.size() ? header[line] : std::string()) << "\n";
    out << graph.atoms.size() << "  " << graph.bondCount << COUNTS_LINE_TAIL;

    // The caller's stream keeps its own number format once the atoms are out.
    const std::ios_base::fmtflags flags = out.flags();
    const std::streamsize precision = out.precision();
    out << std::fixed << std::setprecision(COORDINATE_DECIMALS);
    for (size_t i = 0; i < graph.atoms.size(); ++i) {
        for (size_t c = 0; c < COORDINATES_PER_ATOM; ++c)
            out << std::setw(COORDINATE_WIDTH) << coordinateAt(COORDINATES_PER_ATOM * i + c);
        out << " " << graph.atoms[i].type << ATOM_LINE_TAIL;
    }
    out.flags(flags);
    out.precision(precision);

    for (const edgeTriple& e : graph.writeEdgeList()) {
        out << std::setw(BOND_FIELD_WIDTH) << e.first + 1 << std::setw(BOND_FIELD_WIDTH) << e.second + 1
            << std::setw(BOND_FIELD_WIDTH) << graph.atoms[e.first].bonds[e.third].order << BOND_LINE_TAIL;
    }
    out << MOLFILE_END;
}

void graphParser(molGraph& graph, std::ifstream& in) {
    std::string line;
    int atomCount = 0;
    if (std::getline(in, line)) std::istringstream(line) >> atomCount;
    for (int i = 0; i < atomCount; ++i) graph.addAtom("C");

    for (int i = 0; i < atomCount && std::getline(in, line); ++i) {
        std::istringstream words(line);
        std::string type;
        if (words >> type) graph.atoms[i].type = type;
        int neighbour = 0;
        int order = 0;
        // A pair counts only when both numbers were read; the first word that
        // is no number ends the line.
        while (words >> neighbour >> order) {
            if (neighbour < 0 || neighbour >= atomCount) continue;
            const int16_t stored = static_cast<int16_t>(order);
            graph.atoms[i].bonds.push_back(bond{static_cast<int16_t>(neighbour), stored});
            graph.atoms[neighbour].bonds.push_back(bond{static_cast<int16_t>(i), stored});
            ++graph.bondCount;
        }
    }
}
