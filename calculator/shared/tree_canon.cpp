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

namespace {

// Appends the code of the subtree at `index` to `out`. Only an atom with two
// or more children needs their codes apart, to sort them; a chain is written
// straight into the one string.
void appendTreeCanon(molGraph& g, int index, int parent, char bondChar, std::string& out) {
    const atom& a = g.atoms[index];
    if (isAbsent(a)) return;
    out.push_back('(');
    out.push_back(parent == -1 ? '$' : bondChar);
    out += a.type;
    size_t childCount = 0;
    const bond* only = nullptr;
    for (const bond& b : a.bonds) {
        if (b.neighbour == parent) continue;
        ++childCount;
        only = &b;
    }
    if (childCount == 1) {
        appendTreeCanon(g, only->neighbour, index, static_cast<char>(only->order), out);
    } else if (childCount > 1) {
        std::vector<std::string> children;
        children.reserve(childCount);
        for (const bond& b : a.bonds)
            if (b.neighbour != parent)
                children.push_back(treeCanonRecursive(g, b.neighbour, index, static_cast<char>(b.order)));
        // std::string compares through char_traits<char>, i.e. as unsigned bytes.
        std::sort(children.begin(), children.end());
        for (const std::string& c : children) out += c;
    }
    out.push_back(')');
}

}  // namespace

std::string treeCanonRecursive(molGraph& g, int index, int parent, char bondChar) {
    std::string s;
    appendTreeCanon(g, index, parent, bondChar, s);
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
