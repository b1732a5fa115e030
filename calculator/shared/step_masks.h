// The masks of a pathway's steps, rebuilt for the pathway writers from a
// program's id tables: class -> (id, mask count) and mask -> (id, ordinal).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "calculator/shared/interrupt_signal.h"
#include "calculator/shared/molecule_graph.h"

// The element of the sorted `list` whose key (`keyOf`) is `key`, or null.
template <typename List, typename Key, typename KeyOf>
auto* findSorted(List& list, Key key, KeyOf keyOf) {
    const auto it = std::lower_bound(list.begin(), list.end(), key,
                                     [&](const auto& element, Key k) { return keyOf(element) < k; });
    return it != list.end() && keyOf(*it) == key ? &*it : nullptr;
}

// The masks of a pathway's steps, by class slot and ordinal. For each class
// slot a step names (ascending): the length of the class's row of masks (its
// mask count + 1, as the class table gives it; a position at or past it
// reads as the empty mask) and the masks at the ordinals the steps name
// (ascending; the empty mask until the walk of the mask table finds one).
struct stepMaskTable {
    struct classRow {
        long long slot = 0;
        uint64_t length = 0;
        std::vector<std::pair<uint64_t, edgeMask>> masks;

        // The mask kept for `ordinal`, null for an ordinal no step names.
        template <typename Self>
        static auto* kept(Self& row, uint64_t ordinal) {
            auto* m = findSorted(row.masks, ordinal, [](const std::pair<uint64_t, edgeMask>& e) { return e.first; });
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

// The masks of the steps (`wanted`: the class slot and ordinal of each
// copy, stepOrdinalsOf), from a program's table of `slots` class slots;
// without a step the masks are not walked at all. Only the masks the steps
// name are kept: a row per class of the table, or a copy of every mask of a
// step's class (millions in a large run), would take memory by the
// gigabyte at the very moment the run is stopped (an interrupt, or memory
// running out), and the first touch of new memory costs seconds there.
// `slotOf` gives the slot of a class id, outside the table for an id that
// has none. Where several classes share a slot, or several masks a position,
// the last one walked holds it.
template <typename ClassTable, typename MaskTable, typename SlotOf>
stepMaskTable stepClassMasks(size_t slots, std::vector<std::pair<long long, uint64_t>> wanted,
                             const ClassTable& classes, const MaskTable& masks, SlotOf slotOf) {
    const auto inTable = [slots](long long slot) { return slot >= 0 && slot < static_cast<long long>(slots); };
    std::sort(wanted.begin(), wanted.end());
    wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
    stepMaskTable table;
    for (const auto& w : wanted) {
        if (!inTable(w.first)) continue;
        if (table.rows.empty() || table.rows.back().slot != w.first) {
            table.rows.emplace_back();
            table.rows.back().slot = w.first;
        }
        table.rows.back().masks.emplace_back(w.second, edgeMask());
    }
    // One bit per class slot picks out the steps' classes in the walks below.
    std::vector<bool> stepClass(table.rows.empty() ? 0 : static_cast<size_t>(table.rows.back().slot) + 1, false);
    for (const auto& r : table.rows) stepClass[static_cast<size_t>(r.slot)] = true;
    const auto isStepClass = [&](long long slot) {
        return slot >= 0 && slot < static_cast<long long>(stepClass.size()) && stepClass[static_cast<size_t>(slot)];
    };
    // The walks below cover every class and mask of the run, a second and
    // more in a large one; at a normal end they poll like the search (an
    // interrupt's answer is itself this walk, and its polls answer nothing).
    size_t walked = 0;
    const auto pollBetweenSlices = [&walked] {
        if (++walked % GROWTH_ELEMENTS_PER_POLL == 0) pollInterrupt();
    };
    for (const auto& cls : classes) {
        pollBetweenSlices();
        const long long slot = slotOf(cls.second.first);
        if (isStepClass(slot) && cls.second.second >= 0)
            stepMaskTable::rowOf(table, slot)->length = static_cast<uint64_t>(cls.second.second) + 1;
    }
    if (table.rows.empty()) return table;
    for (const auto& entry : masks) {
        pollBetweenSlices();
        const long long slot = slotOf(entry.second.first);
        const auto ordinal = entry.second.second;
        if (!isStepClass(slot) || ordinal < 0) continue;
        stepMaskTable::classRow& row = *stepMaskTable::rowOf(table, slot);
        if (static_cast<uint64_t>(ordinal) >= row.length) continue;
        if (edgeMask* kept = stepMaskTable::classRow::kept(row, static_cast<uint64_t>(ordinal))) *kept = entry.first;
    }
    return table;
}

// The mask at `ordinal` of class slot `slot`; a position outside the table
// (a record that no id table backs) reads as the empty mask.
inline edgeMask stepMaskAt(const stepMaskTable& table, long long slot, uint64_t ordinal) {
    const stepMaskTable::classRow* row = stepMaskTable::rowOf(table, slot);
    if (!row || ordinal >= row->length) return edgeMask();
    const edgeMask* kept = stepMaskTable::classRow::kept(*row, ordinal);
    return kept ? *kept : edgeMask();
}
