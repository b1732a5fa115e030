// Bound arithmetic on bond counts.
#include "calculator/shared/saving_bounds.h"

#include <algorithm>

namespace {

// What copies of at most j bonds can save in a fragment of b bonds: b - ceil(b / j).
int tiledSaving(int b, int j) { return b - b / j - (b % j != 0 ? 1 : 0); }

}  // namespace

// Doubles `reach` from 1 until it covers `bonds`; for 5 bonds it goes 1, 2, 4, 8, giving 3 joins.
// `reach` is long long, so doubling past the int range cannot overflow.
int joinsToBuild(int bonds) {
    int joins = 0;
    long long reach = 1;
    while (reach < bonds) {
        reach *= 2;
        ++joins;
    }
    return joins;
}

// Example: counts {6, 4} and j = 3 give tiledSaving 6 - 2 = 4 and 4 - 1 - 1 = 2, so 6, less
// joinsToBuild(3) = 2, gives 4.
int splitBound(const std::vector<int>& counts, int j) {
    int sum = 0;
    for (int b : counts) sum += tiledSaving(b, j);
    return sum - joinsToBuild(j);
}

int bestSplitBound(const std::vector<int>& counts, int upper) {
    // S(2) seeds the maximum, so the loop adds nothing when upper < 3.
    int best = splitBound(counts, 2);
    for (int j = 3; j <= upper; ++j) best = std::max(best, splitBound(counts, j));
    return best;
}

int overlapBound(int b, const std::vector<int>& counts, const std::vector<int>& covered) {
    int sum = 0;
    for (size_t k = 0; k < covered.size(); ++k) {
        const int n = k < counts.size() ? counts[k] : 0;
        // `o` rounds the covered bonds down to a whole number of b-bond copies. With b = 3, 7
        // covered and 10 bonds: o = 6 saves 6 - 2 = 4, and the other 4 bonds in copies of at most
        // 2 save 2.
        const int o = covered[k] - covered[k] % b;
        sum += (o - o / b) + tiledSaving(n - o, b - 1);
    }
    return sum - joinsToBuild(b);
}

std::vector<int> bondCounts(const std::vector<edgeMask>& masks) {
    std::vector<int> counts;
    counts.reserve(masks.size());
    for (const edgeMask& m : masks) counts.push_back(static_cast<int>(m.count()));
    return counts;
}

std::vector<std::vector<int>> coveredBondCounts(const std::vector<std::vector<edgeMask>>& coverage,
                                                size_t fragmentCount) {
    std::vector<std::vector<int>> covered(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i) {
        covered[i].assign(coverage[i].size(), 0);
        // Entries from fragmentCount on keep the 0 set by assign.
        for (size_t k = 0; k < coverage[i].size() && k < fragmentCount; ++k)
            covered[i][k] = static_cast<int>(coverage[i][k].count());
    }
    return covered;
}

void sizeTableBounds(std::vector<int>& out, int maxSize, const std::vector<std::vector<int>>& covered) {
    out.assign(maxSize > 1 ? maxSize - 1 : 0, 0);
    if (out.empty()) return;
    // A static empty row stands in for any missing row, so the reference stays valid after the
    // call.
    static const std::vector<int> none;
    const std::vector<int>& row0 = covered.empty() ? none : covered[0];
    int pairs = 0;
    // Size 2 needs no overlap form: each fragment's covered bonds make x / 2 disjoint pairs, and
    // building one pair takes one join.
    for (int x : row0) pairs += x / 2;
    out[0] = pairs - 1;
    for (int j = 3; j <= maxSize; ++j) {
        const size_t row = static_cast<size_t>(j - 2);
        out[row] = overlapBound(j, row0, row < covered.size() ? covered[row] : none);
    }
}

int childOverlapBound(const std::vector<edgeMask>& fragments, const edgeMask& first, const edgeMask& second) {
    // With fewer than 2 fragments the function returns 0, as the header notes for a child of one
    // fragment.
    if (fragments.size() <= 1) return 0;
    const int a = static_cast<int>(fragments[0].count());
    if (a < 2) return bestSplitBound(bondCounts(fragments), a);
    // Fragment 0's own count seeds all three lists, counting as fully covered in both overlap
    // bounds.
    std::vector<int> counts{a}, overlapFirst{a}, overlapSecond{a};
    counts.reserve(fragments.size());
    overlapFirst.reserve(fragments.size());
    overlapSecond.reserve(fragments.size());
    for (size_t k = 1; k < fragments.size(); ++k) {
        counts.push_back(static_cast<int>(fragments[k].count()));
        overlapFirst.push_back(static_cast<int>((fragments[k] & first).count()));
        overlapSecond.push_back(static_cast<int>((fragments[k] & second).count()));
    }
    const int r = overlapBound(a, counts, overlapFirst);
    const int t = overlapBound(a, counts, overlapSecond);
    return std::max(r, t - 1);
}
