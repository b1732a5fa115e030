// The exact recursive string search against a brute force written apart
// from it, and its drivers in process.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "suite/strings/recursive_string_search.h"
#include "tests/suite/strings/string_test_support.h"

using namespace stringtest;

namespace {

// The brute force: the assembly index of t is the smallest set S of strings
// of two or more characters, t among them, in which every member is the join
// of two parts that are single characters or members of S. It justifies the
// members one at a time, trying every split, with at most `budget` members.
bool closable(std::set<std::string>& chosen, std::vector<std::string>& pending, size_t budget) {
    if (pending.empty()) return true;
    const std::string s = pending.back();
    pending.pop_back();
    for (size_t cut = 1; cut < s.size(); ++cut) {
        std::vector<std::string> added;
        for (const std::string& part : {s.substr(0, cut), s.substr(cut)})
            if (part.size() >= 2 && chosen.insert(part).second) added.push_back(part);
        if (chosen.size() <= budget) {
            const size_t before = pending.size();
            pending.insert(pending.end(), added.begin(), added.end());
            if (closable(chosen, pending, budget)) return true;
            pending.resize(before);
        }
        for (const std::string& part : added) chosen.erase(part);
    }
    pending.push_back(s);
    return false;
}

int bruteForceIndex(const std::string& t) {
    if (t.size() < 2) return static_cast<int>(t.size()) - 1;
    for (size_t budget = 1;; ++budget) {
        std::set<std::string> chosen{t};
        std::vector<std::string> pending{t};
        if (closable(chosen, pending, budget)) return static_cast<int>(budget);
    }
}

int searchIndex(const std::string& t, bool pathway) {
    useString(t, pathway);
    std::string path = "brute";
    return indexWritten([&](std::ostream& out) { return pathway ? bnbStringRecPrint(out, path) : bnbStringRec(out); });
}

// Every string over {a, b} up to length 10 and over {a, b, c} up to 7.
TEST(RecursiveStringSearch, AgreesWithTheBruteForce) {
    stringModeGuard restore;
    scratchFolder dir;
    restoreOnExit folder(pathwayFolder);
    pathwayFolder = dir.path;
    for (const auto& [alphabet, longest] : std::vector<std::pair<std::string, size_t>>{{"ab", 10}, {"abc", 7}}) {
        for (const std::string& s : stringsUpTo(alphabet, longest)) {
            const int expected = bruteForceIndex(s);
            ASSERT_EQ(searchIndex(s, false), expected) << s;
            ASSERT_EQ(searchIndex(s, true), expected) << s << " (pathway)";
        }
    }
}

TEST(RecursiveStringSearch, HandWorkedStrings) {
    stringModeGuard restore;
    scratchFolder dir;
    restoreOnExit folder(pathwayFolder);
    pathwayFolder = dir.path;
    const struct {
        const char* text;
        int index;
    } cases[] = {{"", -1}, {"a", 0}, {"abc", 2}, {"aa", 1}, {"abab", 2}, {"aaaa", 2}, {"abcabc", 3},
                 {"aaaaaaaa", 3}, {"abracadabra", 7}};
    for (const auto& c : cases)
        for (bool pathway : {false, true}) EXPECT_EQ(searchIndex(c.text, pathway), c.index) << c.text << pathway;
}

// The line's best is reported by an interrupt from the start of its search.
TEST(RecursiveStringSearch, LineStartsWithItsOwnFallbackBest) {
    stringModeGuard restore;
    restoreOnExit best(minAIfound);
    minAIfound = 99;
    searchIndex("abcd", false);
    EXPECT_EQ(minAIfound, 3);
}

}  // namespace
