// The integer DAG experiment.
#include "suite/unreached/integer_dag.h"

#include <unordered_map>

#include "suite/core/fragment_dag.h"
#include "suite/core/globals.h"
#include "suite/core/stack_loop.h"
#include "suite/graph/first_enumeration.h"
#include "suite/graph/sorted_dag.h"

namespace {

// Weights of the lines of the written DAG.
constexpr int GROWTH_WEIGHT = 1;
constexpr int TO_CLASS_WEIGHT = 10;
constexpr int FROM_CLASS_WEIGHT = 100;

int idOrZero(const edgeMask& mask) {
    auto it = lightMaskHash.find(mask);
    return it == lightMaskHash.end() ? 0 : it->second;
}

// intDag from `levels`: element positions in each level's map order, ids by
// `idOf(mask)`, children as positions in the next level (children the next
// level lacks are left out).
template <typename IdOf>
void buildIntDag(const std::vector<dagLevel>& levels, IdOf idOf) {
    std::vector<std::unordered_map<edgeMask, int32_t>> position(levels.size());
    for (size_t k = 0; k < levels.size(); ++k) {
        int32_t p = 0;
        for (const auto& entry : levels[k]) position[k][entry.first] = p++;
    }
    intDag.assign(levels.size(), {});
    for (size_t k = 0; k < levels.size(); ++k) {
        intDag[k].resize(levels[k].size());
        for (const auto& [mask, entry] : levels[k]) {
            intDagAux& element = intDag[k][position[k][mask]];
            element.id = idOf(mask);
            element.classNumber = -1;
            element.mask = mask;
            if (k + 1 == levels.size()) continue;
            for (const edgeMask& child : entry.second) {
                auto at = position[k + 1].find(child);
                if (at != position[k + 1].end()) element.children.push_back(at->second);
            }
        }
    }
}

}  // namespace

// Every link is recorded, a subgraph reached again included.
void lightMatching::generateTopoNN(std::vector<lightMatching>& out, unsigned long, maskSet& seen) {
    growIntoShadow(*this, out, seen, true);
}

bool initialEnumInt(lightAssemblyState& state, std::vector<lightPairMatching>& pairs) {
    const int id0 = storedIdOfFragmentZero(state, false, false);
    dagShadow.resize(SEEDED_SHADOW_LEVELS);
    bool grew = false;
    enumerateFirstLevels(
        state, id0, pairs,
        [](lightMatching& seed, std::vector<lightMatching>& cur, maskSet& seen) {
            plantShadowSeed(seed);
            seed.generateTopoNN(cur, 0, seen);
        },
        [](lightMatching& m) { return m.canonise(); }, [] { return false; }, [] { dagShadow.emplace_back(); },
        [&](lightSet& set, std::vector<lightMatching>& next, maskSet& seen) {
            return pairAndGrow(set, &pairs, nullptr, [&](lightMatching& m) { m.generateTopoNN(next, 0, seen); });
        },
        grew);

    dagShadowInt();
    // Opened without a check, as nothing depends on the file: when it cannot
    // be written the enumeration goes on all the same.
    std::ofstream out("pdiTestOut");
    printDagInt(out);
    restoreDag();
    out.close();
    // The shadow is not read again; a later run must not meet its nodes.
    dagShadow.clear();
    return grew;
}

void dagShadowInt() {
    tempDag.clear();
    tempDag.resize(dagShadow.size());
    // The last level is not copied, so a child must lie in a level below it.
    const size_t copied = dagShadow.empty() ? 0 : dagShadow.size() - 1;
    for (size_t level = 0; level < copied; ++level) {
        const auto& upper = dagShadow[level + 1];
        for (auto& [mask, node] : dagShadow[level]) {
            std::vector<edgeMask> kept;
            for (edgeMask& child : node.children) {
                if (!upper.count(child)) {
                    child.reset();
                    continue;
                }
                if (level + 1 < copied) kept.push_back(child);
            }
            dagEntry& entry = tempDag[level][mask];
            entry.first = level == 0 ? 0 : idOrZero(mask);
            entry.second = std::move(kept);
        }
    }
    buildIntDag(tempDag, [](const edgeMask& mask) {
        auto it = lightMaskHash.find(mask);
        return it == lightMaskHash.end() ? -1 : it->second;
    });
}

void printDagInt(std::ofstream& out) {
    std::vector<long long> offset(intDag.size() + 1, 0);
    for (size_t k = 0; k < intDag.size(); ++k) offset[k + 1] = offset[k] + static_cast<long long>(intDag[k].size());
    const long long nodes = offset[intDag.size()];
    // One counter over every level, one map from id to class per level: the
    // same id on two levels has two class nodes.
    int32_t counter = 0;
    for (std::vector<intDagAux>& level : intDag) {
        std::unordered_map<int32_t, int32_t> classOf;
        for (intDagAux& element : level) {
            auto known = classOf.emplace(element.id, counter);
            if (known.second) ++counter;
            element.classNumber = known.first->second;
        }
    }
    if (intDag.size() < 2) return;
    for (size_t k = 0; k + 1 < intDag.size(); ++k) {
        for (size_t j = 0; j < intDag[k].size(); ++j) {
            const intDagAux& element = intDag[k][j];
            const long long u = offset[k] + static_cast<long long>(j);
            const long long w = nodes + element.classNumber;
            for (int32_t child : element.children)
                out << u << " " << offset[k + 1] + child << " " << GROWTH_WEIGHT << "\n";
            out << u << " " << w << " " << TO_CLASS_WEIGHT << "\n";
            out << w << " " << u << " " << FROM_CLASS_WEIGHT << "\n";
        }
    }
}

void restoreDag() {
    dag.resize(tempDag.size());
    for (size_t k = 0; k < tempDag.size(); ++k) {
        maskSet listed;
        for (const auto& [mask, entry] : tempDag[k]) {
            dagEntry& target = dag[k][mask];
            target.first = entry.first;
            for (const edgeMask& child : entry.second)
                if (listed.insert(child).second) target.second.push_back(child);
        }
    }
    tempDag.clear();
}

void purgeDagInt() {
    purgeDag();
    buildIntDag(dag, [](const edgeMask& mask) { return lightMaskHash[mask]; });
}

bool pdiAssembly(lightAssemblyState& state, std::stack<lightAssemblyState>& stack, bool skipRest, bool first,
                 int& best) {
    std::vector<lightPairMatching> pairs;
    if (first)
        initialEnumInt(state, pairs);
    else
        dagEnum(state, pairs);
    if (pairs.empty()) return false;
    offerPairChildren(state, pairs, stack, skipRest, best);
    return true;
}
