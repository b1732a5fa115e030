// Tree canonical strings. Codes use the raw order byte (0x01 for a single
// bond) as the marker of a child, so children sort by bond order first.
#include "calculator/shared/tree_canon.h"

#include <algorithm>

namespace {
bool isAbsent(const atom& a) { return a.type == "X"; }
}  // namespace

int centroidDFS(molGraph& g, std::vector<int>& sizes, int index, int parent) {
    if (isAbsent(g.atoms[index])) return 0;
    for (const bond& b : g.atoms[index].bonds)
        if (b.neighbour != parent) sizes[index] += centroidDFS(g, sizes, b.neighbour, index);
    return sizes[index];
}

std::pair<int, int> centroid(molGraph& g, int root) {
    std::vector<int> sizes(g.atoms.size(), 1);
    centroidDFS(g, sizes, root, -1);
    return centroid(g, sizes, root);
}

std::pair<int, int> centroid(molGraph& g, std::vector<int>& sizes, int start) {
    const int n = static_cast<int>(g.atoms.size());
    const float half = static_cast<float>(n) * 0.5f;
    int current = start, previous = -1;
    bool two = false;
    bool moved = true;
    while (moved) {
        moved = false;
        for (const bond& b : g.atoms[current].bonds) {
            if (b.neighbour == previous) continue;
            const float s = static_cast<float>(sizes[b.neighbour]);
            if (s >= half) {
                previous = current;
                current = b.neighbour;
                if (s == half) two = true;
                moved = true;
                break;
            }
        }
    }
    return two ? std::make_pair(current, previous) : std::make_pair(current, -1);
}

std::string treeCanonRecursive(molGraph& g, int index, int parent, char bondChar) {
    const atom& a = g.atoms[index];
    if (isAbsent(a)) return std::string();
    std::vector<std::string> children;
    children.reserve(a.bonds.size());
    size_t length = 3 + a.type.size();
    for (const bond& b : a.bonds) {
        if (b.neighbour != parent) {
            children.push_back(treeCanonRecursive(g, b.neighbour, index, static_cast<char>(b.order)));
            length += children.back().size();
        }
    }
    // std::string compares through char_traits<char>, i.e. as unsigned bytes.
    std::sort(children.begin(), children.end());
    std::string s;
    s.reserve(length);
    s.push_back('(');
    s.push_back(parent == -1 ? '$' : bondChar);
    s += a.type;
    for (const std::string& c : children) s += c;
    s.push_back(')');
    return s;
}

std::string centroidTreeCanon(molGraph& g, int root) {
    if (g.atoms.empty()) return std::string();
    return centroidTreeCanon(g, centroid(g, root));
}

std::string centroidTreeCanon(molGraph& g, std::pair<int, int> c) {
    if (g.atoms.empty()) return std::string();
    std::string a = treeCanonRecursive(g, c.first, -1, ' ');
    if (c.second == -1) return a;
    std::string b = treeCanonRecursive(g, c.second, -1, ' ');
    return a < b ? a + b : b + a;
}
