#!/usr/bin/env bash
# Checks that two builds of quarvel-cli write byte-identical outputs.
#
#   bash bench/same-outputs.sh record  CLI OUTDIR   # convert the input set with CLI into OUTDIR
#   bash bench/same-outputs.sh compare CLI REFDIR   # convert again into a temp folder and compare
#                                                   # every file byte for byte with REFDIR
#
# Inputs: every image under tests/data/corpus/ (one run per folder, so equal base names in
# different folders never meet) and three bench photographs, as JPEG and as PNG, from
# ${QUARVEL_BENCH_DIR:-/tmp/quarvel-bench} (made by bench/make-corpus.sh when missing).
# Each case below is run once per input folder with "-o" into <case>/<set>/; the CLI's
# standard output ("SOURCE -> OUTPUT"), standard error and exit status are kept beside it as
# <set>.stdout, <set>.stderr, <set>.status, with the output folder written as "OUT", so which
# files fail is compared too. Exit status 1 (some files failed) is normal: the corpus holds
# damaged files on purpose. compare exits 0 only when every file is identical; otherwise it
# lists the differences and keeps its temp folder for inspection.
set -euo pipefail
export LC_ALL=C

usage() { echo "usage: $0 record|compare CLI DIR" >&2; exit 2; }
[[ $# -eq 3 && ($1 == record || $1 == compare) ]] || usage
mode=$1
cli=$(realpath "$2")
dir=$3
[ -x "$cli" ] || { echo "same-outputs: '$2' is not an executable" >&2; exit 2; }

root=$(cd "$(dirname "$0")/.." && pwd)
corpus=$root/tests/data/corpus
bench=${QUARVEL_BENCH_DIR:-/tmp/quarvel-bench}
[ -d "$bench/jpg" ] || bash "$root/bench/make-corpus.sh"

# name|arguments
cases=(
  "bmp|-f bmp"
  "jpg|-f jpg"
  "png|-f png"
  "gif|-f gif"
  "tif|-f tif"
  "jpg-r90|-f jpg -r 90"
  "png-r180|-f png -r 180"
  "tif-r270|-f tif -r 270"
  "jpg-fit|-f jpg --fit 800x600"
  "png-fit|-f png --fit 800x600"
  "tif-fit|-f tif --fit 800x600"
  "gif-fit|-f gif --fit 800x600"
  "bmp-fit-r90|-f bmp --fit 800x600 -r 90"
  "jpg-fit-r180|-f jpg --fit 800x600 -r 180"
  "png-fit-r270|-f png --fit 800x600 -r 270"
  "tif-fit-r90|-f tif --fit 800x600 -r 90"
)

# Input sets: "<set name>|<folder>|<file names in that folder, one per line>".
sets=()
while IFS= read -r -d '' folder; do
  files=$(find "$folder" -maxdepth 1 -type f ! -name README.md ! -name manifest.tsv -printf '%f\n' | sort)
  [ -n "$files" ] || continue
  rel=${folder#"$corpus"/}
  sets+=("corpus.${rel//\//.}|$folder|$files")
done < <(find "$corpus" -mindepth 1 -type d -print0 | sort -z)
jpg3=$(find "$bench/jpg3" -maxdepth 1 -type f -name '*.jpg' -printf '%f\n' | sort)
sets+=("bench.jpg3|$bench/jpg3|$jpg3")
sets+=("bench.png3|$bench/png|${jpg3//.jpg/.png}")

# convert DEST: runs every case on every set into DEST.
convert() {
  local dest=$1 c name args s set_name folder names out status f
  for c in "${cases[@]}"; do
    name=${c%%|*}
    read -ra args <<<"${c#*|}"
    for s in "${sets[@]}"; do
      set_name=${s%%|*}; s=${s#*|}
      folder=${s%%|*}
      mapfile -t names <<<"${s#*|}"
      out=$dest/$name/$set_name
      mkdir -p "$out"
      status=0
      # Run inside the folder with plain names, so the logs do not depend on where it lives.
      (cd "$folder" && "$cli" "${args[@]}" -o "$out" -- "${names[@]}") \
        >"$out.stdout.raw" 2>"$out.stderr.raw" || status=$?
      echo "$status" >"$out.status"
      for f in stdout stderr; do
        OUT=$out perl -pe 's/\Q$ENV{OUT}\E/OUT/g' "$out.$f.raw" >"$out.$f"
        rm "$out.$f.raw"
      done
      [ "$status" -le 1 ] || echo "same-outputs: $name $set_name: quarvel-cli exit status $status" >&2
    done
    echo "same-outputs: case $name done" >&2
  done
}

case $mode in
record)
  [ ! -e "$dir" ] || [ -z "$(ls -A "$dir")" ] || { echo "same-outputs: $dir is not empty" >&2; exit 2; }
  mkdir -p "$dir"
  convert "$(realpath "$dir")"
  echo "same-outputs: recorded $(find "$dir" -type f | wc -l) files in $dir"
  ;;
compare)
  [ -d "$dir" ] || { echo "same-outputs: no reference folder $dir" >&2; exit 2; }
  tmp=$(mktemp -d /tmp/same-outputs.XXXXXX)
  convert "$tmp"
  ref=$(cd "$dir" && find . -type f | sort)
  new=$(cd "$tmp" && find . -type f | sort)
  same=0 differ=0 missing=0
  while IFS= read -r f; do
    if cmp -s "$dir/$f" "$tmp/$f"; then
      same=$((same + 1))
    else
      differ=$((differ + 1)); echo "differs: ${f#./}"
    fi
  done < <(comm -12 <(echo "$ref") <(echo "$new"))
  while IFS= read -r f; do
    [ -n "$f" ] || continue
    missing=$((missing + 1)); echo "missing: ${f#./}"
  done < <(comm -23 <(echo "$ref") <(echo "$new"))
  while IFS= read -r f; do
    [ -n "$f" ] || continue
    missing=$((missing + 1)); echo "extra: ${f#./}"
  done < <(comm -13 <(echo "$ref") <(echo "$new"))
  echo "same-outputs: $same files identical, $differ differ, $missing missing/extra"
  if [ $((differ + missing)) -eq 0 ]; then
    rm -rf "$tmp"
  else
    echo "same-outputs: new outputs kept in $tmp" >&2
    exit 1
  fi
  ;;
*) usage ;;
esac
