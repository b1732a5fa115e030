#!/usr/bin/env bash
# Runs a veltrix program over every molfile of a reference folder and checks
# each index against the folder's ma-index.csv.
#   reference_indices.sh PROGRAM FOLDER [OPTION...]
# Prints one line per mismatch, then "molecules: N mismatches: M total time: T
# largest time: L" (times are the "time to completion" ticks of the result
# files). Exit status 0 when all agree, 1 on a mismatch, 77 when the folder
# is absent (reported as skipped by CTest).
set -u
program=$1
folder=$2
shift 2
if [ ! -f "$folder/ma-index.csv" ]; then
  echo "reference folder $folder not found; skipped"
  exit 77
fi
program=$(cd "$(dirname "$program")" && pwd)/$(basename "$program")
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
folder=$(cd "$folder" && pwd)

count=0 mismatches=0 total=0 largest=0
while IFS=, read -r file expected; do
  [ "$file" = "file_name" ] && continue
  expected=${expected%$'\r'}
  name=${file%.mol}
  ln -sf "$folder/$file" "$scratch/$file"
  (cd "$scratch" && "$program" "$name" "$@" > /dev/null 2> "$name.err")
  status=$?
  got=$(sed -n '1s/.* has assembly index: //p' "$scratch/${name}Out" 2>/dev/null)
  ticks=$(sed -n 's/^time to completion: //p' "$scratch/${name}Out" 2>/dev/null)
  count=$((count + 1))
  if [ "$status" -ne 0 ] || [ "$got" != "$expected" ]; then
    mismatches=$((mismatches + 1))
    echo "MISMATCH $file: expected $expected, got '${got}' (status $status) $(head -c 200 "$scratch/$name.err")"
  fi
  if [ -n "$ticks" ]; then
    total=$((total + ticks))
    [ "$ticks" -gt "$largest" ] && largest=$ticks
  fi
  rm -f "$scratch/$name"*
done < "$folder/ma-index.csv"
echo "molecules: $count mismatches: $mismatches total time: $total largest time: $largest"
[ "$mismatches" -eq 0 ]
