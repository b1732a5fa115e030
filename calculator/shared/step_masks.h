// The masks of a pathway's steps, rebuilt for the pathway writers from the
// masks the search kept for the best road (search_road.h) and, for a step
// they do not hold, from a program's id tables: class -> (id, mask count)
// and mask -> (id, ordinal).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "calculator/shared/molecule_graph.h"
#include "calculator/shared/run/interrupt_signal.h"
#include "calculator/shared/run/sliced_growth.h"
#include "calculator/shared/search_road.h"

// The element of the sorted `list` whose key (`keyOf`) is `key`, or null.
template <typename List, typename Key, typename KeyOf>
auto* findSorted(List& list, Key key, KeyOf keyOf) {
    const auto it = std::lower_bound(list.begin(), list.end(), key,
                                     [&](const auto& element, Key k) { return keyOf(element) < k; });
    return it != list.end() && keyOf(*it) == key ? &*it : nullptr;
}

// What a pathway's steps name, by class slot and ordinal: the masks of the
// graph writers (`Value` edgeMask), the intervals of the string writer. For
// each class slot a step names (ascending): the length of the class's row
// (its count + 1, as the class table gives it; a position at or past it
// reads as an empty value) and the values at the ordinals the steps name
// (ascending; empty until the walk of the entry table finds one).
template <typename Value>
struct stepPositionTable {
    struct classRow {
        long long slot = 0;
        uint64_t length = 0;
        std::vector<std::pair<uint64_t, Value>> masks;

        // The value kept for `ordinal`, null for an ordinal no step names.
        template <typename Self>
        static auto* kept(Self& row, uint64_t ordinal) {
            auto* m = findSorted(row.masks, ordinal, [](const std::pair<uint64_t, Value>& e) { return e.first; });
            return m ? &m->second : nullptr;
        }
    };
    std::vector<classRow> rows;

    // The row of `slot`, null for a slot no step names.
    template <typename Self>
    static auto* rowOf(Self& table, long long slot) {
        return findSorted(table.rows, slot, [](const classRow& r) { return r.slot; });
    }
};
using stepMaskTable = stepPositionTable<edgeMask>;

// How the walks set a row's length. The graph writers: from the class's
// count alone (a negative count leaves it as it was; an entry past it is
// passed over). The string writer: a negative count empties the row, and an
// entry past the row lengthens it to hold that entry.
enum class rowLength { classCount, grownByEntries };

// How a program numbers the classes of its pathway tables. The
// calculator's class ids, and the suite's string ids, count from 0 and are
// their slots. The suite's graph ids count from 1 (slot 0 stays empty); in
// the runs whose new ids are negative their magnitude is the slot.
enum class idIndexing { fromZero, fromOne, magnitudeFromOne };

// The slot of a class id, as every pathway writer reads it (the `slotOf` of
// the functions below): outside the table (negative) for an id that has
// none.
struct classSlots {
    idIndexing indexing;

    long long operator()(int id) const {
        long long slot = id;
        if (indexing == idIndexing::fromZero) return slot;
        if (indexing == idIndexing::magnitudeFromOne && slot < 0) slot = -slot;
        return slot > 0 ? slot : -1;
    }
};

// The class slot of each step of `chain` (its records from the root; the
// root stands for no step), as `slotOf` gives it for the class id of the
// record's kept copy (key[0]); -1 for a record without one.
template <typename Chain, typename SlotOf>
std::vector<long long> stepSlotsOf(const Chain& chain, SlotOf slotOf) {
    std::vector<long long> slots;
    for (size_t i = 1; i < chain.size(); ++i) slots.push_back(chain[i]->key.empty() ? -1 : slotOf(chain[i]->key[0]));
    return slots;
}

// The (class slot, ordinal) of both copies of every step of `chain`, from
// the slots stepSlotsOf gives.
template <typename Chain>
std::vector<std::pair<long long, uint64_t>> stepOrdinalsOf(const Chain& chain, const std::vector<long long>& stepSlots) {
    std::vector<std::pair<long long, uint64_t>> wanted;
    for (size_t i = 1; i < chain.size(); ++i) {
        wanted.emplace_back(stepSlots[i - 1], chain[i]->left);
        wanted.emplace_back(stepSlots[i - 1], chain[i]->right);
    }
    return wanted;
}

// The values the steps name (`wanted`: the class slot and ordinal of each
// copy, stepOrdinalsOf), from a program's table of `slots` class slots
// (`classes`: class -> (id, count)) and its entry table (`entries`: value
// -> (id, ordinal)); without a step nothing is walked at all. Only the
// values the steps name are kept: a row per class of the table, or a copy
// of every mask of a step's class (millions in a large run), would take
// memory by the gigabyte at the very moment the run is stopped (an
// interrupt, or memory running out), and the first touch of new memory
// costs seconds there. `slotOf` gives the slot of a class id, outside the
// table for an id that has none. Where several classes share a slot, or
// several entries a position, the last one walked holds it.
template <typename Value, typename ClassTable, typename EntryTable, typename SlotOf>
stepPositionTable<Value> stepClassPositions(size_t slots, std::vector<std::pair<long long, uint64_t>> wanted,
                                            const ClassTable& classes, const EntryTable& entries, SlotOf slotOf,
                                            rowLength rule) {
    using table_t = stepPositionTable<Value>;
    const auto inTable = [slots](long long slot) { return slot >= 0 && slot < static_cast<long long>(slots); };
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    table_t table;
    for (const auto& w : wanted) {
        if (!inTable(w.first)) continue;
        if (table.rows.empty() || table.rows.back().slot != w.first) {
            table.rows.emplace_back();
            table.rows.back().slot = w.first;
        }
        table.rows.back().masks.emplace_back(w.second, Value());
    }
    if (table.rows.empty()) return table;
    // One bit per class slot picks out the steps' classes in the walks below.
    std::vector<bool> stepClass(static_cast<size_t>(table.rows.back().slot) + 1, false);
    for (const auto& r : table.rows) stepClass[static_cast<size_t>(r.slot)] = true;
    const auto isStepClass = [&](long long slot) {
        return slot >= 0 && slot < static_cast<long long>(stepClass.size()) && stepClass[static_cast<size_t>(slot)];
    };
    const bool grows = rule == rowLength::grownByEntries;
    // The walks below cover every class and entry of the run, a second and
    // more in a large one; at a normal end they poll like the search (an
    // interrupt's answer is itself this walk, and its polls answer nothing).
    size_t walked = 0;
    const auto pollBetweenSlices = [&walked] {
        if (++walked % GROWTH_ELEMENTS_PER_POLL == 0) pollInterrupt();
    };
    for (const auto& cls : classes) {
        pollBetweenSlices();
        const long long slot = slotOf(cls.second.first);
        const auto count = cls.second.second;
        if (!isStepClass(slot) || (count < 0 && !grows)) continue;
        table_t::rowOf(table, slot)->length = count < 0 ? 0 : static_cast<uint64_t>(count) + 1;
    }
    for (const auto& entry : entries) {
        pollBetweenSlices();
        const long long slot = slotOf(entry.second.first);
        const auto ordinal = entry.second.second;
        if (!isStepClass(slot) || ordinal < 0) continue;
        typename table_t::classRow& row = *table_t::rowOf(table, slot);
        if (static_cast<uint64_t>(ordinal) >= row.length) {
            if (!grows) continue;
            row.length = static_cast<uint64_t>(ordinal) + 1;
        }
        if (Value* kept = table_t::classRow::kept(row, static_cast<uint64_t>(ordinal))) *kept = entry.first;
    }
    return table;
}

// The masks of the graph writers' steps: stepClassPositions over a
// program's class table and mask table.
template <typename ClassTable, typename MaskTable, typename SlotOf>
stepMaskTable stepClassMasks(size_t slots, std::vector<std::pair<long long, uint64_t>> wanted,
                             const ClassTable& classes, const MaskTable& masks, SlotOf slotOf) {
    return stepClassPositions<edgeMask>(slots, std::move(wanted), classes, masks, slotOf, rowLength::classCount);
}

// The mask at `ordinal` of class slot `slot`; a position outside the table
// (a record that no id table backs) reads as the empty mask.
inline edgeMask stepMaskAt(const stepMaskTable& table, long long slot, uint64_t ordinal) {
    const stepMaskTable::classRow* row = stepMaskTable::rowOf(table, slot);
    if (!row || ordinal >= row->length) return edgeMask();
    const edgeMask* kept = stepMaskTable::classRow::kept(*row, ordinal);
    return kept ? *kept : edgeMask();
}

// The masks of the steps (`wanted`, stepOrdinalsOf), in its order. A step's
// mask is a kept mask of the road whose entry in the mask table (`entryOf`:
// its (id, ordinal), null for none) names that class slot and ordinal; the
// steps no kept mask names are found by stepClassMasks' walk of the tables,
// which a road kept by the search leaves with nothing to do. The two agree
// because the canonisation hands every class a slot of its own (new ids
// count up, whatever their sign) and every mask of a class the next
// ordinal, at most the class's count: no two masks share a slot and
// ordinal, and none lies past its row. Should two kept masks name the same
// place, the walk decides it.
template <typename Record, typename ClassTable, typename MaskTable, typename SlotOf, typename EntryOf>
std::vector<edgeMask> stepMasksOf(size_t slots, const std::vector<std::pair<long long, uint64_t>>& wanted,
                                  const keptRoad<Record>& kept, const ClassTable& classes, const MaskTable& masks,
                                  SlotOf slotOf, EntryOf entryOf) {
    const auto inTable = [slots](long long slot) { return slot >= 0 && slot < static_cast<long long>(slots); };
    using place = std::pair<long long, uint64_t>;
    std::vector<std::pair<place, edgeMask>> known;
    for (const auto& s : kept.steps) {
        for (const edgeMask* mask : {&s.left, &s.right}) {
            const std::pair<int, int>* entry = entryOf(*mask);
            if (!entry || entry->second < 0 || !inTable(slotOf(entry->first))) continue;
            known.push_back({{slotOf(entry->first), static_cast<uint64_t>(entry->second)}, *mask});
        }
    }
    const auto byPlace = [](const std::pair<place, edgeMask>& k, const place& p) { return k.first < p; };
    std::sort(known.begin(), known.end(),
              [](const std::pair<place, edgeMask>& a, const std::pair<place, edgeMask>& b) { return a.first < b.first; });

    std::vector<edgeMask> found(wanted.size());
    std::vector<place> rest;
    std::vector<size_t> restAt;
    for (size_t i = 0; i < wanted.size(); ++i) {
        if (!inTable(wanted[i].first)) continue;
        auto k = std::lower_bound(known.begin(), known.end(), wanted[i], byPlace);
        const auto first = k;
        while (k != known.end() && k->first == wanted[i] && k->second == first->second) ++k;
        const bool answered = first != known.end() && first->first == wanted[i] && (k == known.end() || k->first != wanted[i]);
        if (answered) {
            found[i] = first->second;
        } else {
            rest.push_back(wanted[i]);
            restAt.push_back(i);
        }
    }
    if (rest.empty()) return found;
    const stepMaskTable table = stepClassMasks(slots, rest, classes, masks, slotOf);
    for (size_t j = 0; j < rest.size(); ++j) found[restAt[j]] = stepMaskAt(table, rest[j].first, rest[j].second);
    return found;
}
