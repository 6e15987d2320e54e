#!/usr/bin/env bash
# Times marbelo-page as a user runs it (process start, build, save) writing a
# page of ten million links to a file; prints the median of five rounds.
#
#   bench/cli_bench.sh PROGRAM [FOLDER]    FOLDER defaults to a fresh temporary folder
set -eu
program=$1
folder=${2:-}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
[ -n "$folder" ] || folder=$scratch

links=10000000
bytes=690000074
page="$folder/marbelo-page-cli-bench.htm"
times=()
for round in 1 2 3 4 5; do
  start=$(date +%s%N)
  if ! "$program" --first 1 --zeros 00000000 --folder http://example.com/pics/ --ext .jpg -o "$page" "$links" \
      2>"$scratch/err"; then
    echo "page-cli-bench: round $round failed: $(cat "$scratch/err")" >&2
    exit 1
  fi
  end=$(date +%s%N)
  size=$(stat -c %s "$page")
  rm -f "$page"
  if [ "$size" -ne "$bytes" ]; then
    echo "page-cli-bench: the page has $size bytes, not $bytes" >&2
    exit 1
  fi
  times+=($((end - start)))
done

median=$(printf '%s\n' "${times[@]}" | sort -n | sed -n 3p)
awk -v links="$links" -v bytes="$bytes" -v ns="$median" 'BEGIN {
  s = ns / 1e9
  printf "page-cli-bench: links=%d bytes=%d s=%.3f mb_per_s=%.1f\n", links, bytes, s, bytes / 1e6 / s
}'
