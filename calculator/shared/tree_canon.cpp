// Tree canonical strings. Codes use the raw order byte (0x01 for a single
// bond) as the marker of a child, so children sort by bond order first.
#include "calculator/shared/tree_canon.h"

#include <algorithm>
#include <string_view>

namespace {
// Compared by hand: the library's compare with a C string measures "X" and
// walks char_traits on every atom of every tree key.
bool isAbsent(const atom& a) { return a.type.size() == 1 && a.type[0] == 'X'; }
}  // namespace

int centroidDFS(molGraph& g, std::vector<int>& sizes, int index, int parent) {
    if (isAbsent(g.atoms[index])) return 0;
    for (const bond& b : g.atoms[index].bonds)
        if (b.neighbour != parent) sizes[index] += centroidDFS(g, sizes, b.neighbour, index);
    return sizes[index];
}

std::pair<int, int> centroid(molGraph& g, int root) {
    // Scratch kept between calls: every tree key of a search finds one.
    static std::vector<int> sizes;
    sizes.assign(g.atoms.size(), 1);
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
// or more children needs their codes apart, to sort them: they are written
// one after another into `out` and, when out of order, rewritten sorted from
// one copy, so no child has a string of its own.
void appendTreeCanon(molGraph& g, int index, int parent, char bondChar, std::string& out) {
    const atom& a = g.atoms[index];
    if (isAbsent(a)) return;
    out.push_back('(');
    out.push_back(parent == -1 ? '$' : bondChar);
    // Element symbols are a character or two: pushed one by one they stay
    // inline, where an append of the string is a library call per atom.
    for (char c : a.type) out.push_back(c);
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
        // Each child's code as (offset from `start`, length).
        struct span {
            size_t at, length;
        };
        const size_t start = out.size();
        // An atom has rarely more than a few children: their spans stay on
        // the stack unless it has more.
        constexpr size_t FEW = 8;
        span few[FEW];
        std::vector<span> many;
        if (childCount > FEW) many.resize(childCount);
        span* const spans = childCount > FEW ? many.data() : few;
        size_t filled = 0;
        for (const bond& b : a.bonds) {
            if (b.neighbour == parent) continue;
            const size_t at = out.size();
            appendTreeCanon(g, b.neighbour, index, static_cast<char>(b.order), out);
            spans[filled++] = {at - start, out.size() - at};
        }
        // string_view compares through char_traits<char> as std::string
        // does, i.e. as unsigned bytes with a prefix first.
        auto codeIn = [](const std::string& s, size_t base, const span& c) {
            return std::string_view(s.data() + base + c.at, c.length);
        };
        bool sorted = true;
        for (size_t k = 1; k < childCount && sorted; ++k)
            sorted = !(codeIn(out, start, spans[k]) < codeIn(out, start, spans[k - 1]));
        if (!sorted) {
            const std::string codes = out.substr(start);
            std::sort(spans, spans + childCount, [&codes, &codeIn](const span& x, const span& y) {
                return codeIn(codes, 0, x) < codeIn(codes, 0, y);
            });
            out.resize(start);
            for (size_t k = 0; k < childCount; ++k) out.append(codes, spans[k].at, spans[k].length);
        }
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
