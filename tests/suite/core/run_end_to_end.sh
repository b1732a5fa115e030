#!/usr/bin/env bash
# veltrix-suite's graph algorithm 0 end to end, on fixtures worked by hand:
# result files, the pathway file, the enumeration limit, the discharge line
# and the interrupt signal.
#
# usage: run_end_to_end.sh SUITE FIXTURES SCRATCH
set -u
suite=$1
fixtures=$2
scratch=$3

rm -rf "$scratch"
mkdir -p "$scratch"
cp "$fixtures"/*.mol "$fixtures"/grid4x5 "$scratch"/
cd "$scratch" || exit 1

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The result file without the processor time, which varies.
result_of() { sed 's/^time to completion: [0-9]*$/time to completion: T/' "$1Out"; }

# name, expected index, options...
expect_index() {
    local name=$1 index=$2
    shift 2
    rm -f "${name}Out" "${name}Pathway"
    "$suite" "$name" -runStrings=0 "$@" > "$name.console" 2>&1 || fail "$name $*: status $?"
    local want
    want=$(printf '%s has assembly index: %s\ntime to completion: T' "$name" "$index")
    [ "$(result_of "$name")" = "$want" ] || fail "$name $*: result file reads '$(result_of "$name")'"
}

for options in "" "-pathway=0"; do
    expect_index chain5 2 $options
    expect_index chain9 3 $options
    expect_index one_atom -1 $options
    expect_index c_c_o 1 $options
    expect_index aromatic_ring_with_type6 4 $options
done

# Pathway file of the chain of five carbons; none without the pathway option.
expect_index chain5 2
cmp -s chain5Pathway "$fixtures/chain5Pathway.expected" || fail "chain5Pathway differs from chain5Pathway.expected"
expect_index chain5 2 -pathway=0
[ ! -e chain5Pathway ] || fail "-pathway=0 wrote a pathway file"

# The enumeration limit: the notice, then the root's own index.
for options in "" "-pathway=0"; do
    "$suite" chain5 -runStrings=0 -enumMax=0 $options > limit.console 2>&1 || fail "enumMax=0: status $?"
    want=$(printf 'chain5 has assembly index: Subgraph enumeration limit reached\n3\ntime to completion: T')
    [ "$(result_of chain5)" = "$want" ] || fail "enumMax=0 $options: result file reads '$(result_of chain5)'"
    grep -qx "Subgraph enumeration limit reached" limit.console || fail "enumMax=0: no notice on the console"
done

# Two search steps on the chain of five (root and its one child): recursive
# counts 2 and 3.
for case in "1 2" "2 1" "3 1" "4 0"; do
    set -- $case
    "$suite" chain5 -runStrings=0 -discharge="$1" > discharge.console 2>&1 || fail "discharge=$1: status $?"
    lines=$(grep -c "^Discharging hash table...$" discharge.console)
    [ "$lines" = "$2" ] || fail "discharge=$1: $lines discharge lines, expected $2"
done

# Waits until process $1 catches SIGINT (its handler is in place: before
# that a background job of this shell has SIGINT ignored) and has used $2
# seconds of processor time since, so the signal lands in the search however
# slowly the machine starts or runs the program. Gives up when the process
# ends.
wait_until_under_way() {
    local pid=$1 seconds=$2 program since=""
    program=$(readlink -f "$suite")
    # User and system ticks: the 12th and 13th fields after the command name.
    used() { sed 's/.*) //' "/proc/$pid/stat" 2> /dev/null | awk -v hz="$(getconf CLK_TCK)" '{print ($12 + $13) / hz}'; }
    while [ -e "/proc/$pid" ]; do
        if [ -z "$since" ] && [ "$(readlink "/proc/$pid/exe" 2> /dev/null)" = "$program" ] &&
            (( 0x$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$pid/status" 2> /dev/null || echo 0) & 2 )); then
            since=$(used)
        fi
        [ -n "$since" ] && awk -v a="$(used)" -v b="$since" -v s="$seconds" 'BEGIN {exit !(a - b >= s)}' && return
        sleep 0.05
    done
}

# The interrupt: status 2, the interrupt line and a complete pathway file,
# with and without the pathway option. The run is long enough to be stopped
# well before it ends.
for options in "" "-pathway=0"; do
    rm -f grid4x5Pathway
    "$suite" grid4x5 -runStrings=0 $options > interrupt.console 2>&1 &
    pid=$!
    wait_until_under_way "$pid" 1
    kill -INT "$pid"
    wait "$pid"
    status=$?
    [ "$status" = 2 ] || fail "interrupt $options: status $status"
    grep -q "^Interrupt signal received. Lowest AI found: [0-9]*$" interrupt.console ||
        fail "interrupt $options: no interrupt line"
    [ -s grid4x5Pathway ] || fail "interrupt $options: no pathway file"
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); assert set(d) == {"file_graph","remnant","duplicates","removed_edges"}' \
        grid4x5Pathway 2>/dev/null || fail "interrupt $options: the pathway file is not complete"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "all end-to-end checks passed"
