#!/usr/bin/env bash
# Benchmark: how fast each exact search answers Ctrl-C on a large molecule.
# Joins reference molecules of gdb17_200 by single bonds into one molfile of
# about 100 bonds in a scratch folder, starts veltrix and the suite's exact
# graph searches (algorithms 0, 2 and 3) on it, sends SIGINT once the
# program has its handler in place and the given number of seconds have
# passed, and prints for each how long it took to answer (SIGINT to exit),
# its status (2 is an answered interrupt), its peak memory, whether the
# interrupt line was printed, whether the result file was left empty and
# whether the pathway file parses with python3's json module.
#   bench/interrupt_latency.sh [SECONDS] [BUILD_DIR] [MOLECULES_DIR]
# SEARCHES (space-separated labels: veltrix algo0 algo2 algo3) picks a subset;
# JOINED (molfile names of gdb17_200) picks the molecules joined. The searches
# run one after the other: after a few minutes each holds many GiB (veltrix
# and algorithm 2 over 11 GiB after six), so two at once can exhaust a
# machine of 24 GiB.
set -u
here=$(cd "$(dirname "$0")" && pwd)
seconds=${1:-20}
build=$(cd "${2:-$here/../build}" && pwd)
molecules=${3:-$here/../../shared/data/molecules}/gdb17_200
searches=${SEARCHES:-veltrix algo0 algo2 algo3}
# Five copies of one molecule of 19 bonds and four joining bonds: 99 bonds
# whose many equal subgraphs make large classes and tables (five different
# molecules make a much easier search).
joined=${JOINED:-153.mol 153.mol 153.mol 153.mol 153.mol}
name=joined

for f in $joined; do
  if [ ! -f "$molecules/$f" ]; then
    echo "reference molecules not found under $molecules"
    exit 1
  fi
done
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The molecules in one molfile, atom 1 of each bonded to atom 1 of the next.
python3 "$here/join_molecules.py" "$molecules" "$scratch/$name.mol" $joined
echo "molecule: $(sed -n 4p "$scratch/$name.mol" | cut -c4-6 | tr -d ' ') bonds, SIGINT after $seconds s"

# GNU time reports the peak memory (0 without it).
peak=()
[ -x /usr/bin/time ] && peak=(/usr/bin/time -f '%M' -o "$scratch/peak")

# Whether process $1 has a handler for SIGINT (bit 2 of SigCgt) in place.
handler_in_place() {
  local mask
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( 0x$mask & 2 ))
}

# interrupt LABEL PROGRAM OPTION...
interrupt() {
  local label=$1 program=$2
  shift 2
  if [ ! -x "$program" ]; then
    printf '%-42s not built\n' "$label"
    return
  fi
  rm -f "$scratch/$name"Out "$scratch/$name"Pathway
  rm -f "$scratch/peak"
  (cd "$scratch" && exec "${peak[@]}" "$program" "$name" "$@" > "$scratch/console" 2>&1) &
  local job=$! pid=
  # With /usr/bin/time the program is its child (it ignores SIGINT itself).
  [ ${#peak[@]} -eq 0 ] && pid=$job
  while [ -z "$pid" ] && kill -0 "$job" 2>/dev/null; do
    pid=$(pgrep -P "$job" | head -n 1)
    sleep 0.01
  done
  while [ -n "$pid" ] && ! handler_in_place "$pid" && kill -0 "$pid" 2>/dev/null; do sleep 0.01; done
  sleep "$seconds"
  local sent
  sent=$(date +%s.%N)
  [ -n "$pid" ] && kill -INT "$pid" 2>/dev/null
  wait "$job"
  local status=$? ended
  ended=$(date +%s.%N)
  local line=no result=empty pathway=none
  grep -q '^Interrupt signal received. Lowest AI found: ' "$scratch/console" && line=yes
  [ -s "$scratch/$name"Out ] && result=written
  if [ -f "$scratch/$name"Pathway ]; then
    pathway=$(python3 -c 'import json, sys; json.load(open(sys.argv[1])); print("json")' \
      "$scratch/$name"Pathway 2>/dev/null || echo "not-json")
  fi
  printf '%-42s answered in %6.2f s  status %d  peak %5d MiB  line %s  result %s  pathway %s\n' \
    "$label" "$(awk -v a="$sent" -v b="$ended" 'BEGIN {print b - a}')" "$status" $(( $(tail -n 1 "$scratch/peak" 2>/dev/null || echo 0) / 1024 )) \
    "$line" "$result" "$pathway"
}

for search in $searches; do
  case $search in
    veltrix) interrupt "veltrix" "$build/veltrix" ;;
    algo0) interrupt "veltrix-suite -runStrings=0 -algoType=0" "$build/veltrix-suite" -runStrings=0 -algoType=0 ;;
    algo2) interrupt "veltrix-suite -runStrings=0 -algoType=2" "$build/veltrix-suite" -runStrings=0 -algoType=2 ;;
    algo3) interrupt "veltrix-suite -runStrings=0 -algoType=3" "$build/veltrix-suite" -runStrings=0 -algoType=3 ;;
    *) echo "unknown search $search" ;;
  esac
done
