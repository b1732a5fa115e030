#!/usr/bin/env bash
# Runs veltrix and veltrix-suite's exact graph search on every graph file of a
# folder and fails when the two independent searches give different indices.
#   agreement.sh VELTRIX VELTRIX_SUITE FOLDER
set -u
veltrix=$1 suite=$2 folder=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
index() { sed -n '1s/.* has assembly index: //p' "$scratch/${1}Out"; }
count=0 differ=0
for file in "$folder"/*; do
  name=$(basename "$file")
  cp "$file" "$scratch/$name"
  (cd "$scratch" && "$veltrix" "$name" -pathway=0 > /dev/null) || { echo "veltrix failed on $name"; differ=$((differ + 1)); continue; }
  a=$(index "$name")
  (cd "$scratch" && "$suite" "$name" -runStrings=0 -pathway=0 > /dev/null) || { echo "veltrix-suite failed on $name"; differ=$((differ + 1)); continue; }
  b=$(index "$name")
  count=$((count + 1))
  if [ -z "$a" ] || [ "$a" != "$b" ]; then
    echo "DIFFER $name: veltrix $a, veltrix-suite $b"
    differ=$((differ + 1))
  fi
done
echo "graphs: $count differ: $differ"
[ "$differ" -eq 0 ]
