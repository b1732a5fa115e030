// The graph-file reader. The format carries no checksum of its own, so every
// count is checked against what follows it before a bond is added: a bad file
// ends the run with a message instead of touching an atom that does not exist.
#include "calculator/shared/graph_file_reader.h"

#include <cctype>
#include <iostream>
#include <sstream>
#include <utility>
#include <vector>

#include "calculator/shared/run/fatal.h"
#include "calculator/shared/whole_number.h"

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

// A word of the edge line as a whole number: a word that only begins with
// one ("2x", "2" and a NUL byte) is not taken for the vertex it begins with.
long vertexNumber(const std::string& word, const std::string& sourceName) {
    long value = 0;
    if (!wholeNumber(word, value))
        refuseAtLine(sourceName, 3, quotedInput(word) + " in the edge line is not a vertex number");
    return value;
}

// A name that is only the suffix names no file before it. `anyCase` lets
// the name's letters differ from the suffix's in case.
bool endsWith(const std::string& name, const std::string& suffix, bool anyCase = false) {
    if (name.size() <= suffix.size()) return false;
    const size_t from = name.size() - suffix.size();
    for (size_t k = 0; k < suffix.size(); ++k) {
        const char c = name[from + k];
        if (c != suffix[k] && !(anyCase && std::tolower(static_cast<unsigned char>(c)) == suffix[k])) return false;
    }
    return true;
}

// A name ending in ".mol" was most likely meant for a molfile, which is
// named without it, and one ending in ".sdf" (".SDF", as databases often
// write it) for an SD file, whose first record a molfile of its own name
// could hold; the graph file of that name then fails on its second line, and
// the refusal says what to give instead. ".MOL" gets no hint: the programs
// add ".mol" as written, so "NAME" would not find that file.
std::string molfileNameHint(const std::string& sourceName) {
    static const std::string MOLFILE_SUFFIX = ".mol", SD_FILE_SUFFIX = ".sdf";
    if (endsWith(sourceName, MOLFILE_SUFFIX))
        return "(a molfile is named without \".mol\": give \"" +
               sourceName.substr(0, sourceName.size() - MOLFILE_SUFFIX.size()) + "\")";
    if (endsWith(sourceName, SD_FILE_SUFFIX, true)) {
        const std::string name = sourceName.substr(0, sourceName.size() - SD_FILE_SUFFIX.size());
        return "(only NAME.mol is read as a molfile, and only its first record: copy the file to \"" + name +
               MOLFILE_SUFFIX + "\" and give \"" + name + "\")";
    }
    return "";
}

}  // namespace

void graphio(std::ifstream& file, molGraph& graph, const std::string& sourceName) {
    const refusalHint hint(molfileNameHint(sourceName));
    std::string name;
    std::istringstream(nextLineOrRefuse(file, sourceName, 1, "its name line")) >> name;
    std::cout << "Name of graph is: " << name << "\n";

    // The count is the first word of its line, and all of that word: "4abc"
    // is no count of 4.
    std::string count;
    std::istringstream(nextLineOrRefuse(file, sourceName, 2, "its vertex count")) >> count;
    long n = 0;
    if (!wholeNumber(count, n))
        refuseAtLine(sourceName, 2, "the vertex count " + quotedInput(count) + " is not a number");
    if (n < 0 || n > MAX_ATOMS)
        refuseAtLine(sourceName, 2, "a vertex count of " + count + " is outside 0.." + std::to_string(MAX_ATOMS));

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
            if (u == v)
                refuseAtLine(sourceName, 3, "edge " + std::to_string(u) + " " + std::to_string(v) + " joins vertex " +
                                               std::to_string(u) + " to itself");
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
        std::string colour;
        if (!(orders >> colour))
            refuseAtLine(sourceName, 5, "only " + std::to_string(k) + " edge colours for " + std::to_string(pairs.size()) + " edges");
        long o = 0;
        if (!wholeNumber(colour, o))
            refuseAtLine(sourceName, 5, "edge colour " + quotedInput(colour) + " is not a number");
        // The range of a molfile's bond orders: a negative order is one that
        // no rebuild of the graph can mirror at both atoms.
        if (o < 0 || o > INT16_MAX)
            refuseAtLine(sourceName, 5, "edge colour " + colour + " is outside 0.." + std::to_string(INT16_MAX));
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
