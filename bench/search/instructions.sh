#!/bin/sh
# Instructions per iteration of one tree, by callgrind, with the process's start-up (the same
# search at 0 iterations) subtracted. Usage: bench/search/instructions.sh [real|plain]
# from the repository root, after building kolumo_search_probe in the release preset.
set -eu
kind=${1:-real}
probe=${PROBE:-build/release/bench/search/kolumo_search_probe}
count() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$probe" "$kind" 1 "$@" 2>&1 |
    sed -n 's/.*Collected : *//p'
}
measure() {
  label=$1; iterations=$2; shift 2
  base=$(count 0 "$@")
  total=$(count "$iterations" "$@")
  echo "$label: $total - $base = $(( (total - base) / iterations )) per iteration"
}
measure "empty 7x6, win 4, 10,000 iterations" 10000 6 7 4
measure "empty 15x15, win 5, 2,000 iterations" 2000 15 15 5
measure "empty 7x6, win 4, 480,000 iterations" 480000 6 7 4
