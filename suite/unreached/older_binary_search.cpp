// The older binary-string search and the binary-table lookups.
#include "suite/unreached/older_binary_search.h"

#include <utility>
#include <vector>

#include "suite/strings/binary_string_search.h"
#include "suite/strings/binary_tables.h"
#include "suite/strings/string_globals.h"
#include "suite/strings/string_stack_search.h"

int aknString(std::ofstream& out) { return binaryStringLine(out, aknStringLoop); }

int aknStringLoop(bool flag, std::stack<stringAssemblyState>& stack) {
    return olderEstimateLoop(flag, stack, truncatedStringAssembly);
}

bool truncatedStringAssembly(stringAssemblyState& state, std::stack<stringAssemblyState>& stack, bool, bool,
                             int& best) {
    // The root too: no root enumeration fills the occurrence lists here, and
    // no bound of this search reads them.
    return expandPlainPruned(state, stack, best, [&](auto& pairs, auto& covered, auto& pieces) {
        truncatedStringEnum(state, pairs, covered, pieces);
    });
}

int convert(int a, int b) { return kindsMaskWith(a, b); }

int queryAknTable(int p, int k) {
    std::vector<std::pair<int, int>> segment{{p, k}};
    return calcAkn(segment);
}
