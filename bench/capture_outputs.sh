#!/usr/bin/env bash
# Captures every output of both programs, with the time figures blanked, so
# that two builds can be compared byte for byte with `diff -r`:
#   - veltrix, one process per molecule (result, pathway, console);
#   - the suite's graph algorithms 0, 2 and 3, one process per molecule;
#   - the exact battery (-algoType=4 -searchDepth=0) over each folder in one
#     process, with its pathway files;
#   - the string mode, algorithms 0-4, over bench/strings.txt.
# FOLDERS are folders of molfiles (default: gdb13_1201 and gdb17_200 of the
# reference molecules). Only the numbers after "time: " and "time to
# completion: " are blanked.
#   [JOBS=N] bench/capture_outputs.sh BUILD_DIR OUT_DIR [FOLDER ...]
#   diff -r OUT_A OUT_B
set -u
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "${1:?usage: bench/capture_outputs.sh BUILD_DIR OUT_DIR [FOLDER ...]}" && pwd)
mkdir -p "${2:?usage: bench/capture_outputs.sh BUILD_DIR OUT_DIR [FOLDER ...]}"
out=$(cd "$2" && pwd)
shift 2
molecules=$here/../../shared/data/molecules
folders=("$@")
[ ${#folders[@]} -gt 0 ] || folders=("$molecules/gdb13_1201" "$molecules/gdb17_200")
jobs=${JOBS:-3}

# blank FOLDER: the time figures of every file under FOLDER replaced by T.
blank() {
  find "$1" -type f -exec sed -i -E 's/(time to completion: )[0-9]+/\1T/g; s/(time: )[0-9]+/\1T/g' {} +
}

# one RUN_DIR PROGRAM MOLFILE OPTION...: one process on one molecule (linked
# into a folder of its own); keeps the console, the result and the pathway
# file.
one() {
  local dir=$1 program=$2 mol=$3
  shift 3
  local name
  name=$(basename "$mol" .mol)
  mkdir -p "$dir/$name"
  cd "$dir/$name" || return
  ln -sf "$mol" "$name.mol"
  "$program" "$name" "$@" > console 2> errors
  echo "status $?" >> console
  rm "$name.mol"
}
export -f one

for folder in "${folders[@]}"; do
  set_name=$(basename "$folder")
  for run in "veltrix" "veltrix-suite -runStrings=0 -algoType=0" "veltrix-suite -runStrings=0 -algoType=2" \
    "veltrix-suite -runStrings=0 -algoType=3"; do
    read -r program options <<< "$run"
    dir=$out/$set_name/$(tr ' =' '_.' <<< "$run" | tr -d -)
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    find "$folder" -maxdepth 1 -name '*.mol' | sort |
      xargs -P "$jobs" -I{} bash -c 'one "$@"' _ "$dir" "$build/$program" {} $options
  done
  dir=$out/$set_name/battery
  mkdir -p "$dir/unitTests/mol"
  ln -s "$folder"/*.mol "$dir/unitTests/mol/"
  (cd "$dir/unitTests/mol" && ls ./*.mol | sed 's|^\./||; s/\.mol$//' | sort) > "$dir/list"
  (cd "$dir" && "$build/veltrix-suite" list -runStrings=0 -algoType=4 -searchDepth=0 > console 2> errors
    echo "status $?" >> console)
  rm -rf "$dir/unitTests"
done

for algo in 0 1 2 3 4; do
  dir=$out/strings/algo$algo
  mkdir -p "$dir/stringPathways"
  cp "$here/strings.txt" "$dir/strings"
  (cd "$dir" && "$build/veltrix-suite" strings -algoType=$algo > console 2> errors; echo "status $?" >> console)
  rm "$dir/strings"
done
blank "$out"
echo "captured into $out: $(find "$out" -type f | wc -l) files"
