#!/usr/bin/env bash
# Benchmark of the working tree against an earlier commit: builds COMMIT in a
# git worktree of a scratch folder (Release, beside the working tree's own
# build, which must be built), then times both in one run on the same
# inputs and prints each figure, old and new, with the ratio new/old:
#   - start-up: processor time and minor page faults per run of 200 runs on
#     a missing name;
#   - veltrix, one process per molecule of FOLDER: summed "time to
#     completion", the processes' processor time, the mean minor page faults
#     of a process and the mean and largest peak resident memory of one;
#   - the exact battery (-algoType=4 -searchDepth=0) over FOLDER in one
#     process;
#   - the suite's graph algorithms 0, 2 and 3, one process per molecule, as
#     veltrix;
#   - veltrix and the suite's algorithms 0 and 3 again with the pathway on
#     (the default), one process per molecule: what writing a small
#     pathway file costs a small run; with COUNT=1 also their instructions
#     under valgrind's callgrind, summed over the molecules (one run each, a
#     figure a busy machine does not change; it takes minutes);
#   - veltrix on each molfile of SINGLES, one process each: its "time to
#     completion", minor page faults and peak memory (default: gdb13_1201's
#     0044, 5 bonds, and gdb17_200's 101, 19 bonds, beside FOLDER, where
#     they are).
# A process's fixed costs (start, tables built and zeroed per search) show
# in its minor faults and in the search times of small molecules, where a
# battery or a large molecule hides them. Every index of every run is
# checked against FOLDER's ma-index.csv; the script exits 1 when any
# disagrees. Each figure is the least (STAT=median: the median) of REPEAT
# (3) runs of old and new taken in turn; the peaks come from one run of each
# under GNU time (/usr/bin/time, Debian package `time`; 0 without it). On a
# busy machine take REPEAT=9 STAT=median and read the ratios.
# PAIRS=N times larger molecules instead: N molecules of 27-39 bonds, each
# two molecules of FOLDER (evenly spread over it) joined by a single bond
# (join_molecules.py). They have no published indices, so every run is
# checked against the indices of COMMIT's exact battery.
# EARLIER=1 makes every run of one molecule a rerun: it finds the result and
# pathway files of an unmeasured run of that molecule before it (the
# pathway file is then replaced, not made).
# OLD_BUILD=DIR uses DIR, an existing Release build of COMMIT, instead of
# building it.
#   [REPEAT=N] [STAT=least|median] [JOBS=N] [PAIRS=N] [OLD_BUILD=DIR] [SINGLES="A.mol B.mol"] [COUNT=1] [EARLIER=1]
#     bench/compare_commits.sh COMMIT [FOLDER] [BUILD_DIR]
# for example, small molecules one a process against an older commit:
#   REPEAT=9 STAT=median bench/compare_commits.sh COMMIT ../shared/data/molecules/gdb17_200
set -u
here=$(cd "$(dirname "$0")" && pwd)
tree=$(cd "$here/.." && pwd)
commit=${1:?usage: bench/compare_commits.sh COMMIT [FOLDER] [BUILD_DIR]}
folder=$(cd "${2:-$tree/../shared/data/molecules/gdb17_200}" && pwd)
build=$(cd "${3:-$tree/build}" && pwd)
timer="python3 $here/time_runs.py"
singles=()
if [ -n "${SINGLES+set}" ]; then
  read -r -a singles <<< "$SINGLES"
else
  for mol in "$folder/../gdb13_1201/0044.mol" "$folder/../gdb17_200/101.mol"; do
    [ -f "$mol" ] && singles+=("$(cd "$(dirname "$mol")" && pwd)/$(basename "$mol")")
  done
fi

scratch=$(mktemp -d)
cleanup() {
  git -C "$tree" worktree remove --force "$scratch/old" > /dev/null 2>&1
  rm -rf "$scratch"
}
trap cleanup EXIT

if [ -n "${OLD_BUILD:-}" ]; then
  old=$(cd "$OLD_BUILD" && pwd)
  echo "using $old as the build of $commit"
else
  echo "building $commit in $scratch/old"
  git -C "$tree" worktree add --detach "$scratch/old" "$commit" > /dev/null 2>&1 || {
    echo "cannot check out $commit"
    exit 2
  }
  launcher=()
  if command -v ccache > /dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
  cmake -S "$scratch/old" -B "$scratch/old-build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF "${launcher[@]}" \
    > "$scratch/configure.log" 2>&1 &&
    cmake --build "$scratch/old-build" -j"${JOBS:-4}" --target veltrix veltrix-suite > "$scratch/build.log" 2>&1 || {
    echo "the build of $commit failed; see its log:"
    tail -n 20 "$scratch/build.log"
    exit 2
  }
  old=$scratch/old-build
fi
for p in veltrix veltrix-suite; do
  [ -x "$build/$p" ] || { echo "$build/$p is not built"; exit 2; }
done

if [ -n "${PAIRS:-}" ]; then
  source_folder=$folder
  folder=$scratch/pairs
  mkdir -p "$folder" "$scratch/indices/unitTests/mol"
  mapfile -t files < <(cd "$source_folder" && ls ./*.mol | sed 's|^\./||' | sort)
  step=$(( ${#files[@]} / (2 * PAIRS) ))
  [ "$step" -ge 1 ] || step=1
  for ((k = 0; k < PAIRS && 2 * k * step + 1 < ${#files[@]}; ++k)); do
    first=${files[2 * k * step]} second=${files[2 * k * step + 1]}
    name=${first%.mol}_${second%.mol}
    python3 "$here/join_molecules.py" "$source_folder" "$folder/$name.mol" "$first" "$second"
    ln -s "$folder/$name.mol" "$scratch/indices/unitTests/mol/"
    echo "$name" >> "$scratch/indices/list"
  done
  (cd "$scratch/indices" && "$old/veltrix-suite" list -runStrings=0 -algoType=4 -searchDepth=0 -pathway=0 > /dev/null 2>&1)
  { echo "file_name,assembly_idx"
    sed -n 's/^\(.*\) has assembly index: \(.*\)$/\1.mol,\2/p' "$scratch/indices/listOut"; } > "$folder/ma-index.csv"
  echo "$(($(wc -l < "$folder/ma-index.csv") - 1)) joined pairs of $source_folder; indices of $commit's battery"
fi

status=0
# figure KEY LINE: the number after "KEY: " in LINE.
figure() { sed -n "s/.*$1: \([0-9.]*\).*/\1/p" <<< "$2"; }
ratio() { awk -v n="$2" -v o="$1" 'BEGIN { if (o > 0) printf "%.3f", n / o; else print "-" }'; }
row() { printf '%-44s %12s %12s %8s\n' "$1" "$2" "$3" "$(ratio "$2" "$3")"; }
# pick FIGURE LINES: the smallest FIGURE over the lines of a repeated run
# (STAT=median: their median); a loaded machine only ever adds time.
pick() {
  local values
  values=$(sed -n "s/.*$1: \([0-9.]*\).*/\1/p" <<< "$2" | sort -g)
  if [ "${STAT:-least}" = median ]; then
    awk '{ v[NR] = $1 } END { if (NR) print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }' <<< "$values"
  else
    head -n 1 <<< "$values"
  fi
}
# measure LABEL MODE PROGRAM OPTION...: runs old and new in turn, REPEAT times
# (3), and prints their rows with the figure pick takes of each; the runs of
# one process per molecule also their faults and, from one more run of
# each, their peaks.
measure() {
  local label=$1 mode=$2 program=$3
  shift 3
  local o= n= out
  for ((r = 0; r < ${REPEAT:-3}; ++r)); do
    out=$($timer "$mode" "$old/$program" "$folder" "$@") || status=1
    o+=$out$'\n'
    out=$($timer "$mode" "$build/$program" "$folder" "$@") || status=1
    n+=$out$'\n'
  done
  row "$label search s" "$(pick search_s "$o")" "$(pick search_s "$n")"
  row "$label process cpu s" "$(pick cpu_s "$o")" "$(pick cpu_s "$n")"
  if [ "$mode" = molecules ]; then
    row "$label minor faults" "$(pick minflt "$o")" "$(pick minflt "$n")"
    local po pn
    po=$($timer peaks "$old/$program" "$folder" "$@") || status=1
    pn=$($timer peaks "$build/$program" "$folder" "$@") || status=1
    row "$label peak KiB, mean" "$(figure peak_kib "$po")" "$(figure peak_kib "$pn")"
    row "$label peak KiB, largest" "$(figure peak_kib_max "$po")" "$(figure peak_kib_max "$pn")"
  fi
  printf '%-44s %12s %12s\n' "$label mismatches" "$(figure mismatches "$o" | sort -g | tail -n 1)" \
    "$(figure mismatches "$n" | sort -g | tail -n 1)"
  grep MISMATCH <<< "$o" | sort -u | sed 's/^/  old: /'
  grep MISMATCH <<< "$n" | sort -u | sed 's/^/  new: /'
}

# instructions LABEL PROGRAM OPTION...: the summed instructions of one
# process per molecule under callgrind, old and new, once each.
instructions() {
  local label=$1 program=$2
  shift 2
  local o n
  o=$($timer instructions "$old/$program" "$folder" "$@") || status=1
  n=$($timer instructions "$build/$program" "$folder" "$@") || status=1
  row "$label instructions" "$(figure instructions "$o")" "$(figure instructions "$n")"
}

echo "folder: $folder"
printf '%-44s %12s %12s %8s\n' "" "old" "new" "new/old"
for p in veltrix veltrix-suite; do
  o= n=
  for ((r = 0; r < ${REPEAT:-3}; ++r)); do
    o+=$($timer startup "$old/$p")$'\n'
    n+=$($timer startup "$build/$p")$'\n'
  done
  row "$p start-up cpu ms per run" "$(pick cpu_ms "$o")" "$(pick cpu_ms "$n")"
  row "$p start-up minor faults per run" "$(pick minflt "$o")" "$(pick minflt "$n")"
done
for mol in "${singles[@]}"; do
  o= n=
  for ((r = 0; r < ${REPEAT:-3}; ++r)); do
    o+=$($timer molecule "$old/veltrix" "$mol" -pathway=0)$'\n' || status=1
    n+=$($timer molecule "$build/veltrix" "$mol" -pathway=0)$'\n' || status=1
  done
  label="veltrix $(basename "$(dirname "$mol")")/$(basename "$mol")"
  row "$label search ms" "$(pick search_ms "$o")" "$(pick search_ms "$n")"
  row "$label minor faults" "$(pick minflt "$o")" "$(pick minflt "$n")"
  row "$label peak KiB" "$(pick peak_kib "$o")" "$(pick peak_kib "$n")"
done
measure "veltrix per molecule" molecules veltrix -pathway=0
measure "battery -searchDepth=0, one process" battery veltrix-suite -searchDepth=0 -pathway=0
measure "suite -algoType=0 per molecule" molecules veltrix-suite -runStrings=0 -algoType=0 -pathway=0
measure "suite -algoType=2 per molecule" molecules veltrix-suite -runStrings=0 -algoType=2 -pathway=0
measure "suite -algoType=3 per molecule" molecules veltrix-suite -runStrings=0 -algoType=3 -pathway=0
measure "veltrix per molecule, pathway on" molecules veltrix
measure "suite -algoType=0 per molecule, pathway on" molecules veltrix-suite -runStrings=0 -algoType=0
measure "suite -algoType=3 per molecule, pathway on" molecules veltrix-suite -runStrings=0 -algoType=3
if [ "${COUNT:-0}" = 1 ]; then
  instructions "veltrix per molecule, pathway on" veltrix
  instructions "suite -algoType=0 per molecule, pathway on" veltrix-suite -runStrings=0 -algoType=0
  instructions "suite -algoType=3 per molecule, pathway on" veltrix-suite -runStrings=0 -algoType=3
fi
[ $status -eq 0 ] && echo "every index agrees" || echo "INDEX MISMATCHES: see the lines above"
exit $status
