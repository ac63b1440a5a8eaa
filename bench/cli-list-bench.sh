#!/usr/bin/env bash
# Times quarvel-cli over N small pictures given as arguments against the same pictures given with
# --files-from (a file, and standard input with -0). Prints the median of each over the rounds.
# Usage: bash bench/cli-list-bench.sh [CLI] [N] [ROUNDS]
set -euo pipefail
cli=$(realpath "${1:-build/quarvel-cli}")
n=${2:-1000}
rounds=${3:-5}
corpus=$(dirname "$0")/../tests/data/corpus
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/in"
sample=$(realpath "$corpus/png/pngsuite/basn2c08.png")
for i in $(seq -w 1 "$n"); do cp "$sample" "$work/in/p$i.png"; done
cd "$work"
printf '%s\n' in/*.png > list
printf '%s\0' in/*.png > list0

run() { # label, command...
  local label=$1; shift
  local times=()
  for _ in $(seq "$rounds"); do
    rm -rf out; mkdir out
    local start end
    start=$(date +%s%N)
    "$@" > /dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000000 )))
    [ "$(ls out | wc -l)" -eq "$n" ] || { echo "$label: not $n outputs" >&2; exit 1; }
  done
  local median
  median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n "$(( (rounds + 1) / 2 ))p")
  printf '%-26s median %6d ms  (%s)\n' "$label" "$median" "${times[*]}"
}

run "arguments" "$cli" -f jpg -o out in/*.png
run "--files-from list" "$cli" -f jpg -o out --files-from list
run "--files-from - -0 (stdin)" sh -c "\"$cli\" -f jpg -o out --files-from - -0 < list0"
