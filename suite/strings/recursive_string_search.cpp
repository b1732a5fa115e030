// The exact recursive string search; the plain search and its recording twin
// share one body.
#include "suite/strings/recursive_string_search.h"

#include <climits>
#include <ctime>
#include <iostream>
#include <memory>
#include <utility>

#include "calculator/shared/run/progress_line.h"
#include "suite/core/globals.h"
#include "suite/core/interrupt.h"
#include "suite/core/recursive_search.h"
#include "suite/core/search_limits.h"
#include "suite/core/search_state.h"
#include "suite/strings/string_bounds.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_pathway_writer.h"
#include "suite/strings/string_state.h"
#include "suite/strings/substring_ids.h"

namespace {

// The unit count that becomes totalBonds: the string's length less one join, or the full length
// when atomSplit is set; "0110" gives 3, or 4 with atomSplit.
int stringUnits() { return static_cast<int>(originalString.size()) - (atomSplit ? 0 : 1); }

// The memo rule of the plain search: true when the child is to be searched.
bool admitString(stringAssemblyState& child) {
    // A child whose hashf2 key is already mapped to at least its savedBonds is dropped, so an
    // equal revisit is pruned too; otherwise it gets the next index and its savings become the
    // memo value.
    const std::vector<int> key = child.hashf2();
    auto known = lightAssemblyMap.find(key);
    if (known != lightAssemblyMap.end() && known->second >= child.savedBonds) return false;
    child.ix = assemblyIx = nextCount(assemblyIx);
    lightAssemblyMap[key] = child.savedBonds;
    return true;
}

// The memo rule of the recording search: a record per state, rewritten in
// place when the state is reached with more saved units.
bool admitStringPrint(stringAssemblyState& parent, stringAssemblyState& child, stringPairMatching& pair) {
    // The new record is owned by the unique_ptr until it is filed; when the key is already known,
    // that record is freed at return and the stored one is reused.
    auto record = std::make_unique<assemblyPath>();
    record->key = child.hashf2Print();
    record->parent = parent.path;
    auto known = pathAssemblyMap.find(apWrapper{record.get()});
    if (known == pathAssemblyMap.end()) {
        child.ix = assemblyIx = nextCount(assemblyIx);
        child.path = record.get();
        insertApWrapperString(record.get(), child.savedBonds, pair);
        pathAssemblyMap.insert(apWrapper{record.release()});
        return true;
    }
    assemblyPath* stored = known->path;
    // Rewriting the stored record in place, parent included, moves the chain of every record whose
    // parent pointer already points to it onto the new, better route.
    if (stored->savings >= child.savedBonds) return false;
    child.ix = assemblyIx = nextCount(assemblyIx);
    child.path = stored;
    insertApWrapperString(stored, child.savedBonds, pair);
    stored->parent = parent.path;
    return true;
}

template <bool Print>
void searchLevel(stringAssemblyState& state, int& best, bool rolling) {
    recursiveCount = nextCount(recursiveCount);
    if (timeLimitReached()) return;
    // The index this state reaches, e.g. totalBonds 9 with savedBonds 2 gives 6; a lower value
    // becomes best, minAIfound and the pathway's end at once, before any expansion.
    const int index = totalBonds - 1 - state.savedBonds;
    if (index < best) {
        best = index;
        minAIfound = index;
        minAssemblyPath = state.path;
        if (!suppressUpdate) printProgressLine(std::clock() - startTime, best);
    }
    std::vector<std::map<int, stringSet>> byLength;
    std::vector<fixedIntervalMap> covered;
    std::vector<std::vector<interval>> pieces;
    // Only the root passes rolling, which fills rollingHashTable for the bound.
    stringRecEnum(state, byLength, covered, pieces, rolling);

    // Longest substrings first: they save the most. A spent budget ends the
    // loops before the next set or pair.
    for (auto level = byLength.rbegin(); level != byLength.rend(); ++level) {
        for (auto& [id, set] : *level) {
            if (timeLimitReached()) return;
            // One occurrence cannot form a pair of disjoint copies.
            if (set.matches.size() < 2) continue;
            std::vector<stringPairMatching> pairs;
            set.matchList(pairs);
            for (auto pair = pairs.rbegin(); pair != pairs.rend(); ++pair) {
                if (timeLimitReached()) return;
                stringAssemblyState child;
                if (!stringFragment(state, *pair, child, false, pieces)) continue;
                // A pair of length L saves L - 1 joins, e.g. size 3 saves 2.
                child.savedBonds = state.savedBonds + pair->size - 1;
                // Computed in long long, then compared with best: the child is expanded only when
                // what it can still reach beats best strictly, e.g. totalBonds 9, saved 3 and
                // bound 2 give 3, pruned while best is 3.
                const long long reachable = static_cast<long long>(totalBonds) - 1 - child.savedBonds - newStringBnb3(child);
                if (reachable >= best) continue;
                if (Print ? admitStringPrint(state, child, *pair) : admitString(child))
                    searchLevel<Print>(child, best, false);
            }
        }
    }
}

}  // namespace

bool startLine(stringAssemblyState& root, int& best, std::ostream& out) {
    totalBonds = stringUnits();
    // reflect selects the reversed preprocessing of the same string.
    root.intervals = reflect ? preprocessStringRev(originalString) : preprocessString(originalString);
    best = static_cast<int>(originalString.size()) - 1;
    // An interrupt during this line reports this line's best, not an earlier one's.
    minAIfound = best;
    // With no interval, the length - 1 index is the answer, written here.
    if (!root.intervals.empty()) return true;
    out << best << "\n";
    return false;
}

void clearLineTables(const std::string* path) {
    if (path) {
        stringPathwayFileName = *path;
        clearPathMap();
        pairHashPrint.clear();
        stringKeyPrint.clear();
        return;
    }
    pairHash.clear();
    stringKey.clear();
    lightAssemblyMap.clear();
}

// The root record takes no parent; the map holds the raw pointer from here on.
void fileRootRecord(stringAssemblyState& root, std::vector<int> key) {
    auto* record = new assemblyPath;
    record->key = std::move(key);
    pathAssemblyMap.insert(apWrapper{record});
    root.path = record;
}

int bnbStringRec(std::ostream& out) {
    clearLineTables(nullptr);
    stringAssemblyState root;
    int best = 0;
    if (!startLine(root, best, out)) return best;
    rollingHashTable.clear();
    // Filing the root with 0 savings keeps any later state of the same key and no savings from
    // being searched again.
    lightAssemblyMap[root.hashf2()] = 0;
    stringRecAssembly(root, best, true);
    out << best << "\n";
    return best;
}

int bnbStringRecPrint(std::ostream& out, std::string& path) {
    clearLineTables(&path);
    stringAssemblyState root;
    int best = 0;
    if (!startLine(root, best, out)) return best;
    rollingHashTable.clear();
    fileRootRecord(root, root.hashf2Print());
    stringRecAssemblyPrint(root, best, true);
    out << best << "\n";
    // The pathway is written from the records only after the index line is out.
    recoverStringPathway(path);
    return best;
}

void stringRecAssembly(stringAssemblyState& state, int& best, bool rolling) { searchLevel<false>(state, best, rolling); }

void stringRecAssemblyPrint(stringAssemblyState& state, int& best, bool rolling) {
    searchLevel<true>(state, best, rolling);
}

// An interval of length 4 gives offsets 0, 1 and 2; one shorter than 2 gives none. Each occurrence
// carries its interval's position in the list.
std::vector<stringMatching> lengthTwoOccurrences(const std::vector<interval>& intervals) {
    std::vector<stringMatching> occurrences;
    for (size_t i = 0; i < intervals.size(); ++i)
        for (int j = 0; j + 2 <= intervals[i].second; ++j)
            occurrences.push_back(stringMatching{intervals[i].first + j, 2, i});
    return occurrences;
}

void piecesOfCoverage(std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces) {
    // pieces is only grown and appended to, never cleared here.
    if (pieces.size() < covered.size()) pieces.resize(covered.size());
    for (size_t i = 0; i < covered.size(); ++i)
        for (const auto& run : covered[i].runs) {
            interval span = run;
            canonise(span);
            pieces[i].push_back(span);
        }
}

void stringRecEnum(stringAssemblyState& state, std::vector<std::map<int, stringSet>>& byLength,
                   std::vector<fixedIntervalMap>& covered, std::vector<std::vector<interval>>& pieces, bool rolling) {
    // Ids above that of the first interval's canonical text are not enumerated; with no id stored
    // for it the limit is INT_MAX.
    auto zero = state.intervals.empty() ? pairHash.end() : pairHash.find(state.intervals[0]);
    const int maxId = zero == pairHash.end() ? INT_MAX : zero->second;
    const size_t hosts = state.intervals.size();
    covered.assign(hosts, fixedIntervalMap());
    // The root records every character's start for the bound.
    if (rolling)
        for (const auto& [start, length] : state.intervals)
            for (int j = 0; j < length; ++j) {
                interval unit{start + j, 1};
                canoniseRollingHash(unit);
            }
    std::vector<stringMatching> current = lengthTwoOccurrences(state.intervals);
    bool stop = false;
    // Each round groups the length-L occurrences by id, and every set with a duplicate feeds the
    // length-L + 1 occurrences of the next round.
    for (int L = 2;; ++L) {
        pollInterrupt();
        byLength.emplace_back();
        std::map<int, stringSet>& level = byLength.back();
        for (const stringMatching& o : current) {
            // A spent budget leaves the levels partial: the search returns.
            if (timeLimitReached()) return;
            interval span{o.start, o.length};
            const int id = rolling ? canoniseRollingHash(span) : canonise(span);
            // An id past the limit is skipped and makes this round the last.
            if (id > maxId) {
                stop = true;
                continue;
            }
            auto set = level.find(id);
            if (set == level.end()) set = level.emplace(id, stringSet(L, hosts)).first;
            set->second.insert(o);
        }
        std::vector<stringMatching> next;
        bool grew = false;
        for (auto& [id, set] : level) {
            if (timeLimitReached()) return;
            if (!set.hasDuplicate()) continue;
            grew = true;
            if (stop) {
                // The last round: the pairs' copies still count as covered.
                std::vector<stringPairMatching> unused;
                set.matchList(next, unused, covered, state.intervals, true);
            } else if (L == 2) {
                // Only length 2 records its pairs' coverage, except in the last round.
                set.matchListRec(next, covered, state.intervals, true);
            } else {
                std::vector<stringPairMatching> unused;
                set.matchList(next, unused, state.intervals, true);
            }
        }
        // The loop ends at the limit or when no set of this length repeats.
        if (stop || !grew) break;
        current.swap(next);
    }
    piecesOfCoverage(covered, pieces);
    // The occurrence lists are sorted once, after every root character and substring has been
    // recorded.
    if (rolling) sortRollingHash();
}
