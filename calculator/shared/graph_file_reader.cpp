// The graph-file reader. The format carries no checksum of its own, so every
// count is checked against what follows it before a bond is added: a bad file
// ends the run with a message instead of touching an atom that does not exist.
#include "calculator/shared/graph_file_reader.h"

#include <cerrno>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "calculator/shared/fatal.h"

namespace {

// Lines 3 to 5 are needed only when they have something to give: a graph
// without vertices needs no colour line, one without edges no order line.
std::string lineIfNeeded(std::ifstream& file, bool needed, const std::string& sourceName, int lineNo,
                         const std::string& what) {
    if (needed) return nextLineOrRefuse(file, sourceName, lineNo, what);
    std::string line;
    std::getline(file, line);
    return line;
}

// A word of the edge line as a whole number.
long vertexNumber(const std::string& word, const std::string& sourceName) {
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(word.c_str(), &end, 10);
    if (end == word.c_str() || *end != '\0' || errno == ERANGE)
        refuseAtLine(sourceName, 3, "\"" + word + "\" in the edge line is not a vertex number");
    return value;
}

}  // namespace

void graphio(std::ifstream& file, molGraph& graph, const std::string& sourceName) {
    std::string name;
    std::istringstream(nextLineOrRefuse(file, sourceName, 1, "its name line")) >> name;
    std::cout << "Name of graph is: " << name << "\n";

    long n = 0;
    if (!(std::istringstream(nextLineOrRefuse(file, sourceName, 2, "its vertex count")) >> n))
        refuseAtLine(sourceName, 2, "the vertex count is not a number");
    if (n < 0 || n > MAX_ATOMS)
        refuseAtLine(sourceName, 2, "a vertex count of " + std::to_string(n) + " is outside 0.." + std::to_string(MAX_ATOMS));

    std::vector<std::pair<long, long>> pairs;
    {
        // Every word must be a vertex number and they must come in pairs: a
        // stray word would otherwise end the list there and drop the edges
        // after it without a word.
        std::istringstream edges(lineIfNeeded(file, n > 0, sourceName, 3, "its edge line"));
        std::vector<long> ends;
        std::string word;
        while (edges >> word) ends.push_back(vertexNumber(word, sourceName));
        if (ends.size() % 2 != 0)
            refuseAtLine(sourceName, 3, "the edge line has " + std::to_string(ends.size()) +
                                           " vertex numbers; edges need them in pairs");
        for (size_t k = 0; k + 1 < ends.size(); k += 2) {
            const long u = ends[k], v = ends[k + 1];
            if (u < 1 || u > n || v < 1 || v > n)
                refuseAtLine(sourceName, 3, "edge " + std::to_string(u) + " " + std::to_string(v) +
                                           " names a vertex outside 1.." + std::to_string(n));
            pairs.emplace_back(u, v);
        }
    }

    {
        std::istringstream colours(lineIfNeeded(file, n > 0, sourceName, 4, "its vertex colours"));
        for (long k = 0; k < n; ++k) {
            std::string colour;
            if (!(colours >> colour))
                refuseAtLine(sourceName, 4, "only " + std::to_string(k) + " colours for " + std::to_string(n) + " vertices");
            graph.addAtom(colour);
        }
    }

    std::istringstream orders(lineIfNeeded(file, !pairs.empty(), sourceName, 5, "its edge colours"));
    std::vector<int16_t> orderOf;
    for (size_t k = 0; k < pairs.size(); ++k) {
        long o;
        if (!(orders >> o))
            refuseAtLine(sourceName, 5, "only " + std::to_string(k) + " edge colours for " + std::to_string(pairs.size()) + " edges");
        if (o < INT16_MIN || o > INT16_MAX)
            refuseAtLine(sourceName, 5, "edge colour " + std::to_string(o) + " does not fit a bond order");
        orderOf.push_back(static_cast<int16_t>(o));
    }
    for (size_t k = 0; k < pairs.size(); ++k) {
        int u = static_cast<int>(pairs[k].first - 1), v = static_cast<int>(pairs[k].second - 1);
        if (graph.atoms[u].bonds.size() >= static_cast<size_t>(MAX_ATOMS) ||
            graph.atoms[v].bonds.size() >= static_cast<size_t>(MAX_ATOMS))
            refuseAtLine(sourceName, 3, "a vertex has more than " + std::to_string(MAX_ATOMS) + " edges");
        graph.addBond(u, v, orderOf[k]);
    }
    graph.printToCout();
}
