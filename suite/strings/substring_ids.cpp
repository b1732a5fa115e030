// Substring canonical ids. The interval cache is consulted before any text
// is built, so a repeated interval costs one lookup.
#include "suite/strings/substring_ids.h"

#include <algorithm>

#include "suite/core/globals.h"
#include "suite/strings/string_globals.h"

std::string intervalText(const interval& span) {
    // span.second is used as a length, not an end: {2,3} takes characters 2 to 4 with atomSplit
    // set, and 2 to 5 (four characters) with it clear.
    return originalString.substr(static_cast<size_t>(span.first),
                                 static_cast<size_t>(atomSplit ? span.second : span.second + 1));
}

int canonise(interval& span) {
    if (!printPathway) {
        auto known = pairHash.find(span);
        if (known != pairHash.end()) return known->second;
        const std::string text = intervalText(span);
        auto entry = stringKey.find(text);
        // The size is read before the insert, so a new text takes the count of texts met before
        // it: the first text gets 0, a second distinct text 1, and a later interval of the first
        // text 0 again.
        const int id = entry != stringKey.end() ? entry->second : static_cast<int>(stringKey.size());
        if (entry == stringKey.end()) stringKey.emplace(text, id);
        pairHash.emplace(span, id);
        return id;
    }
    auto known = pairHashPrint.find(span);
    // A cached interval returns without raising the counter, so each interval is counted once for
    // its text.
    if (known != pairHashPrint.end()) return known->second.first;
    const std::string text = intervalText(span);
    auto entry = stringKeyPrint.find(text);
    if (entry == stringKeyPrint.end())
        entry = stringKeyPrint.emplace(text, std::make_pair(static_cast<int>(stringKeyPrint.size()), 0)).first;
    // The counter is raised before the pair is copied into pairHashPrint, so that entry holds this
    // interval's number among its text's intervals, 1 for the first.
    ++entry->second.second;
    pairHashPrint.emplace(span, entry->second);
    return entry->second.first;
}

int storedIntervalId(const interval& span) {
    if (printPathway) {
        auto found = pairHashPrint.find(span);
        return found == pairHashPrint.end() ? -1 : found->second.first;
    }
    auto found = pairHash.find(span);
    return found == pairHash.end() ? -1 : found->second;
}

int canoniseRollingHash(interval& span) {
    const int id = canonise(span);
    // The start is appended on a cache hit too, so an interval canonised twice lists its start
    // twice.
    rollingHashTable[id].push_back(span.first);
    return id;
}

void sortRollingHash() {
    for (auto& entry : rollingHashTable) std::sort(entry.second.begin(), entry.second.end());
}
