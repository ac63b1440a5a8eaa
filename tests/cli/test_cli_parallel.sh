#!/usr/bin/env bash
# The README's one-machine form of a split job: GNU parallel runs two quarvel-cli processes over
# the halves of a list of corpus pictures (made with find, split with split -n l/2), and every
# output equals that of one run over the whole list. Skips (77) when parallel is not installed.
set -euo pipefail
cli=$1
corpus=$2
command -v parallel >/dev/null || { echo "GNU parallel is not installed"; exit 77; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/one" "$work/split"

cd "$corpus"
# Pictures of three formats; NUL-separated names, as find writes them.
find png/pngsuite jpeg/libjpeg-turbo gif/giflib -type f \( -name '*.png' -o -name '*.jpg' -o -name '*.gif' \) -print0 |
  sort -z > "$work/list"
[ "$(tr -cd '\0' < "$work/list" | wc -c)" -ge 40 ] || { echo "too few corpus pictures"; exit 1; }

opts=(-f jpg -q 85 --fit 64x64 --keep-structure --files-from)
status=0
"$cli" -o "$work/one" "${opts[@]}" "$work/list" -0 > /dev/null 2>&1 || status=$?
[ "$status" -le 1 ] || { echo "one run: exit $status"; exit 1; }

(cd "$work" && split -t '\0' -n l/2 list part.)
status=0
parallel -j2 "$cli" -o "$work/split" "${opts[@]}" {} -0 ::: "$work"/part.* > /dev/null 2>&1 || status=$?
[ "$status" -le 2 ] || { echo "parallel: exit $status"; exit 1; } # parallel counts failed jobs

(cd "$work/one" && find . -type f -exec sha256sum {} + | sort -k2) > "$work/one.sums"
(cd "$work/split" && find . -type f -exec sha256sum {} + | sort -k2) > "$work/split.sums"
count=$(wc -l < "$work/one.sums")
[ "$count" -ge 30 ] || { echo "only $count outputs"; exit 1; }
if ! diff "$work/one.sums" "$work/split.sums"; then
  echo "the split run wrote other files than one run"
  exit 1
fi
echo "$count outputs, the same from two processes as from one"
