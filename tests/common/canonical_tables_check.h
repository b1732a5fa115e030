// The check both programs' tests make of a canoniser's tables after a real
// search, the places the pathway writers' kept masks stand for
// (step_masks.h): every mask's class is in the class table, no two classes
// share a slot, every mask's ordinal lies in 1 .. its class's count, and no
// two masks share a (class slot, ordinal).
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>

namespace testhelpers {

// `classes`: class -> (id, mask count); `masks`: mask -> (id, ordinal);
// `slotOf`: the writers' slot of a class id (classSlots, step_masks.h).
template <typename ClassTable, typename MaskTable, typename SlotOf>
void expectEveryMaskHasAPlaceOfItsOwn(const ClassTable& classes, const MaskTable& masks, SlotOf slotOf,
                                      const std::string& name) {
    std::unordered_map<long long, long long> countOfSlot;
    size_t sharedSlots = 0;
    for (const auto& cls : classes)
        if (!countOfSlot.emplace(slotOf(cls.second.first), cls.second.second).second) ++sharedSlots;
    std::set<std::pair<long long, long long>> places;
    size_t noClass = 0, pastCount = 0, sharedPlaces = 0;
    for (const auto& entry : masks) {
        const long long slot = slotOf(entry.second.first);
        const long long ordinal = entry.second.second;
        const auto cls = countOfSlot.find(slot);
        if (cls == countOfSlot.end()) {
            ++noClass;
            continue;
        }
        if (ordinal < 1 || ordinal > cls->second) ++pastCount;
        if (!places.emplace(slot, ordinal).second) ++sharedPlaces;
    }
    EXPECT_EQ(sharedSlots, 0u) << name << ": classes sharing a slot";
    EXPECT_EQ(noClass, 0u) << name << ": masks of a class the class table lacks";
    EXPECT_EQ(pastCount, 0u) << name << ": ordinals outside 1 .. their class's count";
    EXPECT_EQ(sharedPlaces, 0u) << name << ": masks sharing a (class slot, ordinal)";
}

}  // namespace testhelpers
