// Ring-graph values and class keys.
//
// The per-atom sums are formed from the neighbour terms sorted ascending, not
// in bond-list order: floating-point addition is not associative, so two
// numberings of one ring graph could otherwise round to different values and
// split one isomorphism class in two.
#include "calculator/shared/ring_hash.h"

#include <algorithm>
#include <functional>

#include "calculator/shared/isomorphism.h"
#include "calculator/shared/shared_state.h"

namespace {

constexpr double ROUND_WEIGHT = 0.33;
constexpr double RECIPROCAL_ROUND_WEIGHT = 3.0303030303030303;  // nearest double to 1 / 0.33
constexpr int TYPE_CODE_STEP = 5;
constexpr uint64_t VALUES_HASH_SEED = 17;
constexpr float VALUE_SCALE = 1024.0f;

// The terms are an atom's neighbours, a handful: sorted by insertion without
// the library sort's set-up; an ascending list, and so its sum, is the same
// whichever sort made it.
double sortedSum(double start, std::vector<double>& terms) {
    for (size_t i = 1; i < terms.size(); ++i) {
        const double t = terms[i];
        size_t j = i;
        for (; j > 0 && t < terms[j - 1]; --j) terms[j] = terms[j - 1];
        terms[j] = t;
    }
    for (double t : terms) start += t;
    return start;
}

int orderByte(const bond& b) { return static_cast<int8_t>(b.order & 0xff); }

double startValue(int code, ringWeighting weighting) {
    return weighting == ringWeighting::reciprocal ? code * RECIPROCAL_ROUND_WEIGHT : code / ROUND_WEIGHT;
}

double roundTerm(double sum, int round, ringWeighting weighting) {
    return weighting == ringWeighting::reciprocal ? sum * (round * ROUND_WEIGHT) : (sum * round) * ROUND_WEIGHT;
}

// v * 1024 truncated toward zero to 32 bits; out of range (or not a number)
// gives the smallest int, as the hardware conversion does, without relying on
// undefined behaviour.
int32_t scaledValue(float v) {
    const float scaled = v * VALUE_SCALE;
    if (!(scaled > -2147483648.0f && scaled < 2147483648.0f)) return INT32_MIN;
    return static_cast<int32_t>(scaled);
}

}  // namespace

int atomTypeCode(const std::string& type) {
    auto found = atypeHash.find(type);
    if (found != atypeHash.end()) return found->second;
    const int code = TYPE_CODE_STEP * static_cast<int>(atypeHash.size()) + TYPE_CODE_STEP;
    atypeHash.emplace(type, code);
    return code;
}

void refineRingValues(molGraph& g, int rounds, std::vector<float>& values, ringWeighting weighting) {
    const size_t n = values.size();
    std::vector<double> work(n, 0.0);
    std::vector<double> terms;
    // Each atom's type code, looked up at the atom's first sight and kept:
    // a later sight of the atom could not meet a new type.
    std::vector<int> codes(g.atoms.size(), -1);
    auto codeOf = [&](size_t atom) {
        if (codes[atom] < 0) codes[atom] = atomTypeCode(g.atoms[atom].type);
        return codes[atom];
    };
    for (size_t i = 0; i < n; ++i) {
        // The atom's own type is coded before its neighbours', so new types
        // get their codes in order of first sight.
        const double start = startValue(codeOf(i), weighting);
        terms.clear();
        for (const bond& b : g.atoms[i].bonds)
            terms.push_back(static_cast<double>(orderByte(b) + codeOf(static_cast<size_t>(b.neighbour))));
        work[i] = sortedSum(start, terms);
    }
    const int lastRound = std::min(rounds, MAX_HASH_ROUNDS + 1);
    std::vector<double> prev;
    for (int r = 1; r < lastRound; ++r) {
        prev = work;
        for (size_t i = 0; i < n; ++i) {
            terms.clear();
            for (const bond& b : g.atoms[i].bonds)
                terms.push_back(roundTerm(static_cast<double>(orderByte(b)) + prev[b.neighbour], r, weighting));
            work[i] = sortedSum(work[i], terms);
        }
    }
    for (size_t k = 0; k < n; ++k) values[k] = static_cast<float>(work[k]);
}

uint64_t ringValuesHash(std::vector<float> values) {
    std::sort(values.begin(), values.end());
    uint64_t h = VALUES_HASH_SEED;
    for (float v : values) h = h * 31 + static_cast<uint64_t>(static_cast<int64_t>(scaledValue(v)));
    return h;
}

size_t classKeyHash(const std::string& treeCanon, const std::vector<float>& values) {
    if (!treeCanon.empty()) return std::hash<std::string>()(treeCanon);
    return ringValuesHash(values);
}

bool sameClassKey(const std::string& treeA, const edgeMask& maskA, const std::string& treeB, const edgeMask& maskB) {
    if (treeA.size() != treeB.size()) return false;
    if (!treeA.empty()) return treeA == treeB;
    return maskedSubgraphsIsomorphic(maskA, maskB);
}

void graphHash::calcHash(molGraph& g, int rounds) { refineRingValues(g, rounds, values, ringWeighting::reciprocal); }

size_t std::hash<graphHash>::operator()(graphHash const& key) const { return classKeyHash(key.treeCanon, key.values); }

bool graphHash::operator==(graphHash const& other) const {
    return sameClassKey(treeCanon, mask, other.treeCanon, other.mask);
}
