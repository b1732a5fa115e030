// Edge-list printing shared by both pathway writers.
#include "calculator/shared/mask_printing.h"

#include "calculator/shared/shared_state.h"

namespace {
void printEdge(const edgeTriple& e, std::ostream& out) { out << "[" << e.first << "," << e.second << "]"; }
}  // namespace

std::string quotedNumber(int order) { return "\"" + std::to_string(order) + "\""; }

std::string bondOrderWord(int16_t order) {
    switch (order) {
        case 0: return "error";
        case 1: return "\"single\"";
        case 2: return "\"double\"";
        case 3: return "\"triple\"";
        case 4: return "\"quadruple\"";
        case 5: return "\"quintuple\"";
        // A negative order or one above 5 falls back to its quoted number, so 7 gives "7".
        default: return quotedNumber(order);
    }
}

void printMaskAsEdgeList(edgeMask mask, std::ostream& out) {
    out << "[";
    // first puts a comma only between entries, since the first set bit need not be bit 0.
    bool first = true;
    for (size_t k = 0; k < maskedEdgeCount(univEdgeList.size()); ++k) {
        if (!mask.test(k)) continue;
        if (!first) out << ",";
        printEdge(univEdgeList[k], out);
        first = false;
    }
    out << "]";
}

void printMaskAsEdgeList(std::ostream& out) {
    out << "[";
    // Prints originalEdgeList, not univEdgeList, with every edge and no mask test.
    for (size_t k = 0; k < originalEdgeList.size(); ++k) {
        if (k) out << ",";
        printEdge(originalEdgeList[k], out);
    }
    out << "]";
}

// pair must hold at least two masks, and only pair[0] and pair[1] are printed, as in
// {"Left":[[0,1]],"Right":[[2,3]]}.
void printMatching(std::vector<edgeMask>& pair, std::ostream& out) {
    out << "{\"Left\":";
    printMaskAsEdgeList(pair[0], out);
    out << ",\"Right\":";
    printMaskAsEdgeList(pair[1], out);
    out << "}";
}
