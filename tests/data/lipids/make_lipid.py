#!/usr/bin/env python3
"""Writes a lipid-like molfile with every hydrogen written out: a
phosphatidyl head (choline or ethanolamine), a glycerol and two saturated
acyl chains. Long chains of equal CH2 groups give the searches the large
classes of equal subgraphs that real lipids do, at a size set by the chain
lengths.

usage: make_lipid.py OUT.mol [--head choline|ethanolamine] [--chains N M]

N and M are the CH2 groups of each chain between its carbonyl and its
methyl. A molecule is a tree, so it has one bond less than atoms:
36 + 3 (N + M) bonds with ethanolamine, 46 + 3 (N + M) with choline
(choline 14/15: 133 bonds; choline 9/9: 100; ethanolamine 4/5: 63).
"""
import argparse

VALENCE = {"C": 4, "N": 3, "O": 2, "P": 5}


class Molecule:
    def __init__(self):
        self.atoms = []  # [symbol, charge]
        self.bonds = []  # (first, second, order), 0-based

    def atom(self, symbol, charge=0):
        self.atoms.append([symbol, charge])
        return len(self.atoms) - 1

    def bond(self, a, b, order=1):
        self.bonds.append((a, b, order))

    def chain(self, start, symbols):
        """Bonds `symbols` one after the other onto atom `start`; returns the last."""
        for symbol in symbols:
            nxt = self.atom(symbol)
            self.bond(start, nxt)
            start = nxt
        return start

    def add_hydrogens(self):
        used = [0] * len(self.atoms)
        for a, b, order in self.bonds:
            used[a] += order
            used[b] += order
        for k in range(len(self.atoms)):
            symbol, charge = self.atoms[k]
            for _ in range(VALENCE[symbol] + charge - used[k]):
                self.bond(k, self.atom("H"))


def lipid(head, chains):
    m = Molecule()
    phosphorus = m.atom("P")
    m.bond(phosphorus, m.atom("O"), 2)
    m.bond(phosphorus, m.atom("O"))  # the acid's OH
    # Head: P-O-CH2-CH2-N
    nitrogen = m.chain(phosphorus, ["O", "C", "C"])
    n = m.atom("N", 1 if head == "choline" else 0)
    m.bond(nitrogen, n)
    if head == "choline":
        for _ in range(3):
            m.bond(n, m.atom("C"))
    # Glycerol: P-O-C1, C1-C2-C3; C2 and C3 carry the esters.
    c1 = m.chain(phosphorus, ["O", "C"])
    c2 = m.chain(c1, ["C"])
    c3 = m.chain(c2, ["C"])
    for carbon, length in zip((c2, c3), chains):
        carbonyl = m.chain(carbon, ["O", "C"])
        m.bond(carbonyl, m.atom("O"), 2)
        m.chain(carbonyl, ["C"] * (length + 1))
    m.add_hydrogens()
    return m


def write_molfile(m, path, title):
    charge_code = {0: 0, 1: 3, -1: 5}
    with open(path, "w") as f:
        f.write("%s\n  made by make_lipid.py, hydrogens explicit\n\n" % title)
        f.write("%3d%3d  0  0  0  0  0  0  0  0999 V2000\n" % (len(m.atoms), len(m.bonds)))
        for k, (symbol, charge) in enumerate(m.atoms):
            f.write("%10.4f%10.4f%10.4f %-3s 0%3d  0  0  0  0  0  0  0  0  0  0\n"
                    % (1.5 * k, 0.0, 0.0, symbol, charge_code[charge]))
        for a, b, order in m.bonds:
            f.write("%3d%3d%3d  0  0  0  0\n" % (a + 1, b + 1, order))
        f.write("M  END\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--head", choices=("choline", "ethanolamine"), default="choline")
    parser.add_argument("--chains", type=int, nargs=2, default=(14, 15))
    args = parser.parse_args()
    m = lipid(args.head, args.chains)
    title = "%s_%d_%d" % (args.head, args.chains[0], args.chains[1])
    write_molfile(m, args.out, title)
    print("%s: %d atoms, %d bonds" % (args.out, len(m.atoms), len(m.bonds)))


if __name__ == "__main__":
    main()
