// The masks of a pathway's steps, rebuilt for the pathway writers from a
// program's id tables: class -> (id, mask count) and mask -> (id, ordinal).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// The masks of the steps' classes by ordinal: one row per class slot that a
// step names (`slots`, ascending), the row of slots[i] in rows[i].
struct stepMaskTable {
    std::vector<long long> slots;
    std::vector<std::vector<edgeMask>> rows;

    // The row of `slot`; null for a slot no step names.
    std::vector<edgeMask>* row(long long slot) {
        const size_t at = rowIndex(slot);
        return at < rows.size() ? &rows[at] : nullptr;
    }
    const std::vector<edgeMask>* row(long long slot) const {
        const size_t at = rowIndex(slot);
        return at < rows.size() ? &rows[at] : nullptr;
    }

private:
    // The index of `slot`'s row, rows.size() when it has none.
    size_t rowIndex(long long slot) const {
        const auto at = std::lower_bound(slots.begin(), slots.end(), slot);
        return at != slots.end() && *at == slot ? static_cast<size_t>(at - slots.begin()) : rows.size();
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

// The masks of the steps' classes, from a program's table of `slots` class
// slots (`stepSlots`: one per step, outside the table for a step whose class
// is unknown); without a step the masks are not walked at all. Only the
// steps' classes get rows: a row per class of the table, or a copy of every
// mask, would take memory by the gigabyte in a large run at the very moment
// it is stopped (an interrupt, or memory running out), and the first touch
// of new memory costs seconds there. `slotOf` gives the slot of a class id,
// outside the table for an id that has none.
template <typename ClassTable, typename MaskTable, typename SlotOf>
stepMaskTable stepClassMasks(size_t slots, const std::vector<long long>& stepSlots, const ClassTable& classes,
                             const MaskTable& masks, SlotOf slotOf) {
    const auto inTable = [slots](long long slot) { return slot >= 0 && slot < static_cast<long long>(slots); };
    stepMaskTable table;
    for (long long slot : stepSlots)
        if (inTable(slot)) table.slots.push_back(slot);
    std::sort(table.slots.begin(), table.slots.end());
    table.slots.erase(std::unique(table.slots.begin(), table.slots.end()), table.slots.end());
    table.rows.resize(table.slots.size());
    // One bit per class slot picks out the steps' classes in the walks below.
    std::vector<bool> stepClass(table.slots.empty() ? 0 : static_cast<size_t>(table.slots.back()) + 1, false);
    for (long long slot : table.slots) stepClass[static_cast<size_t>(slot)] = true;
    const auto isStepClass = [&](long long slot) {
        return slot >= 0 && slot < static_cast<long long>(stepClass.size()) && stepClass[static_cast<size_t>(slot)];
    };
    for (const auto& cls : classes) {
        const long long slot = slotOf(cls.second.first);
        if (isStepClass(slot) && cls.second.second >= 0)
            table.row(slot)->resize(static_cast<size_t>(cls.second.second) + 1);
    }
    if (stepSlots.empty()) return table;
    for (const auto& entry : masks) {
        const long long slot = slotOf(entry.second.first);
        const auto ordinal = entry.second.second;
        if (!isStepClass(slot) || ordinal < 0) continue;
        std::vector<edgeMask>& row = *table.row(slot);
        if (static_cast<size_t>(ordinal) < row.size()) row[static_cast<size_t>(ordinal)] = entry.first;
    }
    return table;
}

// The mask at `ordinal` of class slot `slot`; a position outside the table
// (a record that no id table backs) reads as the empty mask.
inline edgeMask stepMaskAt(const stepMaskTable& table, long long slot, uint64_t ordinal) {
    const std::vector<edgeMask>* row = table.row(slot);
    if (!row || ordinal >= row->size()) return edgeMask();
    return (*row)[static_cast<size_t>(ordinal)];
}
