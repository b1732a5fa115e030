// The greedy cover behind both string bounds. Each maximal valid piece of
// length b adds b - 1, and consecutive pieces share no position. Only the
// first recorded occurrence at or after an interval's start is examined: the
// lists are sorted, so it is the earliest-ending candidate.
#include "suite/strings/string_bounds.h"

#include <algorithm>

#include "suite/core/globals.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/substring_ids.h"

namespace {

bool hasId(const interval& piece, int& id) {
    id = storedIntervalId(piece);
    return id >= 0;
}

// Whether the first recorded start at or after `from` ends by `end`.
bool endsBy(const std::vector<int>& starts, int from, int length, int end) {
    auto p = std::lower_bound(starts.begin(), starts.end(), from);
    return p != starts.end() && *p + length <= end;
}

// A piece counts when its text repeats, no longer than the cap, and an
// occurrence lies wholly before it in its interval or wholly inside an
// interval already covered.
bool validPiece(const interval& piece, int intervalStart, int offset, const std::vector<interval>& done, int cap) {
    int id = 0;
    if (!hasId(piece, id)) return false;
    const std::vector<int>& starts = rollingHashTable[id];
    if (starts.size() < 2 || piece.second > cap) return false;
    if (offset > 0 && endsBy(starts, intervalStart, piece.second, intervalStart + offset)) return true;
    for (const interval& earlier : done)
        if (endsBy(starts, earlier.first, piece.second, earlier.first + earlier.second)) return true;
    return false;
}

}  // namespace

int greedyStringBound(stringAssemblyState& state, int cap) {
    int sum = 0;
    std::vector<interval> done;
    for (const interval& span : state.intervals) {
        const int s = span.first, n = span.second;
        int start = s, length = 1;
        for (int j = 1; j <= n;) {
            const bool valid = validPiece({start, length}, s, start - s, done, cap);
            if (valid && start + length == s + n) {
                sum += length - 1;
                break;
            }
            if (valid) {
                ++length;
                ++j;
            } else if (length >= 2) {
                // The valid piece one unit shorter; its last position starts
                // the next piece and is tested again.
                sum += length - 2;
                start = s + j - 1;
                length = 1;
            } else {
                start = s + j;
                ++j;
            }
        }
        done.push_back(span);
    }
    return sum;
}

int newStringBnb3(stringAssemblyState& state) {
    return state.intervals.empty() ? 0 : greedyStringBound(state, state.intervals[0].second);
}

int newStringBnbTopo(stringAssemblyState& state) { return greedyStringBound(state, state.cap); }
