// The check both programs' tests make of the masks a recording search kept
// for its best road: every step of the pathway, as the writer finds it,
// equals what the walk of the id tables gives, also with no table to fall
// back on, and is a mask at all.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "calculator/shared/step_masks.h"
#include "tests/common/test_helpers.h"

namespace testhelpers {

// `chain`: the records from the root to the best one; `emptyClasses` and
// `emptyMasks`: empty tables of the program's types.
template <typename Chain, typename Record, typename ClassTable, typename MaskTable, typename SlotOf, typename EntryOf>
void expectKeptRoadAnswersEveryStep(const Chain& chain, size_t slots, const keptRoad<Record>& kept,
                                    const ClassTable& classes, const MaskTable& masks, const ClassTable& emptyClasses,
                                    const MaskTable& emptyMasks, SlotOf slotOf, EntryOf entryOf,
                                    const std::string& name) {
    ASSERT_FALSE(chain.empty()) << name;
    const std::vector<long long> stepSlots = stepSlotsOf(chain, slotOf);
    const auto wanted = stepOrdinalsOf(chain, stepSlots);
    const std::vector<edgeMask> found = stepMasksOf(slots, wanted, kept, classes, masks, slotOf, entryOf);
    const std::vector<edgeMask> keptAlone = stepMasksOf(slots, wanted, kept, emptyClasses, emptyMasks, slotOf, entryOf);
    const stepMaskTable walked = stepClassMasks(slots, wanted, classes, masks, slotOf);
    ASSERT_EQ(found.size(), wanted.size()) << name;
    for (size_t i = 0; i < wanted.size(); ++i) {
        const edgeMask walkedMask = stepMaskAt(walked, wanted[i].first, wanted[i].second);
        EXPECT_EQ(found[i], walkedMask) << name << " copy " << i;
        EXPECT_EQ(keptAlone[i], walkedMask) << name << " copy " << i;
        EXPECT_TRUE(walkedMask.any()) << name << " copy " << i;
    }
}

}  // namespace testhelpers
