// String search states: initial intervals, fragmenting, memo keys and the
// simple bound.
#include "suite/strings/string_state.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <unordered_map>

#include "suite/strings/string_globals.h"
#include "suite/strings/substring_ids.h"

namespace {

// The unit at p: one character, or with atomSplit clear the two from p.
std::string unitAt(const std::string& s, size_t p) { return s.substr(p, atomSplit ? 1 : 2); }

// Gives the lookup key of a unit's reverse. A one-character unit gets a leading '\0', making a
// two-character key that no one-character unit equals, so under atomSplit the reversed lookup only
// succeeds for a character already seen itself.
std::string reversedUnit(const std::string& unit) {
    if (unit.size() == 1) return std::string(1, '\0') + unit;
    return std::string(unit.rbegin(), unit.rend());
}

// The body of both preprocessings: the marked positions merged into runs.
std::vector<interval> repeatedRuns(const std::string& s, bool countReversed) {
    const size_t unitLength = atomSplit ? 1 : 2;
    if (s.size() < unitLength) return {};
    // Counts unit starts: with two-character units the last start is s.size() - 2, so "aaa" has
    // units at 0 and 1.
    const size_t units = s.size() - unitLength + 1;
    std::unordered_map<std::string, size_t> firstSeen;
    std::vector<bool> marked(units, false);
    for (size_t p = 0; p < units; ++p) {
        const std::string unit = unitAt(s, p);
        auto own = firstSeen.find(unit);
        // A repeat skips the emplace below, and emplace never overwrites, so own->second is the
        // first position whose unit (or, with countReversed, whose reversed unit) has this text;
        // the repeat marks both that position and itself.
        const bool repeated = own != firstSeen.end() || (countReversed && firstSeen.count(reversedUnit(unit)));
        if (repeated) {
            marked[p] = true;
            if (own != firstSeen.end()) marked[own->second] = true;
            continue;
        }
        firstSeen.emplace(unit, p);
        if (countReversed) firstSeen.emplace(reversedUnit(unit), p);
    }
    // Each marked start inserts the span [p, p + unitLength) in ascending order, so overlapping
    // spans join: "aaa" with two-character units marks 0 and 1 and gives the run (0, 3).
    fixedIntervalMap runs(static_cast<int>(unitLength));
    for (size_t p = 0; p < units; ++p)
        if (marked[p]) runs.insert(static_cast<int>(p));
    std::vector<interval> result;
    for (const auto& [start, length] : runs.runs) {
        // A single character cannot hold a repeat of two or more.
        if (atomSplit && length >= 2) result.emplace_back(start, length);
        // Two-character runs keep their length in units: the run (0, 3) of "aaa" holds the units
        // at 0 and 1, so it becomes (0, 2).
        if (!atomSplit) result.emplace_back(start, length - 1);
    }
    return result;
}

// The run of `runs` that holds [start, start + length), or null.
const interval* hostOf(const std::vector<interval>& runs, const interval& copy) {
    // Returns the first run that wholly contains the copy; a copy reaching past every run gets
    // null.
    for (const interval& run : runs)
        if (run.first <= copy.first && copy.first + copy.second <= run.first + run.second) return &run;
    return nullptr;
}

// Drops pieces shorter than two, including the zero or negative lengths stringFragment computes
// when a copy touches or overlaps a run's edge or the other copy.
void appendIfLong(std::vector<interval>& out, int start, int length) {
    if (length >= 2) out.emplace_back(start, length);
}

template <typename Table>
std::vector<int> intervalKey(const std::vector<interval>& intervals, const Table& table) {
    std::vector<int> key(intervals.size(), -1);
    for (size_t k = 0; k < intervals.size(); ++k) {
        auto found = table.find(intervals[k]);
        if (found == table.end()) continue;
        // The table maps either straight to the id or to a pair whose first member is the id;
        // intervals without an entry keep -1.
        if constexpr (std::is_same_v<typename Table::mapped_type, int>)
            key[k] = found->second;
        else
            key[k] = found->second.first;
    }
    // Sorting from slot 1 makes the key ignore the order of the other pieces while interval 0
    // stays first: ids [5, 9, 2] give [5, 2, 9].
    if (key.size() > 1) std::sort(key.begin() + 1, key.end());
    return key;
}

}  // namespace

std::vector<interval> preprocessString(std::string& s) { return repeatedRuns(s, false); }

std::vector<interval> preprocessStringRev(std::string& s) { return repeatedRuns(s, true); }

bool stringFragment(stringAssemblyState& parent, stringPairMatching& pair, stringAssemblyState& child, bool,
                    std::vector<std::vector<interval>>& pieces) {
    // A host index outside pieces gives no list, so the pair fails the check below.
    auto listOf = [&](int host) -> const std::vector<interval>* {
        return host >= 0 && static_cast<size_t>(host) < pieces.size() ? &pieces[host] : nullptr;
    };
    const std::vector<interval>* list1 = listOf(pair.firstHost);
    const std::vector<interval>* list2 = listOf(pair.secondHost);
    const interval* host1 = list1 ? hostOf(*list1, pair.first) : nullptr;
    const interval* host2 = list2 ? hostOf(*list2, pair.second) : nullptr;
    // The enumerations put every paired copy inside a run; a pair that does
    // not would have no host to split.
    if (!host1 || !host2) return false;
    const interval h1 = *host1, h2 = *host2;
    // Both copies are taken to have the first copy's length; only the first copy enters the child.
    const int L = pair.first.second;

    child.intervals.push_back(pair.first);
    child.depth = parent.depth + 1;
    // One host run: e is the earlier copy, f the later, and the run keeps the gap between them,
    // its part before e and its part after f. Run (0, 10) with copies (1, 3) and (6, 3) gives (1,
    // 3) and (4, 2); (0, 1) and (9, 1) are too short.
    if (h1 == h2) {
        const interval& e = pair.first.first <= pair.second.first ? pair.first : pair.second;
        const interval& f = pair.first.first <= pair.second.first ? pair.second : pair.first;
        appendIfLong(child.intervals, e.first + L, f.first - (e.first + L));
        appendIfLong(child.intervals, h1.first, e.first - h1.first);
        appendIfLong(child.intervals, f.first + L, h1.first + h1.second - (f.first + L));
    } else {
        // Copies in different runs: each run keeps the parts on either side of its copy.
        appendIfLong(child.intervals, h1.first, pair.first.first - h1.first);
        appendIfLong(child.intervals, pair.first.first + L, h1.first + h1.second - (pair.first.first + L));
        appendIfLong(child.intervals, h2.first, pair.second.first - h2.first);
        appendIfLong(child.intervals, pair.second.first + L, h2.first + h2.second - (pair.second.first + L));
    }
    // Only the copy and the new pieces go through canonise; the runs appended below do not.
    for (interval& span : child.intervals) canonise(span);
    // Runs are compared by value, so every run other than the two hosts carries over.
    for (const std::vector<interval>& list : pieces)
        for (const interval& run : list)
            if (run != h1 && run != h2) child.intervals.push_back(run);
    return true;
}

std::vector<int> stringAssemblyState::hashf2() { return intervalKey(intervals, pairHash); }

std::vector<int> stringAssemblyState::hashf2Print() { return intervalKey(intervals, pairHashPrint); }

// The bound depends on the length b of interval 0 and is never negative: result starts at 0, and
// with b == 2 the sum includes interval 0's own 1.
int stringAssemblyState::maxDupBonds() {
    if (intervals.empty()) return 0;
    const int b = intervals[0].second;
    if (b < 2) return 0;
    // Sums len / 2 over the spans, less 1: spans [2, 5] give 1 + 2 - 1 = 2.
    if (b == 2) {
        int sum = 0;
        for (const interval& span : intervals) sum += span.second / 2;
        return sum - 1;
    }
    int result = 0;
    // For each j from 3 to b, sums len - ceil(len / j) and subtracts ceil(log2 j): spans [4, 6]
    // with b = 4 give j = 3: 2 + 4 - 2 = 4, j = 4: 3 + 4 - 2 = 5, so 5.
    for (int j = 3; j <= b; ++j) {
        double v = 0;
        for (const interval& span : intervals)
            v += span.second - std::ceil(static_cast<double>(span.second) / j);
        v -= std::ceil(std::log2(static_cast<double>(j)));
        // The cast truncates toward zero before the maximum is taken.
        result = std::max(result, static_cast<int>(v));
    }
    return result;
}
