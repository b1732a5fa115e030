// The binary-string tables. A row of aknTable[p] holds, per set of the three
// block kinds other than the kind at p, the best repeat count of a selection
// starting with the block at p; flattening turns slots into 4-bit kinds masks
// and the reductions drop every mask that a one-kind-larger mask matches or
// beats, which keeps exactly what a later merge can still use.
#include "suite/strings/binary_tables.h"

#include <algorithm>
#include <ctime>

#include "suite/core/globals.h"

namespace {

constexpr int SLOTS = 8;   // sets of the three other kinds
constexpr int KINDS = 4;   // 00, 01, 10, 11
constexpr int MASKS = 16;  // sets of the four kinds
constexpr int NONE = -1;
const char* const BLOCKS[] = {"00", "01", "10", "11"};

std::string blockAt(size_t p) { return originalString.substr(p, 2); }
int kindOf(const std::string& block) { return (block[0] - '0') * 2 + (block[1] - '0'); }

// The entries m of `values` (NONE: absent) whose one-bit-larger supersets all
// hold strictly smaller values, in increasing m.
maskList reduce(const int* values, int count, int bits) {
    maskList kept;
    for (int m = 0; m < count; ++m) {
        if (values[m] == NONE) continue;
        bool stays = true;
        for (int t = 0; t < bits && stays; ++t)
            if (!(m & (1 << t)) && values[m | (1 << t)] >= values[m]) stays = false;
        if (stays) kept.emplace_back(m, values[m]);
    }
    return kept;
}

const maskList* segmentList(const std::pair<int, int>& segment) {
    if (segment.first < 0 || static_cast<size_t>(segment.first) >= combinedTable.size()) return nullptr;
    const std::vector<maskList>& lists = combinedTable[segment.first];
    if (segment.second < 0 || static_cast<size_t>(segment.second) >= lists.size()) return nullptr;
    return &lists[segment.second];
}

maskList mergeLists(const maskList* x, const maskList* y) {
    if (!x || !y || x->empty() || y->empty()) return {};
    int values[MASKS];
    std::fill(values, values + MASKS, NONE);
    for (const auto& [ma, va] : *x)
        for (const auto& [mb, vb] : *y) {
            // A kind present in both is built once: its first block in the
            // second list is one more repeat.
            const int v = va + vb + __builtin_popcount(static_cast<unsigned>(ma & mb));
            values[ma | mb] = std::max(values[ma | mb], v);
        }
    return reduce(values, MASKS, 4);
}

}  // namespace

bool isBinaryString(const std::string& s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return c == '0' || c == '1'; });
}

void fillAknTable() {
    const std::clock_t started = std::clock();
    aknTable.clear();
    flattenedTable.clear();
    combinedTable.clear();
    const size_t length = originalString.size();
    if (isBinaryString(originalString)) {
        aknTable.resize(length);
        flattenedTable.resize(length);
        combinedTable.resize(length);
        for (size_t p = 0; p + 2 <= length; ++p) {
            akn(p);
            flatten(p);
        }
        for (size_t p = 0; p + 3 <= length; ++p) {
            combinedTable[p].resize(flattenedTable[p].size());
            for (size_t k = 1; k < flattenedTable[p].size(); ++k)
                combine({static_cast<int>(p), static_cast<int>(k)}, {static_cast<int>(p + 1), static_cast<int>(k - 1)},
                        combinedTable[p][k]);
        }
        if (length >= 2) {
            const size_t last = length - 2;
            combinedTable[last].resize(3);
            combinedTable[last][2].emplace_back(1 << kindOf(blockAt(last)), 0);
        }
    }
    aknTime = static_cast<int>(static_cast<unsigned>(aknTime) + static_cast<unsigned>(std::clock() - started));
}

void akn(unsigned long p) {
    std::string firstBlock = blockAt(p);
    const size_t rows = originalString.size() - p + 1;
    std::unordered_map<std::string, int> otherKinds;
    int slot = 0;
    for (const char* block : BLOCKS)
        if (firstBlock != block) otherKinds[block] = slot++;
    aknTable[p].assign(rows, std::vector<int>(SLOTS, NONE));
    aknTable[p][2][0] = 0;  // the block at p alone
    for (size_t k = 2; k < rows; ++k)
        skiptake(static_cast<int>(k), static_cast<int>(p), otherKinds, firstBlock, aknTable[p]);
}

void skiptake(int k, int p, std::unordered_map<std::string, int>& otherKinds, std::string& firstBlock,
              std::vector<std::vector<int>>& row) {
    const int rows = static_cast<int>(row.size());
    // Take the block at p + k, when it lies inside the string.
    if (k < rows - 2) {
        const std::string block = blockAt(static_cast<size_t>(p + k));
        for (int s = 0; s < SLOTS; ++s) {
            if (row[k][s] < 0) continue;
            if (block == firstBlock) {
                row[k + 2][s] = std::max(row[k + 2][s], row[k][s] + 1);
                continue;
            }
            const int u = 1 << otherKinds.at(block);
            // A kind seen for the first time costs nothing and saves nothing;
            // a repeated kind saves one join.
            if (s & u)
                row[k + 2][s] = std::max(row[k + 2][s], row[k][s] + 1);
            else
                row[k + 2][s | u] = std::max(row[k + 2][s | u], row[k][s]);
        }
    }
    // Skip one position.
    if (k < rows - 1)
        for (int s = 0; s < SLOTS; ++s)
            if (row[k][s] >= 0) row[k + 1][s] = std::max(row[k + 1][s], row[k][s]);
}

void flatten(unsigned long p) {
    flattenedTable[p].resize(aknTable[p].size());
    const int a = kindOf(blockAt(p));
    int maskOfSlot[SLOTS];
    for (int s = 0; s < SLOTS; ++s) maskOfSlot[s] = kindsMaskWith(a, s);
    for (size_t k = 0; k < aknTable[p].size(); ++k)
        for (const auto& [slotSet, value] : reduce(aknTable[p][k].data(), SLOTS, 3))
            flattenedTable[p][k].emplace_back(maskOfSlot[slotSet], value);
}

void combine(std::pair<int, int> a, std::pair<int, int> b, maskList& out) {
    int values[MASKS];
    std::fill(values, values + MASKS, NONE);
    for (const std::pair<int, int>& segment : {a, b})
        for (const auto& [mask, value] : flattenedTable[segment.first][segment.second])
            values[mask] = std::max(values[mask], value);
    const maskList kept = reduce(values, MASKS, 4);
    out.insert(out.end(), kept.begin(), kept.end());
}

maskList aknMerge(std::pair<int, int> a, std::pair<int, int> b) { return mergeLists(segmentList(a), segmentList(b)); }

maskList aknMerge(maskList& x, maskList& y) { return mergeLists(&x, &y); }

maskList aknMerge(std::pair<int, int> a, maskList& y) { return mergeLists(segmentList(a), &y); }

maskList aknRecursiveMerge(std::vector<std::pair<int, int>>& segments, std::pair<int, int> range) {
    const int start = range.first, count = range.second;
    if (count <= 0) return {};
    if (count == 1) {
        const maskList* only = segmentList(segments[start]);
        return only ? *only : maskList();
    }
    if (count <= 4) {
        maskList merged = aknMerge(segments[start], segments[start + 1]);
        for (int j = 2; j < count; ++j) merged = aknMerge(segments[start + j], merged);
        return merged;
    }
    const int half = count / 2;
    maskList left = aknRecursiveMerge(segments, {start, half});
    maskList right = aknRecursiveMerge(segments, {start + half, count - half});
    return aknMerge(left, right);
}

int calcAkn(std::vector<std::pair<int, int>>& segments) {
    const maskList merged = aknRecursiveMerge(segments, {0, static_cast<int>(segments.size())});
    int best = 0;
    for (const auto& entry : merged) best = std::max(best, entry.second);
    return merged.empty() ? 0 : best;
}

// The best selection of blocks is, for some set of allowed kinds, the
// leftmost-first selection of every block of those kinds in each segment:
// that takes the most blocks any selection of those kinds can, and a kind
// costs one join however many blocks it has. So the largest repeat count
// over the 15 kind sets is the best any selection reaches, the value the
// tables give.
std::vector<std::vector<interval>> blockReuseSteps(const std::vector<interval>& segments, int wanted) {
    std::vector<interval> best;
    int bestRepeats = 0;
    for (int allowed = 1; allowed < MASKS; ++allowed) {
        std::vector<interval> blocks;
        int used = 0;
        for (const interval& segment : segments) {
            const int end = std::min(segment.first + segment.second, static_cast<int>(originalString.size()));
            for (int p = std::max(segment.first, 0); p + 1 < end;) {
                const int kind = kindOf(blockAt(p));
                if (!(allowed & (1 << kind))) {
                    ++p;
                    continue;
                }
                blocks.emplace_back(p, 2);
                used |= 1 << kind;
                p += 2;
            }
        }
        const int repeats = static_cast<int>(blocks.size()) - __builtin_popcount(static_cast<unsigned>(used));
        if (repeats > bestRepeats) {
            bestRepeats = repeats;
            best.swap(blocks);
        }
    }
    std::vector<std::vector<interval>> steps;
    std::vector<interval> kept(KINDS, interval(-1, 0));
    for (const interval& block : best) {
        if (static_cast<int>(steps.size()) >= wanted) break;
        interval& first = kept[kindOf(blockAt(block.first))];
        if (first.first < 0)
            first = block;
        else
            steps.push_back({first, block});
    }
    return steps;
}
