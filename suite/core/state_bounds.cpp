// Upper bounds on the bonds that duplicates can still save in a search state.
// The searches prune a state when its index minus such a bound is not below
// the best index found, so every bound here must never undercount; they are
// cheap population counts over the state's fragments and coverage masks.
//
// Two building blocks carry all forms:
//   S(j)       splitting every fragment into copies of at most j bonds saves
//              at most sum(b_k - ceil(b_k / j)) bonds, less the L(j) joins
//              needed to build one copy of j bonds in the first place;
//   O(b; n, x) the same for duplicates of b bonds when only the x_k covered
//              bonds of a fragment can hold a copy of b bonds and the rest
//              can hold copies of b - 1 bonds at most.
// L(b) = ceil(log2(b)) is the fewest joins that build b bonds.
#include "suite/core/state_bounds.h"

#include <algorithm>

#include "suite/core/core_types.h"
#include "suite/core/globals.h"

int joinsToBuild(int bonds) {
    int joins = 0;
    long long reach = 1;
    while (reach < bonds) {
        reach *= 2;
        ++joins;
    }
    return joins;
}

int splitBound(const std::vector<int>& counts, int j) {
    int sum = 0;
    for (int b : counts) sum += b - b / j - (b % j != 0 ? 1 : 0);
    return sum - joinsToBuild(j);
}

int overlapBound(int b, const std::vector<int>& counts, const std::vector<int>& covered) {
    int sum = 0;
    for (size_t k = 0; k < covered.size(); ++k) {
        int n = k < counts.size() ? counts[k] : 0;
        int o = covered[k] - covered[k] % b;
        int g = n - o;
        sum += (o - o / b) + (g - g / (b - 1) - (g % (b - 1) != 0 ? 1 : 0));
    }
    return sum - joinsToBuild(b);
}

namespace {
std::vector<int> fragmentBondCounts(const lightAssemblyState& state) {
    std::vector<int> counts;
    counts.reserve(state.fragments.size());
    for (const edgeMask& f : state.fragments) counts.push_back(static_cast<int>(f.count()));
    return counts;
}

// The largest of S(2) and S(3) .. S(upper); S(2) alone when upper is at most 2.
int bestSplitBound(const std::vector<int>& counts, int upper) {
    int best = splitBound(counts, 2);
    for (int j = 3; j <= upper; ++j) best = std::max(best, splitBound(counts, j));
    return best;
}
}  // namespace

int lightAssemblyState::maxDupBonds() {
    std::vector<int> counts = fragmentBondCounts(*this);
    return bestSplitBound(counts, counts.empty() ? 0 : counts[0]);
}

int lightAssemblyState::maxDupBonds(int limit) {
    return bestSplitBound(fragmentBondCounts(*this), limit);
}

int lightAssemblyState::maxDupBonds(std::vector<int>& counts, int c, std::vector<edgeMask>& covered) {
    std::vector<int> x(covered.size(), 0);
    for (size_t k = 0; k < covered.size() && k < fragments.size(); ++k) x[k] = static_cast<int>(covered[k].count());
    return overlapBound(c, counts, x);
}

void lightAssemblyState::maxDupBonds(std::vector<int>& out, int levels, std::vector<std::vector<edgeMask>>& coverage,
                                     std::vector<std::vector<int>>& work) {
    out.assign(levels > 1 ? levels - 1 : 0, 0);
    work.resize(coverage.size());
    // Covered bonds per size row and fragment; rows the coverage lacks stay empty.
    std::vector<std::vector<int>> covered(std::max(out.size(), coverage.size()));
    for (size_t i = 0; i < coverage.size(); ++i) {
        covered[i].assign(coverage[i].size(), 0);
        work[i].assign(coverage[i].size(), 0);
        for (size_t k = 0; k < coverage[i].size() && k < fragments.size(); ++k) {
            int x = static_cast<int>(coverage[i][k].count());
            covered[i][k] = x;
            work[i][k] = x / static_cast<int>(i + 2);
        }
    }
    if (out.empty()) return;
    int pairs = 0;
    for (int x : covered[0]) pairs += x / 2;
    out[0] = covered[0].empty() ? -1 : pairs - 1;
    // The bonds covered at size 2 stand for every bond that can take part in
    // any duplicate, so they are the fragment sizes of the larger rows.
    for (int j = 3; j <= levels; ++j) out[j - 2] = overlapBound(j, covered[0], covered[j - 2]);
}

int truncateMax2(lightAssemblyState& state, edgeMask& first, edgeMask& second) {
    if (state.fragments.size() <= 1) return 0;
    int a = static_cast<int>(state.fragments[0].count());
    // Fragment 0 of a child is a copy of two or more bonds; anything smaller
    // cannot size a duplicate, so fall back on the plain split bound.
    if (a < 2) return state.maxDupBonds();
    std::vector<int> counts{a}, overlapFirst{a}, overlapSecond{a};
    for (size_t k = 1; k < state.fragments.size(); ++k) {
        counts.push_back(static_cast<int>(state.fragments[k].count()));
        overlapFirst.push_back(static_cast<int>((state.fragments[k] & first).count()));
        overlapSecond.push_back(static_cast<int>((state.fragments[k] & second).count()));
    }
    int r = overlapBound(a, counts, overlapFirst);
    int t = overlapBound(a, counts, overlapSecond);
    return std::max(r, t - 1);
}
