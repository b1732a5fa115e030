#!/usr/bin/env bash
# Benchmark: how fast each exact search answers Ctrl-C on a large molecule.
# Starts veltrix and the suite's exact graph searches (algorithms 0, 2 and 3)
# on a molecule in a scratch folder, sends SIGINT once the program has its
# handler in place and has used the given processor time, and prints for
# each how long it took to answer (SIGINT to exit), its status (2 is an
# answered interrupt), its peak memory, whether the interrupt line was
# printed, whether the result file was left empty, whether the pathway
# file parses with python3's json module and whether the index its steps
# give (bonds less 1 less what each duplicate saves) is the printed one.
#   bench/interrupt_latency.sh [SECONDS] [BUILD_DIR] [MOLECULES_DIR]
# SECONDS is one moment or a comma-separated list of them (20,60,120), in
# processor seconds of the program; every search is interrupted at each.
# MOLECULE picks the molecule:
#   joined     (default) reference molecules of gdb17_200 joined by single
#              bonds into one of 99 bonds; JOINED (molfile names) picks them;
#   lipid133   a phosphatidylcholine with its hydrogens, 133 bonds, and
#   lipid100   a shorter one, 100 bonds (tests/data/lipids/make_lipid.py;
#              no reference molecules needed);
#   FILE.mol   any molfile.
# SEARCHES (space-separated labels: veltrix algo0 algo2 algo3) picks a subset.
# OPTIONS (space-separated) are given to every program after its own: with
# OPTIONS=-runTime=100000000 and SECONDS 101, veltrix is interrupted while
# it gives back the tables of its root enumeration, which the time limit
# cut off at 100 s.
# The runs go one after the other: after a few minutes each holds many GiB
# (veltrix and algorithm 2 over 11 GiB after six), so two at once can exhaust
# a machine of 24 GiB.
set -u
here=$(cd "$(dirname "$0")" && pwd)
moments=${1:-20}
build=$(cd "${2:-$here/../build}" && pwd)
molecules=${3:-$here/../../shared/data/molecules}/gdb17_200
searches=${SEARCHES:-veltrix algo0 algo2 algo3}
options=${OPTIONS:-}
molecule=${MOLECULE:-joined}
# Five copies of one molecule of 19 bonds and four joining bonds: 99 bonds
# whose many equal subgraphs make large classes and tables (five different
# molecules make a much easier search).
joined=${JOINED:-153.mol 153.mol 153.mol 153.mol 153.mol}
name=molecule

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

case $molecule in
  lipid133) python3 "$here/../tests/data/lipids/make_lipid.py" "$scratch/$name.mol" --chains 14 15 > /dev/null ;;
  lipid100) python3 "$here/../tests/data/lipids/make_lipid.py" "$scratch/$name.mol" --chains 9 9 > /dev/null ;;
  *.mol) cp "$molecule" "$scratch/$name.mol" ;;
  joined)
    for f in $joined; do
      if [ ! -f "$molecules/$f" ]; then
        echo "reference molecules not found under $molecules"
        exit 1
      fi
    done
    # The molecules in one molfile, atom 1 of each bonded to atom 1 of the next.
    python3 "$here/join_molecules.py" "$molecules" "$scratch/$name.mol" $joined
    ;;
  *) echo "unknown molecule $molecule"; exit 1 ;;
esac
echo "molecule $molecule: $(sed -n 4p "$scratch/$name.mol" | cut -c4-6 | tr -d ' ') bonds, SIGINT after $moments s of processor time"

# GNU time reports the peak memory (0 without it).
peak=()
[ -x /usr/bin/time ] && peak=(/usr/bin/time -f '%M' -o "$scratch/peak")

# Whether process $1 has a handler for SIGINT (bit 2 of SigCgt) in place.
handler_in_place() {
  local mask
  mask=$(sed -n 's/^SigCgt:[[:space:]]*//p' "/proc/$1/status" 2>/dev/null) || return 1
  [ -n "$mask" ] && (( 0x$mask & 2 ))
}

# Processor seconds process $1 has used (user and system); fails once it is
# gone.
processor_seconds() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  # The fields after the command name, which ends at the last ')'.
  set -- ${stat##*)}
  awk -v u="${12}" -v s="${13}" -v hz="$(getconf CLK_TCK)" 'BEGIN {print (u + s) / hz}'
}

# interrupt LABEL SECONDS PROGRAM OPTION...
interrupt() {
  local label=$1 seconds=$2 program=$3
  shift 3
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
  local used
  while [ -n "$pid" ] && used=$(processor_seconds "$pid"); do
    awk -v used="$used" -v want="$seconds" 'BEGIN {exit !(used >= want)}' && break
    sleep 0.05
  done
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
    # "json, index N" when the pathway's index is the one on the interrupt
    # (or out-of-memory) line, "json, index N, line M" when it is not.
    pathway=$(python3 -c '
import json, re, sys
pathway = json.load(open(sys.argv[1]))
index = len(pathway["file_graph"][0]["Edges"]) - 1 - sum(len(step["Left"]) - 1 for step in pathway["duplicates"])
printed = re.findall(r"Lowest AI found: (-?[0-9]+)", open(sys.argv[2], errors="replace").read())
said = "json, index %d" % index
if not printed or int(printed[-1]) != index:
    said += ", line %s" % (printed[-1] if printed else "none")
print(said)' "$scratch/$name"Pathway "$scratch/console" 2>/dev/null || echo "not-json")
  fi
  printf '%-42s at %4s s  answered in %6.2f s  status %d  peak %5d MiB  line %s  result %s  pathway %s\n' \
    "$label" "$seconds" "$(awk -v a="$sent" -v b="$ended" 'BEGIN {print b - a}')" "$status" $(( $(tail -n 1 "$scratch/peak" 2>/dev/null || echo 0) / 1024 )) \
    "$line" "$result" "$pathway"
}

for search in $searches; do
  for seconds in ${moments//,/ }; do
    case $search in
      veltrix) interrupt "veltrix" "$seconds" "$build/veltrix" $options ;;
      algo0) interrupt "veltrix-suite -runStrings=0 -algoType=0" "$seconds" "$build/veltrix-suite" -runStrings=0 -algoType=0 $options ;;
      algo2) interrupt "veltrix-suite -runStrings=0 -algoType=2" "$seconds" "$build/veltrix-suite" -runStrings=0 -algoType=2 $options ;;
      algo3) interrupt "veltrix-suite -runStrings=0 -algoType=3" "$seconds" "$build/veltrix-suite" -runStrings=0 -algoType=3 $options ;;
      *) echo "unknown search $search" ;;
    esac
  done
done
