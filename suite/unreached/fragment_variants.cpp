// The fragment and canonisation variants.
#include "suite/unreached/fragment_variants.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iostream>

#include "calculator/shared/subgraph_extraction.h"
#include "suite/core/canonical_ids.h"
#include "suite/core/globals.h"

namespace {

bool isPlaceholder(const atom& a) { return a.type == "X"; }

}  // namespace

void selectiveFragment(lightAssemblyState& state, lightPairMatching& pair, lightAssemblyState& out, bool skipRest,
                       bool split) {
    out.fragments.push_back(pair.left);
    // With either index beyond the state's fragments no rest is made, though fragments g and k are
    // still left out below.
    const size_t g = pair.leftFragment, k = pair.rightFragment;
    if (!skipRest && g < state.fragments.size() && k < state.fragments.size()) {
        // The copies leave their hosts as set differences, as in lightFragment.
        std::vector<edgeMask> rests;
        // Both copies in one host leave a single rest with both removed.
        if (g == k) {
            rests.push_back(state.fragments[g] & ~pair.left & ~pair.right);
        } else {
            rests.push_back(state.fragments[g] & ~pair.left);
            rests.push_back(state.fragments[k] & ~pair.right);
        }
        for (const edgeMask& rest : rests) {
            // Without split, a rest of one bond is dropped and a rest of three bonds is kept
            // whole.
            if (split)
                ufdsMaskConstruct(rest, out.fragments);
            else if (rest.count() >= 2)
                out.fragments.push_back(rest);
        }
    }
    // Ids are handed out before the untouched fragments are appended, so only the copy and the
    // rests can get new ids here; a mask already in lightMaskHash keeps its id.
    for (edgeMask& fragment : out.fragments) {
        if (lightMaskHash.count(fragment)) continue;
        if (split)
            canoniseCounted(fragment, currLightKey);
        else
            lightMaskHash[fragment] = currLightKey++;
    }
    // Empty fragments of the state are dropped; g and k are left out since their rests were
    // handled above.
    for (size_t i = 0; i < state.fragments.size(); ++i)
        if (i != g && i != k && state.fragments[i].any()) out.fragments.push_back(state.fragments[i]);
}

molGraph constructFromEdgeList(molGraph& source, std::vector<edgeTriple>& edges, edgeMask mask) {
    bool unused = false;
    // The flag the four-argument overload sets is discarded.
    return constructFromEdgeList(source, edges, mask, unused);
}

std::string forestCanon(std::vector<molGraph>& trees) {
    std::vector<std::string> strings;
    for (molGraph& tree : trees) strings.push_back(centroidTreeCanon(tree, 0));
    // Sorting makes the result independent of the order of the trees.
    std::sort(strings.begin(), strings.end());
    std::string joined;
    for (const std::string& s : strings) joined += s;
    return joined;
}

std::string treeCanon(molGraph& tree, int root) {
    const std::string s = treeCanonRecursive(tree, root, -1, ' ');
    std::cout << "The tree has the following canonical form: " << s << "\n";
    return s;
}

int hashFragmentR(hashFragmentAux& aux, std::pair<int, int> edge, int parent, short order) {
    const int u = edge.first, from = edge.second;
    aux.visited[u] = true;
    // An X atom is marked visited, yet it copies nothing and adds 0 to its parent's size.
    if (isPlaceholder(aux.graph.atoms[u])) return 0;
    // h, the new atom's index in the fragment, indexes sizes; a fragment never holds more atoms
    // than the graph, so it fits the vector that hashFragment sizes to the graph.
    const int h = static_cast<int>(aux.fragment.atoms.size());
    aux.fragment.addAtom(aux.graph.atoms[u].type);
    if (parent != -1) aux.fragment.addBond(parent, h, order);
    for (const bond& b : aux.graph.atoms[u].bonds) {
        const int16_t o = lowByteOrder(b.order);
        // A visited atom ends the walk there, so a ring is copied as the
        // tree of its first traversal instead of without end.
        if (o == 0 || b.neighbour == from || aux.visited[b.neighbour]) continue;
        // sizes[h] starts at 1, so an atom with two leaf children ends at 3.
        aux.sizes[h] += hashFragmentR(aux, {b.neighbour, u}, h, o);
    }
    return aux.sizes[h];
}

void hashFragment(molGraph& graph, std::vector<molGraph>& fragments, std::vector<int>& keys) {
    // visited is shared by every tree, so each graph atom enters at most one tree.
    std::vector<bool> visited(graph.atoms.size(), false);
    for (size_t i = 0; i < graph.atoms.size(); ++i) {
        if (isPlaceholder(graph.atoms[i]) || visited[i]) continue;
        std::vector<int> sizes(graph.atoms.size(), 1);
        fragments.emplace_back();
        hashFragmentAux aux{graph, fragments.back(), sizes, visited};
        hashFragmentR(aux, {static_cast<int>(i), -1}, -1, -1);
        molGraph& tree = fragments.back();
        // Trees of 1 or 2 atoms get no key, but their atoms stay visited.
        if (tree.atoms.size() <= 2) {
            fragments.pop_back();
            continue;
        }
        const std::string s = centroidTreeCanon(tree, centroid(tree, sizes, 0));
        auto known = metaKey.find(s);
        // Keys start at 1: the first new string finds metaKey empty and gets 0 + 1.
        if (known == metaKey.end()) known = metaKey.emplace(s, static_cast<int>(metaKey.size()) + 1).first;
        keys.push_back(known->second);
    }
}

void hashFragTest(molGraph& graph) {
    if (graph.atoms.size() < 5) return;
    // The placeholders are written into the caller's graph and stay there.
    graph.atoms[0].type = "X";
    graph.atoms[4].type = "X";
    std::vector<molGraph> trees;
    std::vector<int> keys;
    hashFragment(graph, trees, keys);
    for (molGraph& tree : trees) tree.printToCout();
    for (int key : keys) std::cout << key << "\n";
}

long longHash(int a, int b) {
    const int64_t high = a == -1 ? INT_MAX : a;
    // With a = 1, b = 2 the result is 4294967298, and with a = 1, b = -1 it is 6442450943.
    const int64_t low = b == -1 ? INT_MAX : b;
    // In unsigned arithmetic, so that no negative value is shifted and no sum overflows.
    return static_cast<long>(static_cast<uint64_t>(high) * (uint64_t(1) << 32) + static_cast<uint64_t>(low));
}

edgeMask atomListFromEdgeList(std::vector<edgeTriple>& edges, edgeMask& mask) {
    edgeMask atoms;
    const size_t limit = maskedEdgeCount(edges.size());
    for (size_t k = 0; k < limit; ++k) {
        // Only bits below maskedEdgeCount of the edge count are read; atoms that fitsInMask
        // rejects are left unset.
        if (!mask.test(k)) continue;
        for (int a : {static_cast<int>(edges[k].first), static_cast<int>(edges[k].second)})
            if (fitsInMask(a)) atoms.set(a);
    }
    return atoms;
}
