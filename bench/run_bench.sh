#!/usr/bin/env bash
# Benchmark: runs the calculator and the suite's exact graph searches over one
# folder of molfiles, checks every index against the folder's ma-index.csv,
# and prints each run's mismatches and total and largest "time to
# completion" (processor ticks, microseconds on Linux) side by side.
#   bench/run_bench.sh [FOLDER] [BUILD_DIR]
set -u
here=$(cd "$(dirname "$0")" && pwd)
folder=${1:-$here/../../shared/data/molecules/gdb17_200}
build=${2:-$here/../build}
check=$here/../tests/reference_indices.py

# run LABEL [--approximation] PROGRAM FOLDER OPTION...
run() {
  local label=$1 mode=
  shift
  if [ "$1" = "--approximation" ]; then
    mode=$1
    shift
  fi
  if [ ! -x "$1" ]; then
    printf '%-42s not built\n' "$label"
    return
  fi
  local summary
  summary=$(python3 "$check" $mode "$@" | tail -n 1)
  printf '%-42s %s\n' "$label" "$summary"
}

echo "folder: $folder"
run "veltrix -removeHydrogens=1" "$build/veltrix" "$folder" -removeHydrogens=1
run "veltrix-suite -runStrings=0 -pathway=0" "$build/veltrix-suite" "$folder" -runStrings=0 -pathway=0
run "veltrix-suite -runStrings=0" "$build/veltrix-suite" "$folder" -runStrings=0
# The stack branch and bound records no pathway; -pathway=0 tells the
# runner not to look for one.
run "veltrix-suite -runStrings=0 -algoType=2" "$build/veltrix-suite" "$folder" -runStrings=0 -algoType=2 -pathway=0
run "veltrix-suite -runStrings=0 -algoType=3 -pathway=0" "$build/veltrix-suite" "$folder" -runStrings=0 -algoType=3 -pathway=0
run "veltrix-suite -runStrings=0 -algoType=3" "$build/veltrix-suite" "$folder" -runStrings=0 -algoType=3
# The crystal approximation: how often it finds the exact index, by how much
# it misses at most, and its time beside the exact searches above.
run "veltrix-suite -runStrings=0 -algoType=1 -pathway=0" --approximation "$build/veltrix-suite" "$folder" -runStrings=0 -algoType=1 -pathway=0
run "veltrix-suite -algoType=1 -searchDepth=0 -pathway=0" --approximation "$build/veltrix-suite" "$folder" -runStrings=0 -algoType=1 -searchDepth=0 -pathway=0

# The string mode: string algorithm 0 over a file of strings, with the
# pathway (labelled lines with their times) and without (bare indices; the
# time is the run's processor time). The indices of both runs must agree.
strings=${STRINGS:-$here/strings.txt}
suite=$build/veltrix-suite
if [ -x "$suite" ] && [ -f "$strings" ]; then
  suite=$(cd "$(dirname "$suite")" && pwd)/veltrix-suite
  scratch=$(mktemp -d)
  trap 'rm -rf "$scratch"' EXIT
  cp "$strings" "$scratch/strings.txt"
  (cd "$scratch" && mkdir -p stringPathways && "$suite" strings.txt > /dev/null)
  with=$(sed -n 's/^.* has assembly index: //p' "$scratch/strings.txtOut")
  ticks=$(sed -n 's/^time to completion: //p' "$scratch/strings.txtOut" | awk '{s += $1} END {print s + 0}')
  TIMEFORMAT=%3U
  seconds=$( { time (cd "$scratch" && "$suite" strings.txt -pathway=0 > /dev/null); } 2>&1 )
  without=$(cat "$scratch/strings.txtOut")
  same=$([ "$with" = "$without" ] && echo yes || echo NO)
  printf '%-42s strings: %d index sum: %d total time: %d\n' "veltrix-suite strings" \
    "$(echo "$with" | wc -l)" "$(echo "$with" | awk '{s += $1} END {print s + 0}')" "$ticks"
  printf '%-42s user seconds: %s same indices: %s\n' "veltrix-suite strings -pathway=0" "$seconds" "$same"
  # The approximations beside the exact indices of the same lines; the
  # binary search runs on the lines over {a, b} written in 0 and 1.
  grep -x '[ab]*' "$scratch/strings.txt" | tr ab 01 > "$scratch/binary.txt"
  (cd "$scratch" && "$suite" binary.txt -pathway=0 > /dev/null)
  exactBinary=$(cat "$scratch/binary.txtOut")
  indices() { awk -F' has assembly index: ' 'NF == 2 {print $2; next} /^-?[0-9?]+$/ {print}' "$1"; }
  for algo in 1 2 3; do
    file=strings.txt exact=$without
    if [ "$algo" = 3 ]; then file=binary.txt exact=$exactBinary; fi
    for mode in "" " -pathway=0"; do
      seconds=$( { time (cd "$scratch" && "$suite" $file -algoType=$algo$mode > /dev/null 2>&1); } 2>&1 )
      summary=$(paste -d' ' <(echo "$exact") <(indices "$scratch/${file}Out") |
        awk '$2 != "?" {n++; if ($2 == $1) e++; d = $2 - $1; if (d > x) x = d} END {printf "lines: %d exact: %d largest excess: %d", n, e, x}')
      printf '%-42s %s user seconds: %s\n' "veltrix-suite strings -algoType=$algo$mode" "$summary" "$seconds"
    done
  done
fi
