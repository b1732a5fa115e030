// Occurrence sets and interval unions. Every pairing form of a set marks an
// occurrence exactly when some other occurrence of the set is compatible
// with it; the growth forms then extend each marked occurrence by one unit
// to the right while it stays inside its interval.
#include "suite/strings/string_occurrence_sets.h"

#include <algorithm>
#include <functional>
#include <iterator>

#include "suite/core/interrupt.h"
#include "suite/core/search_limits.h"
#include "suite/strings/string_globals.h"

namespace {

interval spanOf(const stringMatching& m) { return {m.start, m.length}; }

stringPairMatching pairOf(const stringMatching& a, const stringMatching& b, unsigned long size) {
    return stringPairMatching{spanOf(a), spanOf(b), static_cast<int>(a.host), static_cast<int>(b.host),
                              static_cast<int>(size)};
}

// Appends `m` grown by one unit when that stays inside its interval.
void growInside(const stringMatching& m, std::vector<stringMatching>& grown, const std::vector<interval>& intervals) {
    if (m.host >= intervals.size()) return;
    const interval& host = intervals[m.host];
    if (m.start + m.length < host.first + host.second) grown.push_back(stringMatching{m.start, m.length + 1, m.host});
}

// The full pairing: every compatible i < j marks both, is listed in `pairs`
// and recorded in `covered` (each unless null); each marked occurrence grows
// after its own inner loop. True when some occurrence has a partner. With
// `timed`, a spent time budget ends the pairing before the next occurrence
// (a set of thousands of occurrences takes seconds to pair); the stack
// searches, which read no clock, pass false.
bool pairFully(stringSet& set, std::vector<stringMatching>& grown, std::vector<stringPairMatching>* pairs,
               std::vector<fixedIntervalMap>* covered, std::vector<interval>& intervals, bool timed,
               const std::function<void(size_t)>& onMarked = nullptr) {
    const std::vector<stringMatching>& m = set.matches;
    std::vector<bool> marked(m.size(), false);
    bool result = false;
    for (size_t i = 0; i < m.size(); ++i) {
        if (timeLimitReachedIf(timed)) return result;
        for (size_t j = i + 1; j < m.size(); ++j) {
            if (!compatible(m[i], m[j])) continue;
            marked[i] = marked[j] = true;
            if (pairs) pairs->push_back(pairOf(m[i], m[j], set.size));
            if (covered) {
                (*covered)[m[i].host].insert(m[i].start);
                (*covered)[m[j].host].insert(m[j].start);
            }
        }
        if (!marked[i]) continue;
        result = true;
        if (onMarked) onMarked(i);
        growInside(m[i], grown, intervals);
    }
    return result;
}

}  // namespace

void fixedIntervalMap::insert(int v) {
    auto succ = runs.lower_bound(v);
    if (succ != runs.end() && succ->first == v) return;
    const bool hasPrev = succ != runs.begin() && !runs.empty();
    auto prev = hasPrev ? std::prev(succ) : runs.end();
    if (succ != runs.end()) {
        if (hasPrev && prev->first + prev->second >= v) {
            const int prevEnd = prev->first + prev->second;
            if (v + length >= succ->first) {
                prev->second = succ->first + succ->second - prev->first;
                covered += succ->first - prevEnd;
                runs.erase(succ);
            } else {
                split = true;
                if (v + length > prevEnd) prev->second = v + length - prev->first;
            }
            return;
        }
        if (v + length >= succ->first) {
            const int newLength = succ->first + succ->second - v;
            covered += succ->first - v;
            runs.erase(succ);
            runs.emplace(v, newLength);
        } else {
            split = true;
            runs.emplace(v, length);
        }
        return;
    }
    if (hasPrev && prev->first + prev->second >= v) {
        const int end = prev->first + prev->second;
        if (v + length > end) {
            covered += v + length - end;
            prev->second = v + length - prev->first;
        }
        return;
    }
    runs.emplace(v, length);
    covered += length;
}

stringSet::stringSet(unsigned long length, unsigned long hosts)
    : size(length), unions(hosts, fixedIntervalMap(static_cast<int>(length))) {}

void stringSet::insert(const stringMatching& m) {
    if (m.host >= unions.size()) unions.resize(m.host + 1, fixedIntervalMap(static_cast<int>(size)));
    matches.push_back(m);
    unions[m.host].insert(m.start);
}

bool stringSet::hasDuplicate() const {
    const fixedIntervalMap* only = nullptr;
    for (const fixedIntervalMap& u : unions) {
        if (u.runs.empty()) continue;
        if (only) return true;
        only = &u;
    }
    return only && (only->split || static_cast<unsigned long>(only->covered) >= 2 * static_cast<unsigned long>(only->length));
}

bool compatible(const stringMatching& a, const stringMatching& b) {
    return a.host != b.host || a.start + a.length <= b.start || b.start + b.length <= a.start;
}

void stringSet::matchList(std::vector<stringPairMatching>& pairs) {
    for (size_t i = 0; i < matches.size(); ++i) {
        pollInterrupt();
        for (size_t j = i + 1; j < matches.size(); ++j)
            if (compatible(matches[i], matches[j])) pairs.push_back(pairOf(matches[i], matches[j], size));
    }
}

bool stringSet::matchList(std::vector<stringMatching>& grown, std::vector<stringPairMatching>& pairs,
                          std::vector<interval>& intervals, bool timed) {
    return pairFully(*this, grown, &pairs, nullptr, intervals, timed);
}

bool stringSet::matchList(std::vector<stringMatching>& grown, std::vector<stringPairMatching>& pairs,
                          std::vector<fixedIntervalMap>& covered, std::vector<interval>& intervals, bool timed) {
    return pairFully(*this, grown, &pairs, &covered, intervals, timed);
}

bool stringSet::matchListRec(std::vector<stringMatching>& grown, std::vector<fixedIntervalMap>& covered,
                             std::vector<interval>& intervals, bool timed) {
    return pairFully(*this, grown, nullptr, &covered, intervals, timed);
}

void stringSet::matchList(int a, std::vector<stringPairMatching>& pairs, std::vector<interval>&) {
    if (a < 0 || static_cast<size_t>(a) >= matches.size()) return;
    for (size_t e = 0; e < matches.size(); ++e) {
        if (static_cast<int>(e) == a) continue;
        const std::pair<int, int> key{std::min(a, static_cast<int>(e)), std::max(a, static_cast<int>(e))};
        if (!examined.insert(key).second) continue;
        if (compatible(matches[a], matches[e])) pairs.push_back(pairOf(matches[a], matches[e], size));
    }
}

namespace {
// The marks a topological enumeration records: the occurrence itself, and
// its prefix and suffix one unit shorter as covered by a longer repeat.
void recordInLevel(intervalLevel& level, const stringMatching& m, int value, size_t index, bool markShorter) {
    level[spanOf(m)] = {value, static_cast<int>(index)};
    if (!markShorter) return;
    level[{m.start, m.length - 1}].first = -1;
    level[{m.start + 1, m.length - 1}].first = -1;
}
}  // namespace

bool stringSet::topo(std::vector<stringMatching>& grown, intervalLevel& level, std::vector<interval>& intervals,
                     int value) {
    std::vector<bool> marked(matches.size(), false);
    bool result = false;
    for (size_t i = 0; i < matches.size(); ++i) {
        if (!marked[i]) {
            for (size_t j = 0; j < matches.size(); ++j) {
                if (!compatible(matches[i], matches[j])) continue;
                marked[i] = marked[j] = true;
                break;
            }
        }
        if (!marked[i]) continue;
        recordInLevel(level, matches[i], value, i, true);
        growInside(matches[i], grown, intervals);
        result = true;
    }
    return result;
}

bool stringSet::topo(std::vector<stringMatching>& grown, intervalLevel& level, std::vector<fixedIntervalMap>& covered,
                     std::vector<interval>& intervals, int value) {
    return pairFully(*this, grown, nullptr, &covered, intervals, false,
                     [&](size_t i) { recordInLevel(level, matches[i], value, i, false); });
}

bool ppCompare(candidatePair& x, candidatePair& y) {
    if (x.first.second != y.first.second) return x.first.second < y.first.second;
    // Read through pairHash in both modes, entering an absent interval with
    // id 0: later orderings depend on the entries this leaves behind.
    const int idX = pairHash[x.first], idY = pairHash[y.first];
    if (idX != idY) return idX < idY;
    auto numberOf = [](const interval& span) {
        auto found = initialHash.find(span);
        return found == initialHash.end() ? -1 : found->second;
    };
    return numberOf(x.first) < numberOf(y.first);
}

bool ppCompare2(candidatePair& x, candidatePair& y) { return x.first.first < y.first.first; }
