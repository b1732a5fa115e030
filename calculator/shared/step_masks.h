// The masks of a pathway's steps, rebuilt for the pathway writers from a
// program's id tables: class -> (id, mask count) and mask -> (id, ordinal).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// Masks by class slot, then by ordinal.
using stepMaskTable = std::vector<std::vector<edgeMask>>;

// The class slot of each step of `chain` (its records from the root; the
// root stands for no step), as `slotOf` gives it for the class id of the
// record's kept copy (key[0]); -1 for a record without one.
template <typename Chain, typename SlotOf>
std::vector<long long> stepSlotsOf(const Chain& chain, SlotOf slotOf) {
    std::vector<long long> slots;
    for (size_t i = 1; i < chain.size(); ++i) slots.push_back(chain[i]->key.empty() ? -1 : slotOf(chain[i]->key[0]));
    return slots;
}

// A table of `slots` class slots in which only the slots of the steps get
// their masks (`stepSlots`: one per step, outside the table for a step whose
// class is unknown), and without a step the masks are not walked at all: a
// copy of every mask would double the memory of a large run at its
// interrupt. `slotOf` gives the slot of a class id, outside the table for an
// id that has none.
template <typename ClassTable, typename MaskTable, typename SlotOf>
stepMaskTable stepClassMasks(size_t slots, const std::vector<long long>& stepSlots, const ClassTable& classes,
                             const MaskTable& masks, SlotOf slotOf) {
    const auto inTable = [slots](long long slot) { return slot >= 0 && slot < static_cast<long long>(slots); };
    stepMaskTable table(slots);
    std::vector<bool> stepClass(slots, false);
    for (long long slot : stepSlots)
        if (inTable(slot)) stepClass[static_cast<size_t>(slot)] = true;
    for (const auto& cls : classes) {
        const long long slot = slotOf(cls.second.first);
        if (inTable(slot) && cls.second.second >= 0 && stepClass[static_cast<size_t>(slot)])
            table[static_cast<size_t>(slot)].resize(static_cast<size_t>(cls.second.second) + 1);
    }
    if (stepSlots.empty()) return table;
    for (const auto& entry : masks) {
        const long long slot = slotOf(entry.second.first);
        const auto ordinal = entry.second.second;
        if (inTable(slot) && ordinal >= 0 && static_cast<size_t>(ordinal) < table[static_cast<size_t>(slot)].size())
            table[static_cast<size_t>(slot)][static_cast<size_t>(ordinal)] = entry.first;
    }
    return table;
}

// The mask at `ordinal` of class slot `slot`; a position outside the table
// (a record that no id table backs) reads as the empty mask.
inline edgeMask stepMaskAt(const stepMaskTable& table, long long slot, uint64_t ordinal) {
    if (slot < 0 || slot >= static_cast<long long>(table.size())) return edgeMask();
    if (ordinal >= table[static_cast<size_t>(slot)].size()) return edgeMask();
    return table[static_cast<size_t>(slot)][static_cast<size_t>(ordinal)];
}
