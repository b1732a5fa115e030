// The road of a recursive pathway search, and the masks of the best
// record's road kept as the search goes, for both programs' graph pathway
// writers.
//
// A record keeps only the class id of its step's kept copy and the
// positions of both copies within that class; turning those back into
// masks takes a walk of every mask of the run (seconds in a large one, at
// the very moment an answer is due). The search has the masks in hand when
// it records a step, so it keeps them for the records of the best road: at
// an improvement (rare) the steps of the road it is on, and when a record on
// that road is given a new step (a better route into its state) that step
// and the road to it. The writer then finds every step's masks among them.
#pragma once

#include <algorithm>
#include <vector>

#include "calculator/shared/molecule_graph.h"

// One step of the road the search is on: the record the step entered, its
// two copies (the pair, alive in the caller's frame while the child is
// searched) and the step before it (null for a step out of the root).
template <typename Record>
struct roadStep {
    const Record* record = nullptr;
    const edgeMask* left = nullptr;
    const edgeMask* right = nullptr;
    const roadStep* before = nullptr;
};

// Puts a step on the road (`top`) for as long as the child it made is
// searched, and takes it off at every way out of that scope.
template <typename Record>
struct stepOnRoad {
    roadStep<Record> step;
    const roadStep<Record>*& top;

    stepOnRoad(const roadStep<Record>*& road, const Record* record, const edgeMask& left, const edgeMask& right)
        : step{record, &left, &right, road}, top(road) {
        top = &step;
    }
    ~stepOnRoad() { top = step.before; }
    stepOnRoad(const stepOnRoad&) = delete;
    stepOnRoad& operator=(const stepOnRoad&) = delete;
};

// The masks of the best record's road as the search recorded them.
template <typename Record>
struct keptRoad {
    struct step {
        const Record* record;
        edgeMask left, right;
    };
    std::vector<step> steps;             // the best record's step first, towards the root
    std::vector<const Record*> records;  // the records of `steps`, sorted
};

namespace searchRoadSteps {

template <typename Record>
void appendRoad(keptRoad<Record>& kept, const roadStep<Record>* road) {
    for (const roadStep<Record>* s = road; s; s = s->before) kept.steps.push_back({s->record, *s->left, *s->right});
}

template <typename Record>
void sortRecords(keptRoad<Record>& kept) {
    kept.records.clear();
    for (const auto& s : kept.steps) kept.records.push_back(s.record);
    std::sort(kept.records.begin(), kept.records.end());
}

}  // namespace searchRoadSteps

// At an improvement to `best`: the steps of `road` when its last step
// entered `best`, else none (a search that keeps no road, whose writer then
// walks the tables). The root's record has no step.
template <typename Record>
void keepRoad(keptRoad<Record>& kept, const Record* best, const roadStep<Record>* road) {
    kept.steps.clear();
    if (road && road->record == best) searchRoadSteps::appendRoad(kept, road);
    searchRoadSteps::sortRecords(kept);
}

// When `record` is given the step (`left`, `right`) from the state of
// record `from`, which `road` entered: a record of the best road now
// continues through that step and that road, instead of the steps it had
// from there to the root. Any other record is no business of the writer.
template <typename Record>
void keepRewrittenStep(keptRoad<Record>& kept, const Record* record, const edgeMask& left, const edgeMask& right,
                       const Record* from, const roadStep<Record>* road) {
    if (!std::binary_search(kept.records.begin(), kept.records.end(), record)) return;
    size_t at = 0;
    while (kept.steps[at].record != record) ++at;
    kept.steps.resize(at);
    kept.steps.push_back({record, left, right});
    if (road && road->record == from) searchRoadSteps::appendRoad(kept, road);
    searchRoadSteps::sortRecords(kept);
}

// Forgets every step (the records are freed, or a new search starts).
template <typename Record>
void clearKeptRoad(keptRoad<Record>& kept) {
    kept.steps.clear();
    kept.records.clear();
}
